/*
 * Reads the kernel's route table and Qt's interface list, and combines them into NetInterface
 * entries that choose_own_address ranks. The machine's own address falls back to loopback.
 */
#include "net/local_address.h"

#include <QFile>
#include <QNetworkInterface>

using namespace Qt::StringLiterals;

namespace cw {

QList<NetInterface> machine_interfaces() {
    QStringList routed;
    QFile routes(u"/proc/net/route"_s);
    if (routes.open(QIODevice::ReadOnly))
        routed = default_route_interfaces(routes.readAll());
    QList<NetInterface> list;
    for (const QNetworkInterface& qi : QNetworkInterface::allInterfaces()) {
        NetInterface i;
        i.name = qi.name();
        i.up = qi.flags().testFlag(QNetworkInterface::IsUp);
        i.loopback = qi.flags().testFlag(QNetworkInterface::IsLoopBack);
        // -1 for an interface without a default route, 0 for the first one listed, and so on.
        i.default_route = int(routed.indexOf(i.name));
        for (const QNetworkAddressEntry& e : qi.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                i.ipv4.append(e.ip().toString());
        list.append(i);
    }
    return list;
}

QString machine_own_address(const QString& preferred) {
    const QString chosen = choose_own_address(machine_interfaces(), preferred);
    // No address chosen, for example with only a loopback interface up.
    return chosen.isEmpty() ? u"127.0.0.1"_s : chosen;
}

} // namespace cw
