#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

namespace cw {

class Memo;

// The memo of one day, edited for the month calendar.
class TForm7 : public QDialog {
    Q_OBJECT

public:
    explicit TForm7(QWidget* parent = nullptr);
    void dress();

    void set_text(const QString& text);
    // The memo as the calendar keeps it: every line followed by CR LF.
    QString text() const;

    QLabel* Label1;            // heading, "3/15 (2.3)"
    QToolButton* SpeedButton1; // clear
    Memo* Memo1;
    QPushButton *BitBtn1, *BitBtn2; // OK, Cancel

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace cw
