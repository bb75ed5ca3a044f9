#pragma once

#include "messaging/own_address.h"

namespace cw {

// The machine's interfaces with their IPv4 addresses, each marked with its rank among the default
// routes of /proc/net/route (a small file of the kernel's: reading it does not block).
QList<NetInterface> machine_interfaces();

// The machine's own address by choose_own_address, `preferred` being the user's choice (bind.txt);
// "127.0.0.1" when there is none.
QString machine_own_address(const QString& preferred);

} // namespace cw
