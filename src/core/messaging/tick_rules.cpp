/*
 * Decides what the once-a-second tick does: the tray and icon-window blink, the action of the
 * first tick, and when the today window is refreshed at midnight. blink_step reads and updates
 * ProgramState's pending flag and last blink second.
 */
#include "messaging/tick_rules.h"

#include "program_state.h"

namespace cw {

BlinkStep blink_step(ProgramState& state, int second) {
    BlinkStep step;
    // Pending and a new second: the tray shows the alternate icon on odd seconds and the normal
    // one on even seconds. A second tick in the same second keeps both.
    if (state.new_msg_pending && second != state.last_blink_second) {
        step.icon_window = BlinkStep::Picture::new_message;
        step.tray = second % 2 == 1 ? BlinkStep::Icon::alternate : BlinkStep::Icon::normal;
    }
    state.last_blink_second = second;
    // With nothing pending, the tray shows the alternate icon only while popups are blocked.
    if (!state.new_msg_pending) {
        step.icon_window = BlinkStep::Picture::quiet;
        step.tray = state.popup_blocked ? BlinkStep::Icon::alternate : BlinkStep::Icon::normal;
    }
    return step;
}

StartupAction startup_action(int startup, bool today_window_open) {
    if (today_window_open)
        return StartupAction::hide_for_today_window;
    switch (startup) {
    case 0:
        return StartupAction::push_down;
    case 1:
        return StartupAction::push_down_no_popup;
    case 2:
        return StartupAction::icon_window;
    default:
        return StartupAction::stay;
    }
}

bool MidnightRefresh::due(const QDateTime& now) {
    const QTime t = now.time();
    // Any tick in 00:00 counts, once per date; m_done starts null, so the first midnight seen is
    // due.
    if (t.hour() != 0 || t.minute() != 0 || m_done == now.date())
        return false;
    m_done = now.date();
    return true;
}

} // namespace cw
