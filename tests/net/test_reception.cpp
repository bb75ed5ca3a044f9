// Reception on TCP 6713: the byte rules, the processing order, storing, logging and the
// automatic reply. Loopback addresses 127.0.21.x, and 127.0.185.3 for a burst's sender.
#include "clock.h"
#include "messaging/daily_log.h"
#include "messaging/message_text.h"
#include "net/messenger.h"
#include "net_helpers.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
const QString kMe = u"127.0.21.2"_s;
const QString kPeer = u"127.0.21.3"_s;
const QString kSep = u"---------------------------"_s;

QByteArray message(const QString& body, const QString& sender = u"Sales:Kim"_s) {
    return cw::to_cp949(sender + u"\r\n(03/15(Fri)PM02:30\r\nReceived with:Me,\r\n"_s + kSep + u"\r\n"_s + body);
}
// A peer that connects, writes and closes without waiting for the receiver, like many peers at once.
void blocking_send(const char* from, const char* to, const QByteArray& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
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
    inet_pton(AF_INET, to, &remote.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0)
        (void)::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
}
QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestReception : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<cw::Messenger> m;
    cw::MockClock m_clock{QDateTime(QDate(2024, 3, 15), QTime(14, 31))};

    QStringList last_received() const { return cw::decode_stored(m->store().List1().last()); }

private Q_SLOTS:
    void initTestCase() {
        cw::language().read_default_language();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        cw::Clock::install(&m_clock);
    }
    void cleanupTestCase() { cw::Clock::install(nullptr); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m = std::make_unique<cw::Messenger>(m_dir->path());
        m->set_bind_address(QHostAddress(kMe));
        m->set_own_identity(u"Me"_s);
        m->store().load();
        QVERIFY(m->start());
    }
    void cleanup() { m.reset(); }

    void message_is_stored_logged_and_counted() {
        QSignalSpy arrived(m.get(), &cw::Messenger::message_arrived);
        QSignalSpy popup(m.get(), &cw::Messenger::popup_requested);
        cwtest::raw_send(kPeer, kMe, 6713, message(u"안녕 hello\r\n\r\nbye"_s), this);
        QVERIFY(arrived.wait());
        const QStringList expected{u"Sales:Kim"_s, u"(03/15(Fri)PM02:31)"_s, u"Received with:Me,"_s,
                                   kSep,           u"안녕 hello"_s,          QString(),
                                   u"bye"_s};
        QCOMPARE(last_received(), expected);
        QCOMPARE(arrived[0][0].value<cw::ArrivedMessage>().address, kPeer);
        QCOMPARE(m->store().unread_total(), 1);
        QCOMPARE(m->store().unread_of(u"Sales:Kim"_s), 1);
        QVERIFY(m->state().new_msg_pending);
        QCOMPARE(popup.size(), 1);
        // recv.txt gets the stored line and CR; the stored line has no address, the log has it.
        QCOMPARE(bytes_of(m->store().recv_path()), cw::to_cp949(m->store().List1().last()) + '\r');
        const QByteArray log = bytes_of(cw::log_path(m_dir->path(), QDate(2024, 3, 15)));
        QVERIFY(log.contains(cw::to_cp949(u"Sales:Kim[127.0.21.3]\r\n(03/15(Fri)PM02:31)\r\n"_s)));
        QVERIFY(log.contains(cw::to_cp949(u"●Received"_s)));
    }

    void byte_rules_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("last_line");
        QTest::newRow("NUL ends the message")
            << message(u"first\r\n"_s) + QByteArray("\0second", 7) << true << u"first"_s;
        QTest::newRow("fewer than four lines is dropped") << QByteArray("only\r\ntwo lines") << false << QString();
        // More waiting after the NUL than the buffer has room for: none of it counts.
        QTest::newRow("NUL ends the message, long rest")
            << message(QString(50, u'A')) + QByteArray(1, '\0') + QByteArray(9000, 'B') + "TAIL" << true
            << QString(50, u'A');
        QTest::newRow("NUL first is ignored") << QByteArray("\0abc", 4) << false << QString();
        QTest::newRow("undecodable bytes") << message(QString()) + QByteArray("\xff\xfe\x81\x20x")
                                           << true
                                           // stored through the code page, so what could not be read is "?"
                                           << cw::from_cp949(cw::to_cp949(cw::from_cp949("\xff\xfe\x81\x20x")));
        QTest::newRow("cut at the 8688-byte buffer")
            << message(QString()) + QByteArray(20000, 'y') << true << QString(8688 - message(QString()).size(), u'y');
    }
    void byte_rules() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, stored);
        QFETCH(QString, last_line);
        QSignalSpy status(m.get(), &cw::Messenger::status_text);
        QSignalSpy arrived(m.get(), &cw::Messenger::message_arrived);
        cwtest::raw_send(kPeer, kMe, 6713, bytes, this);
        if (bytes.startsWith('\0')) {
            // Nothing at all happens; a following message shows the first was passed over.
            cwtest::raw_send(kPeer, kMe, 6713, message(u"next"_s), this);
            QVERIFY(arrived.wait());
            QCOMPARE(m->store().List1().size(), 1);
            QCOMPARE(last_received().last(), u"next"_s);
            return;
        }
        QTRY_VERIFY(!status.isEmpty());
        QCOMPARE(status[0][0].toString(), u"received a message."_s);
        if (!stored) {
            cwtest::raw_send(kPeer, kMe, 6713, message(u"next"_s), this);
            QVERIFY(arrived.wait());
            QCOMPARE(m->store().List1().size(), 1);
            return;
        }
        QTRY_COMPARE(arrived.size(), 1);
        QCOMPARE(last_received().last(), last_line);
    }

    // More messages than one turn of the event loop takes on: every one is stored, logged and
    // reported, in the order they were sent.
    void burst_arrives_whole_and_in_order() {
        constexpr int kCount = 300;
        m->set_max_msg(kCount);
        QList<QByteArray> burst;
        for (int i = 0; i < kCount; ++i)
            burst.append(message(u"burst %1 한글"_s.arg(i)));
        QSignalSpy arrived(m.get(), &cw::Messenger::message_arrived);
        // Stands for a window drawing each message, so that arrivals outpace what a turn may hand on.
        connect(m.get(), &cw::Messenger::message_arrived, this,
                [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
        std::thread sender([&burst] {
            for (const QByteArray& bytes : burst)
                blocking_send("127.0.185.3", "127.0.21.2", bytes);
        });
        const bool all = QTest::qWaitFor([&] { return arrived.size() >= kCount; }, 30000);
        sender.join();
        QVERIFY(all);
        QCOMPARE(arrived.size(), kCount);
        QCOMPARE(m->store().List1().size(), kCount);
        for (int i = 0; i < kCount; ++i) {
            QCOMPARE(cw::decode_stored(m->store().List1()[i]).value(4), u"burst %1 한글"_s.arg(i));
            QCOMPARE(arrived[i][0].value<cw::ArrivedMessage>().address, u"127.0.185.3"_s);
        }
        const QByteArray log = bytes_of(cw::log_path(m_dir->path(), QDate(2024, 3, 15)));
        QCOMPARE(log.count(cw::to_cp949(u"한글\r\n"_s)), kCount);
    }

    void idle_and_many_connections_do_not_stop_messages() {
        QSignalSpy arrived(m.get(), &cw::Messenger::message_arrived);
        QList<QTcpSocket*> idle;
        // Spread over 20 addresses, each under its own cap, as many peers would be.
        for (int i = 0; i < 500; ++i)
            idle.append(cwtest::raw_send(u"127.0.21.%1"_s.arg(10 + i % 20), kMe, 6713, QByteArray(), this, true));
        QTRY_VERIFY(std::all_of(idle.begin(), idle.end(),
                                [](QTcpSocket* s) { return s->state() == QAbstractSocket::ConnectedState; }));
        cwtest::raw_send(kPeer, kMe, 6713, message(u"still here"_s), this);
        QVERIFY(arrived.wait());
        QCOMPARE(last_received().last(), u"still here"_s);
        qDeleteAll(idle);
    }

    void idle_connection_is_closed_and_what_it_sent_counts() {
        m->set_connection_timeouts(300, 300);
        QSignalSpy arrived(m.get(), &cw::Messenger::message_arrived);
        QTcpSocket* idle = cwtest::raw_send(kPeer, kMe, 6713, message(u"never closed"_s), this, true);
        QSignalSpy closed(idle, &QTcpSocket::disconnected);
        QVERIFY(closed.wait());
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(last_received().last(), u"never closed"_s);
    }

    // A byte now and then restarts the idle timer; the deadline ends the connection all the same.
    void trickling_sender_meets_the_deadline() {
        m->set_peer_limits(600, 32 * 1024, 30000);
        QSignalSpy arrived(m.get(), &cw::Messenger::message_arrived);
        QTcpSocket* s = cwtest::raw_send(kPeer, kMe, 6713, message(u"drip"_s), this, true);
        QTimer drip;
        connect(&drip, &QTimer::timeout, s, [s] { s->write("."); });
        drip.start(100);
        QSignalSpy closed(s, &QTcpSocket::disconnected);
        QVERIFY(closed.wait(5000));
        QCOMPARE(arrived.size(), 1);
        QVERIFY(last_received().last().startsWith(u"drip."_s));
    }

    // The disk is full (here: the file size limit): nothing half-written, the user told once, the
    // messages kept in memory; once there is room again, whole lines follow the old ones.
    // Messages that arrive while the disk is full are kept in memory, said once, and written (the
    // store and the log, in order) once a write succeeds again; nothing already stored is lost.
    void full_disk_keeps_messages_until_space_returns() {
        cwtest::raw_send(kPeer, kMe, 6713, message(u"before"_s), this);
        QSignalSpy arrived(m.get(), &cw::Messenger::message_arrived);
        QVERIFY(arrived.wait());
        const QByteArray before = bytes_of(m->store().recv_path());
        const QString log = cw::log_path(m_dir->path(), QDate(2024, 3, 15));
        const QByteArray log_before = bytes_of(log);
        QSignalSpy notices(m.get(), &cw::Messenger::notice);
        QSignalSpy unsaved(m.get(), &cw::Messenger::unsaved_changed);
        rlimit old{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
        rlimit small = old;
        small.rlim_cur = rlim_t(std::max(before.size(), log_before.size()) + 100);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        for (int i = 0; i < 3; ++i)
            cwtest::raw_send(kPeer, kMe, 6713, message(u"held %1 "_s.arg(i) + QString(3000, u'z')), this);
        const bool all = QTest::qWaitFor([&] { return arrived.size() == 4; }, 10000);
        ::setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(all);
        QCOMPARE(bytes_of(m->store().recv_path()), before);
        QCOMPARE(bytes_of(log), log_before);
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices[0][0].toString().contains(u"recv.txt"_s));
        QVERIFY(notices[0][0].toString().contains(u"kept in memory"_s));
        QCOMPARE(unsaved.last()[0].toInt(), 3);
        QCOMPARE(m->store().List1().size(), 4);

        cwtest::raw_send(kPeer, kMe, 6713, message(u"after"_s), this);
        QVERIFY(arrived.wait());
        QCOMPARE(*cw::read_lines(m->store().recv_path()), m->store().List1());
        QCOMPARE(m->store().List1().size(), 5);
        const QByteArray logged = bytes_of(log);
        QVERIFY(logged.startsWith(log_before));
        qsizetype at = log_before.size();
        for (const QString& body : {u"held 0 "_s, u"held 1 "_s, u"held 2 "_s, u"after"_s}) {
            at = logged.indexOf(cw::to_cp949(body), at);
            QVERIFY2(at > 0, qPrintable(body));
        }
        QCOMPARE(unsaved.last()[0].toInt(), 0);
        QCOMPARE(notices.size(), 1);
    }

    void attachment_line_announces_a_file() {
        QSignalSpy result(m.get(), &cw::Messenger::result_text_changed);
        QSignalSpy arrived(m.get(), &cw::Messenger::message_arrived);
        cwtest::raw_send(kPeer, kMe, 6713, message(u"[Attachment]report.hwp\r\nsee file"_s), this);
        QVERIFY(arrived.wait());
        QVERIFY(arrived[0][0].value<cw::ArrivedMessage>().announces_file);
        QCOMPARE(result.last()[0].toString(), u"Waiting for receiving a file"_s);
    }

    void pinned_message_stays_on_show() {
        m->state().msg_pinned = true;
        QSignalSpy arrived(m.get(), &cw::Messenger::message_arrived);
        cwtest::raw_send(kPeer, kMe, 6713, message(u"new"_s), this);
        QVERIFY(arrived.wait());
        QVERIFY(arrived[0][0].value<cw::ArrivedMessage>().pinned);
        QCOMPARE(m->store().List1().size(), 1);
    }

    void modes_block_the_popup() {
        m->set_absent_on(true);
        QSignalSpy popup(m.get(), &cw::Messenger::popup_requested);
        QSignalSpy arrived(m.get(), &cw::Messenger::message_arrived);
        cwtest::raw_send(kPeer, kMe, 6713, message(u"x"_s), this);
        QVERIFY(arrived.wait());
        QCOMPARE(popup.size(), 0);
    }

    void absent_reply_goes_back_once() {
        cwtest::RawServer peer;
        QVERIFY(peer.listen(kPeer, 6713));
        m->set_absent_on(true);
        QSignalSpy arrived(m.get(), &cw::Messenger::message_arrived);
        // An absent reply from the peer first: recognised, shown in our language, not answered.
        const QByteArray reply = cw::to_cp949(u"Lee\r\n03/15(Fri)PM02:30)\r\n\r\n"_s + kSep +
                                              u"\r저는 잠시 자리를 비웠습니다.\r\n* I received your message."_s);
        cwtest::raw_send(kPeer, kMe, 6713, reply, this);
        QVERIFY(arrived.wait());
        QCOMPARE(last_received().value(4), u"I am absent now."_s);
        // Then a plain message: exactly one reply comes back, and it answers the plain one.
        cwtest::raw_send(kPeer, kMe, 6713, message(u"are you there?"_s), this);
        QTRY_COMPARE(peer.closed, 1);
        QCOMPARE(peer.received.size(), 1);
        QCOMPARE(cw::from_cp949(peer.received[0]),
                 u"Me\r\n03/15(Fri)PM02:31)\r\n\r\n"_s + kSep +
                     u"\r저는 잠시 자리를 비웠습니다.\r\n* I received your message."_s);
    }

    void port_in_use_is_reported() {
        cw::Messenger second(m_dir->path());
        second.set_bind_address(QHostAddress(kMe));
        QSignalSpy failed(&second, &cw::Messenger::listen_failed);
        QVERIFY(!second.start());
        QCOMPARE(failed.size(), 5);
        QList<int> ports;
        for (const auto& f : failed) {
            ports.append(f[0].toInt());
            QVERIFY(!f[1].toString().isEmpty());
        }
        QCOMPARE(ports, (QList<int>{6711, 6713, 6715, 6723, 6725}));
    }
};

QTEST_GUILESS_MAIN(TestReception)
#include "test_reception.moc"
