#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cw {

// The password prompt of the lock: created once, shown modally by check().
class TForm18 : public QDialog {
    Q_OBJECT

public:
    explicit TForm18(QWidget* owner = nullptr);
    // Captions from the language table in force.
    void apply_language();

    // Asks for the password and compares it with the hash in password_path. True when it
    // matches or when no password is set. A file that cannot be verified fails, and the user is
    // told to set the password again. While a prompt is open a second check does not stack
    // another: it brings the open one forward and fails.
    bool check(const QString& password_path, const QString& lang_name);

    QLabel* Label1;
    QLineEdit* Edit1; // shows '*'
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_checking = false; // from the prompt's showing until the hash comparison is done
};

// What the user is told when password.dat holds no usable hash.
QString unverifiable_password_text(const QString& lang_name);

} // namespace cw
