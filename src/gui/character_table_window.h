#pragma once

#include <QPointer>
#include <QWidget>

class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace cw {

// Symbols and text emoticons that are awkward to type, inserted into the compose box at its caret.
// The window frees itself through the main window's tick once closed.
class TForm16 : public QWidget {
    Q_OBJECT

public:
    explicit TForm16(QPlainTextEdit* compose, QWidget* owner = nullptr);
    void dress();

    // Top beside the main window's right edge, or left of it when that edge is within 200 pixels
    // of the screen's right side.
    static QPoint beside(const QRect& main_frame, int own_width, int screen_width);
    void place_beside(const QWidget* main);

    // Inserts the focused entry of a list into the compose box; nothing when none is focused.
    void insert_focused(QListWidget* list);

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QListWidget *ListBox1, *ListBox2, *ListBox3; // characters, emoticons, their descriptions

Q_SIGNALS:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QPlainTextEdit> m_compose;
};

} // namespace cw
