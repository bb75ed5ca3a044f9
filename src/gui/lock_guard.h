#pragma once

#include "settings/password_file.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

namespace cw {

class TForm18;
struct ProgramState;

// The password lock. It owns the lock toggle (an action the window puts into its menus, with a
// shortcut), the password prompt and the check, and it is the only writer of pw_locked. The
// window asks it before it comes up or ends the program while locked, and acts on its answer.
//
// Nothing here blocks: the prompt is shown and the function returns; the typed text is compared
// with the stored hash off the GUI thread; the answer comes back as a signal. Every window of the
// check stays out of the application's "last window closed": no answer to the lock path, right or
// wrong, ends the program.
class LockGuard : public QObject {
    Q_OBJECT

public:
    // window: the main window, which the guard keeps down while locked.
    explicit LockGuard(QWidget* window);
    ~LockGuard() override;

    // The flags it sets and reads (pw_locked, popup_blocked); by default its own.
    void set_state(ProgramState* state);
    // password.dat; until given, no password is set.
    void set_password_file(const QString& path);
    // The language table onto the action and the prompt.
    void apply_language();

    // The lock toggle: checkable, ticked while locked. Put into the window's menus; its shortcut
    // works wherever the window has the focus.
    QAction* action() const { return m_action; }
    TForm18* prompt() const { return m_prompt; }
    bool locked() const;
    // A prompt is open or its answer is being checked.
    bool checking() const { return m_purpose != Purpose::None; }

    // Locks, or asks for the password and unlocks.
    void toggle();
    // The window wants to come up: at once when unlocked (comeUpGranted), else after the password.
    void request_come_up();
    // The program is asked to end: at once when unlocked (exitGranted), else after the password.
    void request_exit();

Q_SIGNALS:
    // The lock came on: the window goes down and the modes that would bring it up go off.
    void lockedChanged(bool locked);
    void comeUpGranted();
    void exitGranted();
    // The window came up while locked without the password (the task bar restores without
    // asking): it must go down again; the guard asks for the password next.
    void windowMustGoDown();
    // A check ended, after anything it told the user: passed or not.
    void checked(bool passed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Purpose { None, Unlock, ComeUp, Exit };
    void ask(Purpose purpose);
    void on_answered();
    void on_verified(password::Check result);
    void finish(bool passed);
    void grant(Purpose purpose);
    void watch_restore();

    QWidget* m_window;
    ProgramState* m_state;
    std::unique_ptr<ProgramState> m_own_state;
    QString m_password_file;
    QAction* m_action;
    TForm18* m_prompt;
    Purpose m_purpose = Purpose::None;
    bool m_dialog_was_open = false;
    bool m_comparing = false;  // the typed text is being compared off the GUI thread
    bool m_up_allowed = false; // the password let the window up while the lock is on
};

} // namespace cw
