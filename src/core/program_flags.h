#pragma once

namespace cw {

// Program-wide flags and counters shared by the windows and the network engine. Everything that
// touches them runs on the one event loop, so they need no lock.
struct ProgramFlags {
    bool first_tick = true;
    bool popup_blocked = false; // no pop-up on arrival: icon window, no-popup mode, password lock
    bool icon_mode = false;
    bool no_popup_on = false;
    bool dialog_open = false;   // one of the program's modal windows or message boxes is open
    bool pw_locked = false;
    bool new_msg_pending = false;
    bool msg_pinned = false;
    bool no_clear_on = false;
    bool sent_view_fresh = false;
    int new_msg_count = 0;
    int last_blink_second = -1;
};

ProgramFlags& flags();

} // namespace cw
