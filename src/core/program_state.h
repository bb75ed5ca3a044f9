#pragma once

#include "settings/config_files.h"

#include <QString>

namespace cw {

// The running copy's shared state: the flags and counters the windows, reception and sending all
// look at, and the settings in force that more than one of them reads. The Messenger owns one and
// hands it to the windows; two copies in one process each have their own. Everything that touches
// it runs on the one event loop, so it needs no lock.
struct ProgramState {
    // ---- Flags ----
    bool first_tick = true;
    bool popup_blocked = false; // no pop-up on arrival: icon window, no-popup mode, password lock
    bool icon_mode = false;
    bool no_popup_on = false;
    bool pw_locked = false;
    bool new_msg_pending = false;
    bool msg_pinned = false;
    bool no_clear_on = false;
    bool sent_view_fresh = false;
    int last_blink_second = -1;

    // ---- Settings in force ----
    int Max_msg = kDefaultMaxMsg;
    int udp_port = 6711;                           // destination port of our datagrams (6711..6716 by the group)
    QString down_dir;                              // download folder, ends with "/"
    QString WAV_FILE = QStringLiteral("ring.wav"); // "0": no sound
    QString pre_WAV_FILE;                          // the sound to return to when the speaker is unmuted
    bool beep_disable = false;
};

} // namespace cw
