#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace cw {

// One network interface of the machine as the address choice sees it.
struct NetInterface {
    QString name;    // "eth0", "docker0", "wg0" ...
    bool up = false; // administratively up
    bool loopback = false;
    QStringList ipv4;       // its IPv4 addresses, the main one first
    int default_route = -1; // rank among the default routes (0: the preferred one), -1: none
};

// Bridges of containers and virtual machines, tunnels and VPNs: their networks hold no colleagues.
bool is_virtual_interface(const QString& name);

// The machine's own address, the one whose /24 the search sweeps: `preferred` (the user's choice)
// when an interface that is up still has it; otherwise the address of the real interface that
// carries the best default route; otherwise the first real interface's. Empty when there is none.
QString choose_own_address(const QList<NetInterface>& interfaces, const QString& preferred = {});

// The interfaces that carry a default route, best (lowest metric) first, from the text of
// /proc/net/route.
QStringList default_route_interfaces(const QByteArray& proc_net_route);

} // namespace cw
