// The main window's once-a-second heartbeat: the rest of start-up on the first tick, then the
// deferred frees, the clock, the blinking and the hooks of the alarm and today windows.

#include "gui/main_window.h"

#include "clock.h"
#include "gui/character_table_window.h"
#include "gui/notice_window.h"
#include "gui/status_panel.h"
#include "gui/tray_control.h"
#include "messaging/tick_rules.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "text/timestamp.h"

#include <QAction>
#include <QProgressBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace cw {

void TForm1::first_tick() {
    ProgramState& f = state();
    skin_buttons();
    if (local_address.isEmpty()) {
        Timer1->stop();
        Dialogs::inform(this, L(Text::NetworkIsNotAvailable) + u'\r' + L(Text::ConnectLanAndObtainIp));
    } else {
        Q_EMIT searchRequested();
    }
    m_status->transfer_finished();
    f.first_tick = false;
    // The icon shows before the window goes down, or there would be nowhere for it to go.
    m_tray->show_icon();
    Q_EMIT startupDecisionDue();
    apply_startup_option(m_start_shown ? StartupAction::stay : startup_action(startup, today_window_open()));
    register_hotkey();
    if (on_noclr == 1) {
        f.no_clear_on = true;
        BitBtn43->setChecked(true);
    }
    set_font_charset();
    m_tray->enable_clicks();
}

void TForm1::apply_startup_option(StartupAction action) {
    switch (action) {
    case StartupAction::stay:
        break;
    case StartupAction::hide_for_today_window:
        hide();
        break;
    case StartupAction::icon_window:
        enter_icon_mode();
        break;
    case StartupAction::push_down:
        push_down();
        break;
    case StartupAction::push_down_no_popup:
        push_down();
        // As if the user chose it in the menu.
        toggle_no_popup();
        break;
    }
}

void TForm1::free_closed_windows() {
    if (Form14 && form14_close) {
        form14_close = false;
        Form14->hide();
        Form14->deleteLater();
        Form14 = nullptr;
    }
    if (Form12 && form12_close) {
        form12_close = false;
        Form12->deleteLater();
    }
    if (Form16 && form16_close) {
        form16_close = false;
        Form16->deleteLater();
    }
}

void TForm1::blink(int second) {
    const BlinkStep step = blink_step(state(), second);
    if (step.icon_window != BlinkStep::Picture::keep)
        m_tray->set_icon_window_ringing(step.icon_window == BlinkStep::Picture::new_message);
    if (step.tray != BlinkStep::Icon::keep)
        m_tray->set_ringing(step.tray == BlinkStep::Icon::alternate);
}

void TForm1::Timer1Timer() {
    if (state().first_tick)
        first_tick();
    free_closed_windows();

    const QDateTime now = Clock::current();
    const QString word = now.time().hour() < 12 ? L(Text::Am) : L(Text::Pm);
    m_status->show_clock(clock_date(now.date()) + u' ' + word + clock_time(now.time()));

    blink(now.time().second());
    Q_EMIT ticked(now);
    if (m_midnight.due(now))
        Q_EMIT midnightPassed();
}

} // namespace cw
