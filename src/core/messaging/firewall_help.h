#pragma once

#include <QString>

namespace cw {

// What to tell the user when a listener cannot be bound or no other copy answers a search: the
// ports the program uses and the usual commands that open them (ufw, firewalld).
QString firewall_help();

} // namespace cw
