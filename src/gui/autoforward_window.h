#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace cw {

class Memo;

// The memo that auto-forward mode sends back to every sender. It lives as long as the program runs.
class TForm11 : public QDialog {
    Q_OBJECT

public:
    explicit TForm11(QWidget* owner = nullptr);
    void dress();
    QString memo() const;

    Memo* Memo1;
    QLabel *Label1, *Label2, *Label3;
    QPushButton *BitBtn1, *BitBtn2; // OK, Cancel
};

} // namespace cw
