// What the search tells the user and which network it searches, as pure functions.
#include "messaging/own_address.h"
#include "messaging/search_notice.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Interfaces = QList<cw::NetInterface>;
Q_DECLARE_METATYPE(cw::SearchVerdict)

namespace {

// Builds one interface for a row. Only the name "lo" is marked loopback. A route of -1 means the
// interface carries no default route; among routed interfaces the lower number wins, as the row
// "two real NICs: the better route wins" shows with eth1 at 0 beating eth0 at 1.
cw::NetInterface nic(const QString& name, const QStringList& ipv4, int route = -1, bool up = true) {
    cw::NetInterface i;
    i.name = name;
    i.up = up;
    i.loopback = name == u"lo";
    i.ipv4 = ipv4;
    i.default_route = route;
    return i;
}

// The header and rows as the kernel writes them (tabs, a trailing blank in the header).
QByteArray route_file(const QList<QByteArray>& rows) {
    // The header stays in every file so each row also shows that default_route_interfaces skips
    // it. route_file ends each row with a newline, the way the kernel's table does.
    QByteArray t = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\t\t\n";
    for (const QByteArray& r : rows)
        t += r + '\n';
    return t;
}

} // namespace

class TestNetworkChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The last datagram leaves at 1000 ms; the window is 2000 ms.
    void search_verdict_data() {
        // A finished sweep is modelled as a last send at 1000 ms, so with the 2000 ms window the
        // deadline is 3000. An answer at or before 3000 counts, so 3000 gives Answered and 3001
        // gives Alone.
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QList<qint64>>("answers");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<cw::SearchVerdict>("verdict");
        using V = cw::SearchVerdict;
        // Without a last send time the sweep is unfinished, and the verdict is Waiting whether or
        // not answers have come.
        QTest::newRow("still sending, nobody yet") << false << QList<qint64>{} << qint64(5000) << V::Waiting;
        QTest::newRow("still sending, an answer came") << false << QList<qint64>{400} << qint64(5000) << V::Waiting;
        QTest::newRow("answer during the sweep") << true << QList<qint64>{400} << qint64(3000) << V::Answered;
        QTest::newRow("answer during the window, window open")
            << true << QList<qint64>{1800} << qint64(1900) << V::Answered;
        QTest::newRow("answer during the window, window closed")
            << true << QList<qint64>{2500} << qint64(3000) << V::Answered;
        QTest::newRow("answer as the window closes") << true << QList<qint64>{3000} << qint64(3000) << V::Answered;
        QTest::newRow("answer after the window") << true << QList<qint64>{3001} << qint64(3500) << V::Alone;
        // One timely answer is enough even when it is listed after a late one, so the order of the
        // answers must not matter.
        QTest::newRow("late and timely answers") << true << QList<qint64>{4000, 2000} << qint64(4000) << V::Answered;
        // With no answers the verdict stays Waiting up to 2999 and turns to Alone at exactly 3000.
        QTest::newRow("none, window open") << true << QList<qint64>{} << qint64(2999) << V::Waiting;
        QTest::newRow("none at all") << true << QList<qint64>{} << qint64(3000) << V::Alone;
    }
    void search_verdict() {
        QFETCH(bool, sent);
        QFETCH(QList<qint64>, answers);
        QFETCH(qint64, now);
        QFETCH(cw::SearchVerdict, verdict);
        // sent=false becomes nullopt, and sent=true becomes the fixed 1000 ms that the rows' times
        // are built around.
        const std::optional<qint64> last = sent ? std::optional<qint64>(1000) : std::nullopt;
        QCOMPARE(cw::search_verdict(last, answers, 2000, now), verdict);
    }

    void own_address_data() {
        QTest::addColumn<Interfaces>("interfaces");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("chosen");
        const auto lo = nic(u"lo"_s, {u"127.0.0.1"_s});
        // docker0 comes before eth0 and loopback comes first, yet eth0 wins: virtual and loopback
        // interfaces are passed over, and eth0 also holds route 0.
        QTest::newRow("docker listed first")
            << Interfaces{lo, nic(u"docker0"_s, {u"172.17.0.1"_s}), nic(u"eth0"_s, {u"192.168.10.23"_s}, 0)}
            << QString() << u"192.168.10.23"_s;
        // No interface is routed here. docker0, br-, veth and virbr names are all virtual, so the
        // first real interface in the list, enp3s0, wins.
        QTest::newRow("docker first, no default route")
            << Interfaces{nic(u"docker0"_s, {u"172.17.0.1"_s}), nic(u"br-3f2a"_s, {u"172.18.0.1"_s}),
                          nic(u"veth12"_s, {u"169.254.3.3"_s}), nic(u"virbr0"_s, {u"192.168.122.1"_s}),
                          nic(u"enp3s0"_s, {u"10.1.2.3"_s})}
            << QString() << u"10.1.2.3"_s;
        // wg0 and tun0 hold the routes but are virtual, and tap1 is virtual too. So the unrouted
        // wlp2s0 wins.
        QTest::newRow("VPN carries the default route")
            << Interfaces{lo, nic(u"wg0"_s, {u"10.8.0.2"_s}, 0), nic(u"tun0"_s, {u"10.9.0.2"_s}, 1),
                          nic(u"tap1"_s, {u"10.10.0.2"_s}), nic(u"wlp2s0"_s, {u"192.168.0.40"_s})}
            << QString() << u"192.168.0.40"_s;
        // When the winning interface has several addresses, the first one is taken.
        QTest::newRow("two real NICs: the better route wins")
            << Interfaces{nic(u"eth0"_s, {u"192.168.1.5"_s}, 1), nic(u"eth1"_s, {u"10.0.0.5"_s, u"10.0.0.6"_s}, 0)}
            << QString() << u"10.0.0.5"_s;
        QTest::newRow("two real NICs, one routed")
            << Interfaces{nic(u"eth0"_s, {u"192.168.1.5"_s}), nic(u"eth1"_s, {u"10.0.0.5"_s}, 0)} << QString()
            << u"10.0.0.5"_s;
        QTest::newRow("two real NICs, none routed: list order")
            << Interfaces{nic(u"eth0"_s, {u"192.168.1.5"_s}), nic(u"eth1"_s, {u"10.0.0.5"_s})} << QString()
            << u"192.168.1.5"_s;
        // An interface that is down is ignored even though it holds route 0.
        QTest::newRow("routed interface down")
            << Interfaces{nic(u"eth0"_s, {u"192.168.1.5"_s}, 0, false), nic(u"eth1"_s, {u"10.0.0.5"_s})} << QString()
            << u"10.0.0.5"_s;
        // A preferred address that is present wins over the routed interface.
        QTest::newRow("the user's choice")
            << Interfaces{nic(u"eth0"_s, {u"192.168.1.5"_s}, 0), nic(u"eth1"_s, {u"10.0.0.5"_s})} << u"10.0.0.5"_s
            << u"10.0.0.5"_s;
        // The user's choice is honoured even on an interface whose name would otherwise be skipped
        // as virtual.
        QTest::newRow("the user's choice may be a bridge")
            << Interfaces{nic(u"eth0"_s, {u"192.168.1.5"_s}, 0), nic(u"br-lan"_s, {u"10.0.0.5"_s})} << u"10.0.0.5"_s
            << u"10.0.0.5"_s;
        // If the preferred address is on no interface, the choice falls back to the route rules.
        QTest::newRow("the user's choice gone: the routes decide")
            << Interfaces{nic(u"eth0"_s, {u"192.168.1.5"_s}, 0)} << u"10.0.0.5"_s << u"192.168.1.5"_s;
        // Loopback, virtual or empty inputs give an empty string rather than a fallback address.
        QTest::newRow("loopback only") << Interfaces{lo} << QString() << QString();
        QTest::newRow("virtual only") << Interfaces{lo, nic(u"docker0"_s, {u"172.17.0.1"_s})} << QString() << QString();
        // A routed interface with no IPv4 address is skipped in favour of the next real one.
        QTest::newRow("no address on the routed NIC")
            << Interfaces{nic(u"eth0"_s, {}, 0), nic(u"eth1"_s, {u"10.0.0.5"_s})} << QString() << u"10.0.0.5"_s;
        QTest::newRow("none") << Interfaces{} << QString() << QString();
    }
    void own_address() {
        QFETCH(Interfaces, interfaces);
        QFETCH(QString, preferred);
        QFETCH(QString, chosen);
        QCOMPARE(cw::choose_own_address(interfaces, preferred), chosen);
    }

    void default_routes_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("names");
        // Only rows whose destination and mask are both zero count as default routes. Non-default
        // rows, such as eth0's subnet and docker0's, are ignored.
        QTest::newRow("one default route")
            << route_file({"eth0\t00000000\t010AA8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0",
                           "eth0\t000AA8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0",
                           "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0"})
            << QStringList{u"eth0"_s};
        // Names come out sorted by metric, so eth0 (100) comes before wlan0 (600). eth0 appears
        // only once although it has two default routes (100 and 700).
        QTest::newRow("by metric, each once")
            << route_file({"wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0",
                           "eth0\t00000000\t010AA8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0",
                           "eth0\t00000000\t020AA8C0\t0003\t0\t0\t700\t00000000\t0\t0\t0"})
            << QStringList{u"eth0"_s, u"wlan0"_s};
        // A VPN's split default (0.0.0.0/1 and 128.0.0.0/1) is not a default route.
        QTest::newRow("split routes and a route that is down")
            << route_file({"tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000080\t0\t0\t0",
                           "eth1\t00000000\t010AA8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0",
                           "eth0\t00000000\t010AA8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0"})
            << QStringList{u"eth0"_s};
        // In "split routes", tun0 has a non-zero mask and so is not a default. eth1 has flags 0002
        // without the up bit 0001, so it is left out, and only eth0 (0003) remains.
        QTest::newRow("no default route")
            << route_file({"eth0\t000AA8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0"}) << QStringList{};
        QTest::newRow("header only") << route_file({}) << QStringList{};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        // Malformed rows are dropped rather than failing. The first row is split by spaces instead
        // of tabs; the second has a non-hex destination and a non-numeric metric.
        QTest::newRow("garbage") << route_file({"eth0 zz 00 0003", "eth0\tXYZ\t0\t3\t0\t0\tx\t00000000"})
                                 << QStringList{};
    }
    void default_routes() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, names);
        QCOMPARE(cw::default_route_interfaces(file), names);
    }

    void virtual_interfaces() {
        for (const char* n : {"docker0", "veth1a2b", "br-5e1f", "virbr0", "tun0", "tap3", "wg0"})
            QVERIFY2(cw::is_virtual_interface(QString::fromLatin1(n)), n);
        // br0 is real while br-5e1f is virtual, so the bridge rule depends on the dash after "br".
        for (const char* n : {"eth0", "enp3s0", "wlan0", "wlp2s0", "bond0", "eno1", "br0"})
            QVERIFY2(!cw::is_virtual_interface(QString::fromLatin1(n)), n);
    }
};

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestNetworkChoice)
#include "test_network_choice.moc"
