#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cw {

// The password prompt of the lock: created once, shown (application-modal, without waiting) by the
// lock's check, which reads the box when the prompt closes.
class TForm18 : public QDialog {
    Q_OBJECT

public:
    explicit TForm18(QWidget* owner = nullptr);
    // Captions from the language table in force.
    void apply_language();

    QLabel* Label1;
    QLineEdit* Edit1; // shows '*'
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace cw
