#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace cw {

// The user's stored phrases (mymsg.txt): picked into the compose box, the first nine also by Ctrl+1..9.
class TForm9 : public QDialog {
    Q_OBJECT

public:
    // path: mymsg.txt in the program's folder, loaded now when it exists.
    explicit TForm9(const QString& path, QWidget* owner = nullptr);
    void dress();

    // Reloads the list from the file when it exists.
    void reload();
    // Writes the list back (also when it is empty).
    bool save() const;
    QStringList phrases() const;
    // The selected entry, or empty.
    QString selected() const;
    // "1:" + entry + CR for the first nine entries: the hint of the button and the compose box.
    QString summary() const;

    QListWidget* ListBox1;
    QLabel *Label1, *Label2, *Label3;
    QLineEdit* Edit1;
    QToolButton *BitBtn1, *BitBtn2; // add, delete
    QPushButton *BitBtn3, *BitBtn4; // pick (default), close

Q_SIGNALS:
    // A double click: this entry goes into the compose box; the window stays open.
    void phraseChosen(const QString& phrase);
    // The numbered summary changed (at creation and at every close).
    void summaryChanged(const QString& summary);

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add_typed();
    QString m_path;
};

} // namespace cw
