#pragma once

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

} // namespace cw
