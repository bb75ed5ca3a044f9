#pragma once

namespace cw {

// Program-wide flags of the windows, one each, all false at start unless said otherwise.
// dialog_open lives with the dialog helper (platform/dialogs.h).
struct ProgramFlags {
    bool first_tick = true;
    bool popup_blocked = false;
    bool icon_mode = false;
    bool no_popup_on = false;
    bool pw_locked = false;
    bool new_msg_pending = false;
    bool msg_pinned = false;
    bool no_clear_on = false;
    bool sent_view_fresh = false;
    int last_blink_second = -1;
};

ProgramFlags& flags();

} // namespace cw
