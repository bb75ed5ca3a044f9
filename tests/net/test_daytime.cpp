// The Daytime client: parsing the answer, setting the clock through a fake setter, failures.
// The server is our own, on 127.0.27.1; the machine's clock is never touched.
#include "clock.h"
#include "net/daytime.h"
#include "net/daytime_fixture.h"
#include "settings/language_table.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using cwtest::DaytimeServer;
using cwtest::FakeSetter;

namespace {
const QString kServer = u"127.0.27.1"_s;

} // namespace

// Every test shares one mock clock fixed at 15:04:05 local time. The success text in sync_data
// shows this time as "PM 03:04:05", not the 12:34:56 UTC from the answer, which shows that the
// message reports the installed clock and not the value handed to the setter.
class TestDaytime : public QObject {
    Q_OBJECT
    cw::MockClock m_clock{QDateTime(QDate(2024, 3, 15), QTime(15, 4, 5))};

private Q_SLOTS:
    void initTestCase() {
        // The expected texts are the default language's strings, so the table is read before any
        // test runs. The mock clock stays installed for the whole run and is removed in
        // cleanupTestCase, before the member it points to is destroyed.
        cw::language().read_default_language();
        cw::Clock::install(&m_clock);
    }
    void cleanupTestCase() { cw::Clock::install(nullptr); }

    // Each row pairs an answer with the UTC time it must yield. An invalid QDateTime marks an
    // answer that must be rejected. A two-digit year is read as 20yy: "99" gives 2099, and a
    // four-digit year in that field is refused.
    void parse_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QDateTime>("utc");
        const QDateTime t(QDate(2024, 3, 15), QTime(12, 34, 56), QTimeZone::utc());
        QTest::newRow("NIST") << u"60384 24-03-15 12:34:56 50 0 0 123.4 UTC(NIST) *"_s << t;
        QTest::newRow("line break first") << u"\n60384 24-03-15 12:34:56 50 0 0 123.4 UTC(NIST) * \r\n"_s << t;
        QTest::newRow("year 99") << u"1 99-12-31 23:59:59"_s
                                 << QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
        QTest::newRow("time only") << u"12:34:56"_s << QDateTime();
        QTest::newRow("other format") << u"Friday, March 15, 2024 12:34:56-UTC"_s << QDateTime();
        QTest::newRow("four-digit year in field 2") << u"1 2024-03-15 12:34:56"_s << QDateTime();
        // February 30 and hour 25 have the right shape but no real value, so the parser must check
        // the date and time too, not just the digit pattern.
        QTest::newRow("no such day") << u"1 24-02-30 12:34:56"_s << QDateTime();
        QTest::newRow("no such time") << u"1 24-02-03 25:00:00"_s << QDateTime();
    }
    void parse() {
        QFETCH(QString, answer);
        QFETCH(QDateTime, utc);
        // Comparing has_value() with utc.isValid() lets one column cover both outcomes: accepted
        // answers must match exactly, and rejected ones must give no value.
        const auto got = cw::parse_daytime_answer(answer);
        QCOMPARE(got.has_value(), utc.isValid());
        if (got)
            QCOMPARE(*got, utc);
    }

    // Each row gives the bytes the fixture server sends, the reason the fake setter refuses with
    // (empty means it accepts), and the expected arguments of finished: the success flag and the
    // user-facing text.
    void sync_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("clock set") << QByteArray("\n60384 24-03-15 12:34:56 50 0 0 123.4 UTC(NIST) * \n") << QString()
                                   << true << u"Time Setting Success\r\rComputer Time : 2024-03-15 PM 03:04:05"_s;
        QTest::newRow("no right to set it")
            << QByteArray("60384 24-03-15 12:34:56 50 0 0 123.4 UTC(NIST) *\n") << u"Operation not permitted"_s << false
            << u"The computer time was not set: Operation not permitted"_s;
        // An answer the parser rejects is reported like a failed connection, with the cause in
        // parentheses. The setter is then never called.
        QTest::newRow("unreadable answer") << QByteArray("12:34:56\n") << QString() << false
                                           << u"Fail to connect to Internet Time Server. (unreadable answer)"_s;
    }
    void sync() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, refuse);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        DaytimeServer server;
        server.answer = answer;
        QVERIFY(server.listen(kServer));
        FakeSetter setter;
        setter.refuse = refuse;
        // TimeSync only hands the parsed time to the setter it was given. The fake records the
        // time or refuses, so the machine's clock is never involved.
        cw::TimeSync sync(&setter);
        QSignalSpy finished(&sync, &cw::TimeSync::finished);
        QVERIFY(sync.sync(kServer, server.port()));
        // While a request is pending, a second call is refused with false and does not disturb the
        // first. The spy then sees exactly one finished.
        QVERIFY(!sync.sync(kServer, server.port())); // one request at a time
        QVERIFY(finished.wait());
        QCOMPARE(finished[0][0].toBool(), ok);
        QCOMPARE(finished[0][1].toString(), text);
        // The fake appends only when it accepts. A refusal or an unreadable answer must therefore
        // leave it empty, and success must record exactly the time parsed from the answer.
        QCOMPARE(setter.set.size(), ok ? 1 : 0);
        if (ok)
            QCOMPARE(setter.set[0], QDateTime(QDate(2024, 3, 15), QTime(12, 34, 56), QTimeZone::utc()));
    }

    // No server: the failure, always from the event loop after sync() has returned, also when the
    // connection fails inside the connect call (no route): a caller that disables its button
    // after starting must still see the answer afterwards.
    void nobody_listening_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("nobody listens") << kServer;
        QTest::newRow("no route, failing at once") << u"127.255.255.255"_s;
    }
    void nobody_listening() {
        QFETCH(QString, host);
        QTcpServer probe;
        // Listening on port 0 gets a free port; closing it at once leaves a port where nothing
        // listens, so the connection is refused.
        QVERIFY(probe.listen(QHostAddress(kServer), 0));
        const quint16 closed_port = probe.serverPort();
        probe.close();
        FakeSetter setter;
        cw::TimeSync sync(&setter);
        QSignalSpy finished(&sync, &cw::TimeSync::finished);
        // sync() still returns true: failing to connect is reported through finished, never
        // through the return value.
        QVERIFY(sync.sync(host, closed_port));
        // No signal yet, even in the immediate-failure row, proves the failure is delivered only
        // once the event loop runs.
        QCOMPARE(finished.size(), 0);
        QVERIFY(finished.wait());
        QCOMPARE(finished.size(), 1);
        QVERIFY(!finished[0][0].toBool());
        QVERIFY(finished[0][1].toString().startsWith(u"Fail to connect to Internet Time Server."_s));
        QVERIFY(setter.set.isEmpty());
        // Free again for the next request.
        QVERIFY(sync.sync(host, closed_port));
        QVERIFY(finished.wait());
    }
};

QTEST_GUILESS_MAIN(TestDaytime)
#include "test_daytime.moc"
