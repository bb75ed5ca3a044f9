#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cw {

// The set-up window's password page: sets, replaces or removes the lock password at once (not
// with the window's Save). The stored password is never shown: the page says whether one is set.
class SetupPasswordPage : public QWidget {
    Q_OBJECT

public:
    // data_dir: the program's folder, where password.dat lives.
    explicit SetupPasswordPage(const QString& data_dir, QWidget* parent = nullptr);

    // The language table onto the page.
    void dress();
    // The set-up window is shown: empty box, current state.
    void refresh();
    // The set-up window closes: nothing typed stays behind.
    void forget_typed();

private:
    void show_state();
    void set_password();

    void store(const QString& password);

    QString m_dir;
    QLabel* Label15;
    QLineEdit* Edit23; // shows '*'
    QLabel* RepeatLabel;
    QLineEdit* PasswordRepeat; // the same password again, so that a typing slip cannot lock the user out
    QPushButton* Button4;
    QLabel* PasswordState;
};

} // namespace cw
