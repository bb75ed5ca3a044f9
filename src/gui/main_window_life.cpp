// How the main window comes and goes: push down and pop up, the hot key, the tray icon and its
// menu, the icon window, close requests, the exit, and the window's own keys.

#include "gui/main_window.h"

#include "gui/about_window.h"
#include "gui/lock_guard.h"
#include "gui/notice_window.h"
#include "gui/status_panel.h"
#include "gui/tray_control.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/hotkey.h"
#include "platform/portal_shortcut.h"
#include "platform/window_presence.h"
#include "settings/text_names.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace cw {

bool TForm1::tray_in_use() const {
    return m_tray->in_use();
}

void TForm1::push_down() {
    // Into the notification area when there is one; otherwise the task bar keeps the way back.
    WindowPresence::go_down(this, tray_in_use());
    if (state().icon_mode)
        show_icon_window_again();
}

void TForm1::show_icon_window_again() {
    m_tray->show_icon_window();
}

void TForm1::pop_up() {
    if (state().pw_locked) {
        if (!Dialogs::dialog_open())
            m_lock->request_come_up();
        return;
    }
    state().new_msg_pending = false;
    m_tray->hide_icon_window();
    // With a modal window open the application is not brought to the foreground over it.
    WindowPresence::come_up(this, !Dialogs::dialog_open());
    Memo2->setFocus();
}

// Arrival: up and on top, but the keyboard stays with whatever program the user is typing in.
void TForm1::pop_up_quietly() {
    m_tray->hide_icon_window();
    WindowPresence::come_up(this, false);
}

void TForm1::on_hotkey() {
    if (WindowPresence::is_up(this)) {
        state().new_msg_pending = false;
        push_down();
    } else {
        pop_up();
    }
}

void TForm1::on_tray_click() {
    if (today_window_open())
        return;
    if (!state().pw_locked && WindowPresence::is_up(this))
        push_down();
    else
        pop_up();
}

void TForm1::toggle_icon_window() {
    ProgramState& f = state();
    if (f.pw_locked)
        return;
    if (f.icon_mode) {
        f.popup_blocked = false;
        f.icon_mode = false;
        m_tray->show_icon_mode(false);
        WindowPresence::come_up(this, true);
        m_tray->hide_icon_window();
    } else {
        enter_icon_mode();
        m_tray->show_no_popup(false);
        f.no_popup_on = false;
    }
}

void TForm1::enter_icon_mode() {
    // The icon window is the way back, tray or not.
    WindowPresence::go_down(this, true);
    state().popup_blocked = true;
    state().icon_mode = true;
    m_tray->show_icon_mode(true);
    m_tray->set_icon_window_ringing(false);
    m_tray->show_icon_window();
}

void TForm1::close_request(int parameter) {
    state().new_msg_pending = false;
    if (parameter == 1) {
        m_lock->request_exit(); // asks first while locked
        return;
    }
    if (parameter == 2)
        pop_up();
    else
        push_down();
    if (state().icon_mode) {
        WindowPresence::go_down(this, true);
        show_icon_window_again();
    }
}

void TForm1::exit_program() {
    if (m_exiting)
        return;
    m_exiting = true;
    Timer1->stop();
    m_hotkey->unregister();
    Q_EMIT leaveRequested();
    m_tray->hide_all();
    Q_EMIT exitRequested();
}

void TForm1::show_message(const QString& str) {
    if (!Form12) {
        Form12 = new TForm12(this);
        form12_close = false;
        connect(Form12, &TForm12::closeRequested, this, [this] { form12_close = true; });
    }
    Form12->setText(str, mycharset);
    const QScreen* s = screen();
    Form12->place_beside(frameGeometry(), s ? s->availableGeometry() : QRect());
    Form12->show();
}

void TForm1::show_activity(const QString& text) {
    m_status->show_activity(text);
}

void TForm1::register_hotkey() {
    if (no_wmtest == 1)
        return;
    if (m_hotkey->register_hotkey(hotkey))
        return;
    if (QGuiApplication::platformName().startsWith(u"wayland"_s)) {
        // Wayland gives no program the keyboard of others; the desktop portal may bind a key for
        // us. Where it cannot, a word in the status bar, not a box at every start.
        register_portal_hotkey();
        return;
    }
    const QString msg = GlobalHotkey::failure_message(hotkey);
    if (!msg.isEmpty())
        Dialogs::inform(this, msg);
}

void TForm1::register_portal_hotkey() {
    if (m_portal_hotkey)
        return;
    m_portal_hotkey = new PortalShortcut(this);
    connect(m_portal_hotkey, &PortalShortcut::activated, this, &TForm1::on_hotkey);
    connect(m_portal_hotkey, &PortalShortcut::unavailable, this, [this] {
        m_status->show_activity(L(Text::HotkeyUnavailable));
        m_status->show_activity_hint(L(Text::HotkeyUnavailable));
    });
    m_portal_hotkey->bind(L(Text::HotkeyDescription), GlobalHotkey::portal_trigger(hotkey));
}

void TForm1::connect_tray() {
    connect(m_tray, &TrayControl::clicked, this, &TForm1::on_tray_click);
    connect(m_tray, &TrayControl::iconModeToggled, this, [this] {
        m_tray->show_icon_mode(state().icon_mode); // the toggle decides, not the click
        toggle_icon_window();
    });
    connect_lock();
    connect(m_hotkey, &GlobalHotkey::activated, this, &TForm1::on_hotkey);
}

void TForm1::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The title bar's minimise goes into the notification area, as push down does.
    if (e->type() == QEvent::WindowStateChange && isMinimized() && !m_in_push_down && tray_in_use()) {
        m_in_push_down = true;
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                push_down();
            m_in_push_down = false;
        });
    }
}

void TForm1::closeEvent(QCloseEvent* e) {
    if (m_exiting) {
        e->accept();
        return;
    }
    // The close box only minimises; the tray menu's exit ends the program.
    e->ignore();
    close_request(0);
}

// ---------------------------------------------------------------- keys

bool TForm1::list_key(QObject* watched, QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == ListBox2 && (enter || key->key() == Qt::Key_Delete)) {
        remove_recipients(true, true);
        return true;
    }
    return false;
}

bool TForm1::window_key(QObject* watched, QKeyEvent* key) {
    if (key->key() == Qt::Key_Escape) {
        if (watched == Memo1 || watched == Memo2) {
            state().new_msg_pending = false;
            push_down();
        } else {
            BitBtn6->click();
        }
        return true;
    }
    if (key->key() == Qt::Key_F1) {
        push_down();
        open_help_page();
        return true;
    }
    if (!(key->modifiers() & Qt::ControlModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_S:
        send_action();
        return true;
    case Qt::Key_N:
        BitBtn6->click();
        return true;
    case Qt::Key_E:
        EnterSend1->toggle();
        return true;
    default:
        return false;
    }
}

void TForm1::open_help_page() {
    open_help(lang_name, this, [this](const QString& notice) { show_message(notice); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 || watched == Memo1->viewport()) {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::KeyPress || t == QEvent::Wheel)
            Q_EMIT viewerTouched();
    }
    if (compose_event(watched, event))
        return true;
    if (event->type() == QEvent::Resize && watched == Panel11)
        place_viewer_strip();
    // A count that grew asks its group for room: the group is placed again at its new width.
    if (event->type() == QEvent::LayoutRequest && (watched == m_viewer_strip || watched == m_viewer_tools))
        place_viewer_strip();
    // The splitter settles the recipients panel after the first layout; the list must follow it.
    if (event->type() == QEvent::Resize && watched == Panel4)
        ListBox2->resize(Panel4->width(), ListBox2->height());
    if (event->type() == QEvent::MouseButtonDblClick && watched == Edit3) {
        on_Edit3_doubleClicked();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (list_key(watched, key))
        return true;
    if (watched == Memo1) {
        mark_read();
        if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_A) {
            Memo1->setFocus();
            Memo1->selectAll();
            return true;
        }
    }
    if (window_key(watched, key))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent* e) {
    if (!eventFilter(this, e))
        QWidget::keyPressEvent(e);
}

} // namespace cw
