// The window's side of the password lock: what the window does when the lock comes on, and where
// its ways back and its exit go while the lock is on. The lock itself is LockGuard.

#include "gui/lock_guard.h"
#include "gui/main_window.h"
#include "gui/tray_control.h"
#include "net/messenger.h"
#include "platform/window_presence.h"

#include <QAction>

namespace cw {

void TForm1::connect_lock() {
    connect(m_lock, &LockGuard::lockedChanged, this, [this](bool on) {
        if (on)
            on_locked();
    });
    connect(m_lock, &LockGuard::comeUpGranted, this, &TForm1::show_after_password);
    connect(m_lock, &LockGuard::exitGranted, this, &TForm1::exit_program);
    connect(m_lock, &LockGuard::windowMustGoDown, this, [this] { WindowPresence::go_down(this, tray_in_use()); });
    connect(m_tray, &TrayControl::exitRequested, m_lock, &LockGuard::request_exit);
    connect(m_tray, &TrayControl::iconWindowClicked, this, &TForm1::on_icon_window_click);
}

// Down, and out of the modes that would bring the window up or show the icon window.
void TForm1::on_locked() {
    ProgramState& f = state();
    m_tray->hide_icon_window();
    f.icon_mode = false;
    m_tray->show_icon_mode(false);
    if (m_messenger)
        m_messenger->set_no_popup_on(false);
    f.no_popup_on = false;
    m_tray->show_no_popup(false);
    WindowPresence::go_down(this, tray_in_use());
}

void TForm1::show_after_password() {
    m_tray->hide_icon_window();
    WindowPresence::come_up(this, true);
}

void TForm1::on_icon_window_click() {
    // The icon window asks even while another window is open; the prompt itself never stacks.
    if (m_lock->locked())
        m_lock->request_come_up();
    else
        pop_up();
}

} // namespace cw
