// What peers can hold of the two TCP ports: the caps per peer address and in all, and the ports
// coming back by themselves after the process ran out of descriptors. Loopback 127.0.33.x only.
#include "net/file_server.h"
#include "net/guarded_server.h"
#include "net/message_listener.h"
#include "net_helpers.h"
#include "settings/language_table.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
const QString kServer = u"127.0.33.2"_s;

// A connection that only connects and then waits.
QTcpSocket* idle_from(const QString& from, quint16 port, QObject* parent) {
    return cwtest::raw_send(from, kServer, port, QByteArray(), parent, true);
}

QByteArray message(const QString& body) {
    return u"Sales:Kim\r\n(03/15(Fri)PM02:30\r\nReceived with:Me,\r\n---------------------------\r\n"_s.toLatin1() +
           body.toLatin1();
}

// A peer that connects, writes and closes without waiting for the receiver.
void blocking_send(const char* from, const QByteArray& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    // The port is picked at connect, which may reuse one left in TIME_WAIT by an earlier run.
    const int no_port = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &no_port, sizeof no_port);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(6713);
    inet_pton(AF_INET, "127.0.33.2", &remote.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0)
        (void)::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
}

// A non-blocking connect from `from` with no Qt object behind it: it costs one descriptor and
// leaves a connection in the server's queue.
int raw_connect(const char* from, quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.33.2", &remote.sin_addr);
    ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
    return fd;
}
} // namespace

class TestPeerLimits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { cw::language().read_default_language(); }

    // A small server shows the rules: beyond its own cap a peer is closed at once; beyond the
    // total the others wait in the system's queue and are taken once a place is free.
    void caps_per_peer_and_in_all() {
        cw::GuardedServer server(3, 5);
        std::vector<QTcpSocket*> taken;
        int accepted = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                taken.push_back(s);
                ++accepted;
            }
        });
        QVERIFY(server.listen(QHostAddress(kServer), 6713));
        QObject clients;
        for (int i = 0; i < 4; ++i)
            idle_from(u"127.0.33.10"_s, 6713, &clients);
        QTRY_COMPARE(server.refused(), 1);
        QCOMPARE(server.open_connections(), 3);
        for (int i = 0; i < 3; ++i)
            idle_from(u"127.0.33.11"_s, 6713, &clients);
        QTRY_COMPARE(server.open_connections(), 5);
        QTest::qWait(200);
        // The third of B waits, neither taken nor refused.
        QCOMPARE(server.open_connections(), 5);
        QCOMPARE(server.refused(), 1);
        QCOMPARE(accepted, 5);
        delete taken.front();
        taken.erase(taken.begin());
        QTRY_COMPARE(accepted, 6);
        QCOMPARE(server.open_connections(), 5);
        QCOMPARE(server.refused(), 1);
        qDeleteAll(taken);
        QCOMPARE(server.open_connections(), 0);
    }

    // Both ports cap one peer: on the message port its oldest connection is ended to make room
    // (what it sent counts), on the file port the new one is closed; another peer still gets
    // through.
    void each_port_caps_one_peer_data() {
        QTest::addColumn<bool>("files");
        QTest::newRow("message port") << false;
        QTest::newRow("file port") << true;
    }
    void each_port_caps_one_peer() {
        QFETCH(bool, files);
        QTemporaryDir dir;
        cw::MessageListener messages;
        QSignalSpy arrived(&messages, &cw::MessageListener::message);
        cw::FileServer file_server([&] { return dir.path(); }, dir.path());
        const cw::GuardedServer& server = files ? file_server.server() : messages.server();
        const int cap = files ? cw::FileServer::kPerPeer : cw::MessageListener::kPerPeer;
        const quint16 port = files ? 6715 : 6713;
        QVERIFY(files ? file_server.listen(QHostAddress(kServer), port, nullptr)
                      : messages.listen(QHostAddress(kServer), port, nullptr));
        QObject clients;
        // The first one has sent a message but not closed.
        cwtest::raw_send(u"127.0.33.20"_s, kServer, port, files ? QByteArray() : message(u"early"_s), &clients, true);
        QTRY_COMPARE(server.open_connections(), 1);
        for (int i = 1; i < cap + 5; ++i)
            idle_from(u"127.0.33.20"_s, port, &clients);
        if (files) {
            QTRY_COMPARE(server.refused(), 5);
            QCOMPARE(server.given_up(), 0);
        } else {
            QTRY_COMPARE(server.given_up(), 5);
            QCOMPARE(server.refused(), 0);
            QTRY_COMPARE(arrived.size(), 1);
            QVERIFY(arrived[0][0].toByteArray().endsWith("early"));
        }
        QTRY_COMPARE(server.open_connections(), cap);
        idle_from(u"127.0.33.21"_s, port, &clients);
        QTRY_COMPARE(server.open_connections(), cap + 1);
    }

    // A receiver slower than its senders: once a few MB of messages wait to be handed on, no
    // connection is taken on (the senders wait in the system's queue); every message arrives, in
    // order, and what waits stays near the bound instead of growing with the burst (~17 MB here).
    void waiting_messages_are_bounded() {
        cw::MessageListener listener;
        QVERIFY(listener.listen(QHostAddress(kServer), 6713, nullptr));
        constexpr int kCount = 2000;
        int got = 0;
        bool in_order = true;
        bool held = false;
        qsizetype most_waiting = 0;
        connect(&listener, &cw::MessageListener::message, this, [&](const QByteArray& bytes, const QString&) {
            in_order = in_order && bytes.startsWith(QByteArray::number(got) + ' ');
            ++got;
            held = held || listener.server().held();
            most_waiting = std::max(most_waiting, listener.waiting_bytes());
            // Stands for a receiver storing each message.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        });
        std::thread sender([] {
            for (int i = 0; i < kCount; ++i)
                blocking_send("127.0.33.50", QByteArray::number(i) + ' ' + QByteArray(8600, 'x'));
        });
        const bool all = QTest::qWaitFor([&] { return got >= kCount; }, 120000);
        sender.join();
        QVERIFY(all);
        QCOMPARE(got, kCount);
        QVERIFY(in_order);
        // The bound, and what connections already taken on may still bring.
        QVERIFY2(most_waiting <= cw::MessageListener::kMaxWaitingBytes + cw::MessageListener::kTotal * 8688,
                 qPrintable(QString::number(most_waiting)));
        QVERIFY(held);
        QVERIFY(!listener.server().held());
    }

    // The process runs out of descriptors while peers are queued; once they are free again, the
    // port takes messages without being restarted.
    void port_recovers_after_descriptors_ran_out() {
        cw::MessageListener listener;
        QSignalSpy arrived(&listener, &cw::MessageListener::message);
        QVERIFY(listener.listen(QHostAddress(kServer), 6713, nullptr));

        rlimit old{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &old) == 0);
        int highest = 0;
        for (const QString& name : QDir(u"/proc/self/fd"_s).entryList(QDir::NoDotAndDotDot | QDir::AllEntries))
            highest = std::max(highest, name.toInt());
        rlimit low = old;
        low.rlim_cur = rlim_t(highest + 100);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);

        std::vector<int> fillers, clients;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            fillers.push_back(fd);
        const int open_errno = errno;
        // Room for 20 queued peers, then none at all.
        for (int i = 0; i < 20 && !fillers.empty(); ++i) {
            ::close(fillers.back());
            fillers.pop_back();
        }
        for (int i = 0; i < 20; ++i)
            clients.push_back(raw_connect(i % 2 ? "127.0.33.30" : "127.0.33.31", 6713));
        const bool exhausted = ::open("/dev/null", O_RDONLY | O_CLOEXEC) < 0;
        // The listener meets the empty table a few times.
        QTest::qWait(400);
        const int shed = listener.server().shed();

        for (int fd : clients)
            if (fd >= 0)
                ::close(fd);
        for (int fd : fillers)
            ::close(fd);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &old) == 0);
        QCOMPARE(open_errno, EMFILE);
        QVERIFY(exhausted);
        QVERIFY(std::all_of(clients.begin(), clients.end(), [](int fd) { return fd >= 0; }));

        QObject sender;
        cwtest::raw_send(u"127.0.33.40"_s, kServer, 6713, message(u"after the drought"_s), &sender);
        QTRY_VERIFY_WITH_TIMEOUT(!arrived.isEmpty(), 10000);
        QVERIFY(arrived.last()[0].toByteArray().endsWith("after the drought"));
        QCOMPARE(arrived.last()[1].toString(), u"127.0.33.40"_s);
        // A queued peer was closed while nothing else could be taken.
        QVERIFY(shed >= 1);
    }
};

QTEST_MAIN(TestPeerLimits)
#include "test_peer_limits.moc"
