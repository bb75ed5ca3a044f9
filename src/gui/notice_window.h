#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace cw {

// The small stay-on-top notice beside the main window: one text and an OK button. OK, Return, Esc
// and the close box close it, also while a modal window is open; closing silences a sound still
// playing (a looping alarm) and only asks the main window to free it on its next tick.
class TForm12 : public QWidget {
    Q_OBJECT

public:
    explicit TForm12(QWidget* owner);
    void setText(const QString& text, int charset);

    // Where the popup's outer frame goes: its top at the main window's top, right of the main
    // window, or left of it where the right has no room; then moved wholly into the work area.
    static QPoint placement(const QRect& main_frame, const QSize& own_frame, const QRect& work_area);
    // Fits the popup around its text, breaking lines only where the work area is too narrow, and
    // places it beside the main window.
    void place_beside(const QRect& main_frame, const QRect& work_area);

    QLabel* Label2;
    QPushButton* BitBtn1; // OK

Q_SIGNALS:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QMargins frame_margins() const;
    // Stands over the modal window in force (the alarm set-up, the calendar, a message box), so
    // it is not blocked with the rest of the program; over the main window again when none is.
    void follow_modal();
    QPointer<QWidget> m_over;
    QString m_text;
    QRect m_main_frame, m_work_area;
    QMargins m_placed_with;
};

} // namespace cw
