#pragma once

#include <QDate>
#include <QDateTime>

namespace cw {

struct ProgramState;

// What the once-a-second tick does with the tray icon and the icon window.
struct BlinkStep {
    enum class Icon { keep, normal, alternate };
    enum class Picture { keep, quiet, new_message };
    Icon tray = Icon::keep;
    Picture icon_window = Picture::keep;
};
// Decides the blink for this tick and remembers the second, so two ticks in one second blink once.
BlinkStep blink_step(ProgramState& state, int second);

// What the first tick does with the window, by the start-up option (0: to the tray, 1: to the tray
// with no-popup mode, 2: icon window, others: stay up) and whether the today window is open.
enum class StartupAction { stay, hide_for_today_window, push_down, push_down_no_popup, icon_window };
StartupAction startup_action(int startup, bool today_window_open);

// The midnight refresh of the today window: due on the first tick of a day's first minute, once
// that day, as an alarm is due on any tick of its minute. A tick that misses second 0 (a busy
// machine, a clock that jumped from 23:59:57 to 00:00:02) still greets the new day.
class MidnightRefresh {
public:
    bool due(const QDateTime& now);

private:
    QDate m_done;
};

} // namespace cw
