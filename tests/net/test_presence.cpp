// Presence on UDP: the datagram handler, searches, leave, group ports. Loopback addresses
// 127.0.22.x and 127.0.23.x only.
#include "net/messenger.h"
#include "net_helpers.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "text/cp949.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
const QString kMe = u"127.0.22.2"_s;
using Entries = QList<QPair<QString, QString>>;
} // namespace

class TestPresence : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<cw::Messenger> m;

    Entries entries() const {
        Entries e;
        for (int i = 0; i < m->directory().size(); ++i)
            e.append({m->directory().identities()[i], m->directory().addresses()[i]});
        return e;
    }
    void search_and_wait() {
        QSignalSpy done(m.get(), &cw::Messenger::search_finished);
        m->search_network();
        QVERIFY(done.wait());
    }

private Q_SLOTS:
    void initTestCase() { cw::language().read_default_language(); }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m = std::make_unique<cw::Messenger>(m_dir->path());
        m->set_bind_address(QHostAddress(kMe));
        m->set_own_identity(u"Sales:Kim"_s);
        QVERIFY(m->start());
    }
    void cleanup() { m.reset(); }

    void search_finds_peers_and_skips_the_own_host() {
        cwtest::UdpPeer lee, park;
        QVERIFY(lee.bind(u"127.0.22.5"_s, 6711));
        QVERIFY(park.bind(u"127.0.22.254"_s, 6711));
        search_and_wait();
        QTRY_COMPARE(lee.got.size(), 1);
        QCOMPARE(lee.got[0], QByteArray(";Sales:Kim"));
        QTRY_COMPARE(park.got.size(), 1);
        lee.send("Lee", kMe);
        park.send(cw::to_cp949(u"박"), kMe);
        QTRY_COMPARE(m->directory().size(), 3);
        // Own entry first, as 127.0.0.1; the copy never announced itself to its own address.
        QCOMPARE(
            entries(),
            (Entries{{u"Sales:Kim"_s, u"127.0.0.1"_s}, {u"Lee"_s, u"127.0.22.5"_s}, {u"박"_s, u"127.0.22.254"_s}}));
    }

    void announce_is_answered_answer_is_not() {
        cwtest::UdpPeer lee;
        QVERIFY(lee.bind(u"127.0.22.6"_s, 6711));
        QSignalSpy changed(m.get(), &cw::Messenger::directory_changed);
        lee.send("Lee", kMe); // an answer: listed, not answered
        QVERIFY(changed.wait());
        lee.send(";Lee:new", kMe); // an announce: listed (same address, new identity) and answered
        QTRY_COMPARE(lee.got.size(), 1);
        QCOMPARE(lee.got[0], QByteArray("Sales:Kim"));
        QCOMPARE(entries(), (Entries{{u"Lee:new"_s, u"127.0.22.6"_s}}));
    }

    void leave_removes_the_source_address() {
        cwtest::UdpPeer lee;
        QVERIFY(lee.bind(u"127.0.22.7"_s, 6711));
        QSignalSpy changed(m.get(), &cw::Messenger::directory_changed);
        lee.send("Lee", kMe);
        QVERIFY(changed.wait());
        lee.send(";-Someone else", kMe);
        QTRY_VERIFY(m->directory().isEmpty());
    }

    void broadcast_leave_reaches_known_users() {
        cwtest::UdpPeer lee;
        QVERIFY(lee.bind(u"127.0.22.8"_s, 6711));
        QSignalSpy changed(m.get(), &cw::Messenger::directory_changed);
        lee.send("Lee", kMe);
        QVERIFY(changed.wait());
        m->broadcast_leave();
        QTRY_COMPARE(lee.got.size(), 1);
        QCOMPARE(lee.got[0], QByteArray(";-Sales:Kim"));
    }

    void group_letter_sets_the_destination_port() {
        cwtest::UdpPeer on_6711, on_6712;
        QVERIFY(on_6711.bind(u"127.0.22.9"_s, 6711));
        QVERIFY(on_6712.bind(u"127.0.22.10"_s, 6712));
        m->set_udp_port(6712);
        search_and_wait();
        QTRY_COMPARE(on_6712.got.size(), 1);
        // Loopback delivers as it sends: .9 came before .10, so anything for it is here by now.
        QCOMPARE(on_6711.got.size(), 0);
        // The copy itself still listens on 6711.
        on_6711.send("Lee", kMe);
        QTRY_COMPARE(m->directory().size(), 2);
    }

    void other_networks_and_address_book() {
        cwtest::UdpPeer own_net, other_net, far;
        QVERIFY(own_net.bind(u"127.0.22.11"_s, 6711));
        QVERIFY(other_net.bind(u"127.0.23.11"_s, 6711));
        QVERIFY(far.bind(u"127.0.23.200"_s, 6711));
        QFile book(m_dir->filePath(u"ip_name.txt"_s));
        QVERIFY(book.open(QIODevice::WriteOnly));
        book.write("127.0.23.200:Far\r\n\r\n:nameless\r\n");
        book.close();
        // The own network listed again is not swept twice; the other one is swept.
        m->set_other_networks({u"127.0.22."_s, u"127.0.23."_s});
        search_and_wait();
        QTRY_COMPARE(other_net.got.size(), 1);
        QTRY_COMPARE(far.got.size(), 2); // swept with 127.0.23., then announced from ip_name.txt
        QCOMPARE(own_net.got.size(), 1);
    }

    void known_users_are_announced_again_by_the_next_search() {
        cwtest::UdpPeer remote;
        QVERIFY(remote.bind(u"127.0.23.50"_s, 6711));
        QSignalSpy changed(m.get(), &cw::Messenger::directory_changed);
        remote.send("Remote", kMe);
        QVERIFY(changed.wait());
        search_and_wait();
        QTRY_COMPARE(remote.got.size(), 1);
        QCOMPARE(remote.got[0], QByteArray(";Sales:Kim"));
        // Until it answers again it is gone from the directory.
        QCOMPARE(entries(), (Entries{{u"Sales:Kim"_s, u"127.0.0.1"_s}}));
    }

    // The verdict on a search waits for the answers: a peer that answers a moment after the last
    // announcement left is found, not reported missing.
    void search_settles_after_the_answer_window_data() {
        QTest::addColumn<int>("delay"); // after the peer got the announcement; -1: it never answers
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("answered");
        QTest::newRow("answer at once") << 0 << 1500 << true;
        QTest::newRow("answer after the sweep, within the window") << 400 << 1500 << true;
        QTest::newRow("answer after the window") << 900 << 300 << false;
        QTest::newRow("nobody answers") << -1 << 300 << false;
    }
    void search_settles_after_the_answer_window() {
        QFETCH(int, delay);
        QFETCH(int, window);
        QFETCH(bool, answered);
        cwtest::UdpPeer lee;
        QVERIFY(lee.bind(u"127.0.22.7"_s, 6711));
        m->set_answer_window_ms(window);
        QSignalSpy settled(m.get(), &cw::Messenger::search_settled);
        bool known_when_sent = false;
        connect(m.get(), &cw::Messenger::search_finished, m.get(),
                [&] { known_when_sent = m->directory().find_identity(u"Lee"_s) >= 0; });
        m->search_network();
        QTRY_COMPARE(lee.got.size(), 1);
        if (delay >= 0)
            QTimer::singleShot(delay, &lee, [&lee] { lee.send("Lee", kMe); });
        QTRY_COMPARE_WITH_TIMEOUT(settled.size(), 1, window + 3000);
        QCOMPARE(settled[0][0].toBool(), answered);
        if (delay > 0)
            QVERIFY(!known_when_sent); // what the notice used to look at
        if (delay >= 0)
            QTRY_VERIFY(m->directory().find_identity(u"Lee"_s) >= 0);
        QTest::qWait(window);
        QCOMPARE(settled.size(), 1);
    }

    void search_asked_during_a_search_follows_it() {
        m->set_answer_window_ms(100);
        QSignalSpy settled(m.get(), &cw::Messenger::search_settled);
        QSignalSpy started(m.get(), &cw::Messenger::search_started);
        QSignalSpy finished(m.get(), &cw::Messenger::search_finished);
        m->search_network();
        m->search_network();
        QVERIFY(m->searching());
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(started.size(), 2);
        QVERIFY(!m->searching());
        // Only the last search of the two gives a verdict.
        QTRY_COMPARE(settled.size(), 1);
        QTest::qWait(300);
        QCOMPARE(settled.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPresence)
#include "test_presence.moc"
