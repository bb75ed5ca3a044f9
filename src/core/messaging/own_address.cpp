/*
 * Picks the machine's own IPv4 address from a list of interfaces, and lists the interfaces holding
 * a default route, best first, from the text of /proc/net/route.
 */
#include "messaging/own_address.h"

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace cw {

bool is_virtual_interface(const QString& name) {
    for (const QString& prefix : {u"docker"_s, u"veth"_s, u"br-"_s, u"virbr"_s, u"tun"_s, u"tap"_s, u"wg"_s})
        if (name.startsWith(prefix))
            return true;
    return false;
}

QString choose_own_address(const QList<NetInterface>& interfaces, const QString& preferred) {
    // The user's choice holds only while an up interface still has it, loopback or virtual ones
    // included.
    if (!preferred.isEmpty())
        for (const NetInterface& i : interfaces)
            if (i.up && i.ipv4.contains(preferred))
                return preferred;
    const NetInterface* best = nullptr;
    for (const NetInterface& i : interfaces) {
        if (!i.up || i.loopback || i.ipv4.isEmpty() || is_virtual_interface(i.name))
            continue;
        // A routed interface beats an unrouted one, a better route a worse one; else list order.
        const auto rank = [](const NetInterface& n) { return n.default_route < 0 ? INT_MAX : n.default_route; };
        if (!best || rank(i) < rank(*best))
            best = &i;
    }
    return best ? best->ipv4.first() : QString();
}

QStringList default_route_interfaces(const QByteArray& proc_net_route) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ..., numbers in hexadecimal but the
    // counters and the metric, which are decimal.
    struct Route {
        QString name;
        uint metric;
    };
    QList<Route> routes;
    const QList<QByteArray> lines = proc_net_route.split('\n');
    // Starts at 1 to skip the header line.
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QList<QByteArray> f = lines[n].simplified().split(' ');
        if (f.size() < 8)
            continue;
        bool ok_dest = false, ok_flags = false, ok_metric = false, ok_mask = false;
        const uint dest = f[1].toUInt(&ok_dest, 16);
        const uint flags = f[3].toUInt(&ok_flags, 16);
        const uint metric = f[6].toUInt(&ok_metric, 10);
        const uint mask = f[7].toUInt(&ok_mask, 16);
        constexpr uint kRouteUp = 0x1;
        if (!ok_dest || !ok_flags || !ok_metric || !ok_mask || dest != 0 || mask != 0 || !(flags & kRouteUp))
            continue;
        routes.append({QString::fromLocal8Bit(f[0]), metric});
    }
    // Stable, so equal metrics keep the file's order; the dedup below keeps each interface's best
    // route.
    std::stable_sort(routes.begin(), routes.end(), [](const Route& a, const Route& b) { return a.metric < b.metric; });
    QStringList names;
    for (const Route& r : routes)
        if (!names.contains(r.name))
            names.append(r.name);
    return names;
}

} // namespace cw
