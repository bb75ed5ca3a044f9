#include "gui/lock_guard.h"

#include "background.h"
#include "gui/password_window.h"
#include "platform/dialogs.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace cw {

LockGuard::LockGuard(QWidget* window)
    : QObject(window), m_window(window), m_own_state(std::make_unique<ProgramState>()), m_prompt(new TForm18) {
    m_state = m_own_state.get();
    setObjectName(u"LockGuard"_s);
    m_action = new QAction(L(Text::MainPasswordLock), this);
    m_action->setObjectName(u"N1"_s);
    m_action->setCheckable(true);
    // Ctrl+L is reply to all; with Shift it is a chord of its own.
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    m_action->setShortcutContext(Qt::WindowShortcut);
    connect(m_action, &QAction::triggered, this, [this] {
        m_action->setChecked(locked()); // the toggle decides, not the click
        toggle();
    });
    connect(m_prompt, &QDialog::finished, this, &LockGuard::on_answered);
    m_window->installEventFilter(this);
}

// The prompt has no parent (it comes up over a main window that is down), so it is ours to free.
LockGuard::~LockGuard() {
    if (checking())
        Dialogs::set_dialog_open(m_dialog_was_open);
    if (m_comparing)
        QApplication::restoreOverrideCursor();
    delete m_prompt;
}

void LockGuard::set_state(ProgramState* state) {
    m_state = state ? state : m_own_state.get();
}

void LockGuard::set_password_file(const QString& path) {
    m_password_file = path;
}

void LockGuard::apply_language() {
    m_action->setText(L(Text::MainPasswordLock));
    m_prompt->apply_language();
}

bool LockGuard::locked() const {
    return m_state->pw_locked;
}

void LockGuard::toggle() {
    if (locked()) {
        ask(Purpose::Unlock);
        return;
    }
    m_state->pw_locked = true;
    m_up_allowed = false;
    m_action->setChecked(true);
    Q_EMIT lockedChanged(true);
    // After the window has left its modes: leaving no-popup mode clears the flag.
    m_state->popup_blocked = true;
}

void LockGuard::request_come_up() {
    if (locked())
        ask(Purpose::ComeUp);
    else
        Q_EMIT comeUpGranted();
}

void LockGuard::request_exit() {
    if (locked())
        ask(Purpose::Exit);
    else
        Q_EMIT exitGranted();
}

void LockGuard::ask(Purpose purpose) {
    // One prompt at a time: a second way back brings the open one forward and gets nothing.
    if (checking()) {
        if (m_prompt->isVisible()) {
            m_prompt->raise();
            m_prompt->activateWindow();
        }
        return;
    }
    m_purpose = purpose;
    m_dialog_was_open = Dialogs::dialog_open();
    Dialogs::set_dialog_open(true);
    m_prompt->show(); // application-modal; its showing empties the box and brings it to the front
}

void LockGuard::on_answered() {
    QString typed = m_prompt->Edit1->text();
    // The box keeps nothing once the text is read.
    m_prompt->Edit1->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_comparing = true;
    run_in_background(
        this,
        [path = m_password_file, typed]() mutable {
            const password::Check result = password::verify(path, typed);
            typed.fill(u'\0');
            return result;
        },
        [this](password::Check result) { on_verified(result); });
    typed.fill(u'\0');
}

void LockGuard::on_verified(password::Check result) {
    m_comparing = false;
    QApplication::restoreOverrideCursor();
    if (result == password::Check::Match || result == password::Check::NoPassword) {
        finish(true);
        return;
    }
    // Told in a box that belongs to the prompt: a box of its own would be the last window to
    // close while the main window is down, and closing it would end the program.
    const QString text =
        result == password::Check::Unverifiable ? L(Text::LockUnverifiable) : L(Text::LockWrongPassword);
    Dialogs::tell(m_prompt, text, L(Text::PromptPassword), [this] { finish(false); });
}

void LockGuard::finish(bool passed) {
    const Purpose purpose = std::exchange(m_purpose, Purpose::None);
    Dialogs::set_dialog_open(m_dialog_was_open);
    if (passed)
        grant(purpose);
    Q_EMIT checked(passed);
}

void LockGuard::grant(Purpose purpose) {
    switch (purpose) {
    case Purpose::Unlock:
        // The window stays where it is: the usual ways bring it back.
        m_state->popup_blocked = false;
        m_state->pw_locked = false;
        m_action->setChecked(false);
        Q_EMIT lockedChanged(false);
        break;
    case Purpose::ComeUp:
        // Let in once: the lock stays on, and the window going down again closes the way.
        m_up_allowed = true;
        Q_EMIT comeUpGranted();
        break;
    case Purpose::Exit:
        Q_EMIT exitGranted();
        break;
    case Purpose::None:
        break;
    }
}

bool LockGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show))
        watch_restore();
    return QObject::eventFilter(watched, event);
}

// Without a notification area a locked window only sits minimised on the task bar, where the
// desktop can restore it without asking: it goes back down and the password is asked for.
void LockGuard::watch_restore() {
    if (!locked())
        return;
    if (m_window->isMinimized() || !m_window->isVisible()) {
        m_up_allowed = false;
        return;
    }
    if (m_up_allowed)
        return;
    QTimer::singleShot(0, this, [this] {
        if (!locked() || m_up_allowed || !m_window->isVisible() || m_window->isMinimized())
            return;
        Q_EMIT windowMustGoDown();
        if (!Dialogs::dialog_open())
            ask(Purpose::ComeUp);
    });
}

} // namespace cw
