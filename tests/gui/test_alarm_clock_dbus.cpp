// "Set Time" with systemd-timedated answered by a stand-in on a private session bus (run under
// dbus-run-session) and our own Daytime server on 127.0.123.1: NTP keeping the clock shows the
// offset instead of setting; a clock the program may not set is left to timedated, whose answer
// is reported. The machine's clock is never touched.
#include "clock.h"
#include "gui/alarm_window.h"
#include "net/daytime_fixture.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/fake_timedated.h"

using namespace Qt::StringLiterals;
using cwtest::DaytimeServer;
using cwtest::FakeSetter;
using cwtest::FakeTimedated;

namespace {
const QString kServer = u"127.0.123.1"_s;
// The server says 12:34:56 UTC; the computer's clock reads three seconds later.
const QByteArray kAnswer = "60384 24-03-15 12:34:56 50 0 0 123.4 UTC(NIST) *\r\n";
const QDateTime kComputer(QDate(2024, 3, 15), QTime(12, 34, 59), Qt::UTC);
} // namespace

class TestAlarmClockDbus : public QObject {
    Q_OBJECT
    cw::MockClock m_clock{kComputer};

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        cw::language().read_default_language();
        cw::Dialogs::set_unattended(true);
        cw::Clock::install(&m_clock);
    }
    void cleanupTestCase() { cw::Clock::install(nullptr); }

    void set_time_data() {
        QTest::addColumn<bool>("ntp");
        QTest::addColumn<bool>("synchronized");
        QTest::addColumn<QString>("local_refusal"); // the program's own attempt; empty: it may set the clock
        QTest::addColumn<QString>("timedated_error");
        QTest::addColumn<QString>("message"); // start of the message box text
        QTest::addColumn<int>("local_sets");
        QTest::addColumn<int>("timedated_calls");
        const QString ntp_text = u"Network time (NTP) keeps the computer time, so it was not set. Computer time "
                                 u"minus server time: +3.0 s"_s;
        QTest::newRow("ntp keeps the clock: only the offset")
            << true << true << QString() << QString() << ntp_text << 0 << 0;
        QTest::newRow("ntp on but not synchronised: the program sets the clock")
            << true << false << QString() << QString() << u"Time Setting Success"_s << 1 << 0;
        QTest::newRow("not allowed here: timedated sets it")
            << false << false << u"Operation not permitted"_s << QString()
            << u"The system set the computer time.\r\rComputer Time : "_s << 0 << 1;
        QTest::newRow("not allowed here: polkit says no")
            << false << false << u"Operation not permitted"_s << u"org.freedesktop.DBus.Error.AccessDenied"_s
            << u"Setting the computer time was not authorised."_s << 0 << 1;
        QTest::newRow("not allowed here: timedated refuses")
            << false << false << u"Operation not permitted"_s << u"org.freedesktop.timedate1.AutomaticTimeSyncEnabled"_s
            << u"The system refused to set the computer time: stand-in says no"_s << 0 << 1;
    }
    void set_time() {
        QFETCH(bool, ntp);
        QFETCH(bool, synchronized);
        QFETCH(QString, local_refusal);
        QFETCH(QString, timedated_error);
        QFETCH(QString, message);
        QFETCH(int, local_sets);
        QFETCH(int, timedated_calls);

        FakeTimedated service;
        service.ntp = ntp;
        service.ntp_synchronized = synchronized;
        service.error_name = timedated_error;
        service.error_text = u"stand-in says no"_s;
        QVERIFY(service.start());
        DaytimeServer server;
        server.answer = kAnswer;
        QVERIFY(server.listen(kServer));
        QTemporaryDir dir;
        FakeSetter setter;
        setter.refuse = local_refusal;

        cw::TForm2 w(dir.path(), &setter);
        w.use_time_bus(QDBusConnection::sessionBus());
        w.time_hosts = {kServer, kServer, kServer};
        w.daytime_port = server.port();
        cw::Dialogs::take_shown();
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QVERIFY(!w.Button1->isEnabled());
        QTRY_VERIFY(w.Button1->isEnabled());

        const QStringList shown = cw::Dialogs::take_shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(message), qPrintable(shown[0]));
        QCOMPARE(setter.set.size(), local_sets);
        QCOMPARE(server.connections, 1);
        QCOMPARE(service.calls.size(), timedated_calls);
        if (timedated_calls > 0) {
            // Moved by the server's offset (three seconds back), with the password dialog allowed.
            QCOMPARE(service.calls[0].usec_utc, -3'000'000LL);
            QVERIFY(service.calls[0].relative);
            QVERIFY(service.calls[0].interactive);
            QVERIFY(service.calls[0].interactive_flag);
        }
    }
};

QTEST_MAIN(TestAlarmClockDbus)
#include "test_alarm_clock_dbus.moc"
