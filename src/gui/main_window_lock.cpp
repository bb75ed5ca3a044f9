// The password lock: the tray's lock toggle and the password check that every way back to a
// locked window asks for.

#include "gui/icon_window.h"
#include "gui/main_window.h"
#include "gui/password_window.h"
#include "net/messenger.h"
#include "platform/dialogs.h"
#include "platform/window_presence.h"
#include "settings/password_file.h"

#include <QAction>
#include <QTimer>

namespace cw {

bool TForm1::password_check() {
    return Form18->check(password::file_path(data_dir), lang_name);
}

void TForm1::toggle_lock() {
    ProgramState& f = state();
    N1->setChecked(f.pw_locked); // the toggle decides, not the click
    if (f.pw_locked) {
        if (password_check()) {
            f.popup_blocked = false;
            f.pw_locked = false;
            N1->setChecked(false);
        }
        // Unlocked or not, the window stays down: the usual ways bring it back.
        return;
    }
    Form13->hide();
    f.icon_mode = false;
    N2->setChecked(false);
    if (m_messenger)
        m_messenger->set_no_popup_on(false);
    f.no_popup_on = false;
    N10->setChecked(false);
    f.popup_blocked = true;
    f.pw_locked = true;
    N1->setChecked(true);
    m_up_while_locked = false;
    WindowPresence::go_down(this, tray_in_use());
}

void TForm1::show_after_password() {
    m_up_while_locked = true;
    Form13->hide();
    WindowPresence::come_up(this, true);
}

void TForm1::on_icon_window_click() {
    if (!state().pw_locked) {
        pop_up();
        return;
    }
    // The icon window asks even while another window is open; the prompt itself never stacks.
    if (password_check())
        show_after_password();
}

void TForm1::exit_from_tray() {
    if (state().pw_locked && !password_check())
        return;
    exit_program();
}

// Without a notification area a locked window only sits minimised on the taskbar, where the
// desktop can restore it without asking: put it back down and ask.
void TForm1::guard_locked_restore() {
    if (!state().pw_locked)
        return;
    if (isMinimized() || !isVisible()) {
        m_up_while_locked = false;
        return;
    }
    if (m_up_while_locked)
        return;
    QTimer::singleShot(0, this, [this] {
        if (!state().pw_locked || m_up_while_locked || !isVisible() || isMinimized())
            return;
        WindowPresence::go_down(this, tray_in_use());
        pop_up();
    });
}

} // namespace cw
