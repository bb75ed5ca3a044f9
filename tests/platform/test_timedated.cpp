// systemd-timedated over D-Bus, answered by a stand-in on a private session bus (run under
// dbus-run-session): the NTP properties and SetTime's outcomes. The machine's clock is never set.
#include "platform/system_clock.h"
#include "settings/own_texts.h"

#include <QSignalSpy>
#include <QTest>

#include "platform/fake_timedated.h"

using namespace Qt::StringLiterals;
using cwtest::FakeTimedated;

class TestTimedated : public QObject {
    Q_OBJECT

    static QDBusConnection bus() { return QDBusConnection::sessionBus(); }

    // query waits up to 10 s for ntpState. If it never comes, a default-constructed NtpState is
    // returned.
    static cw::NtpState query(cw::Timedated& t) {
        QSignalSpy spy(&t, &cw::Timedated::ntpState);
        t.query_ntp();
        if (!spy.wait(10000))
            return {};
        return spy.at(0).at(0).value<cw::NtpState>();
    }

private Q_SLOTS:
    void initTestCase() {
        // Both types travel through QSignalSpy, and TimedatedOutcome is also a data column, so
        // both need registering.
        qRegisterMetaType<cw::NtpState>();
        qRegisterMetaType<cw::TimedatedOutcome>();
        QVERIFY2(bus().isConnected(), "run under dbus-run-session");
    }

    void ntp_properties_data() {
        QTest::addColumn<bool>("ntp");
        QTest::addColumn<bool>("synchronized");
        QTest::newRow("no ntp") << false << false;
        QTest::newRow("ntp, not reached yet") << true << false;
        QTest::newRow("ntp keeps the clock") << true << true;
    }
    void ntp_properties() {
        QFETCH(bool, ntp);
        QFETCH(bool, synchronized);
        FakeTimedated service;
        service.ntp = ntp;
        service.ntp_synchronized = synchronized;
        QVERIFY(service.start());
        cw::Timedated t(bus());
        const cw::NtpState s = query(t);
        QVERIFY(s.known);
        QCOMPARE(s.ntp, ntp);
        QCOMPARE(s.synchronized, synchronized);
    }

    void set_time_outcomes_data() {
        QTest::addColumn<QString>("error_name");
        QTest::addColumn<cw::TimedatedOutcome>("outcome");
        QTest::addColumn<QString>("text"); // English own text
        // An empty error name makes the call succeed.
        QTest::newRow("set") << QString() << cw::TimedatedOutcome::Set << u"The system set the computer time."_s;
        QTest::newRow("polkit says no") << u"org.freedesktop.DBus.Error.AccessDenied"_s
                                        << cw::TimedatedOutcome::NotAuthorised
                                        << u"Setting the computer time was not authorised."_s;
        // A cancelled password dialog gives the same outcome as a refusal by polkit.
        QTest::newRow("password dialog cancelled")
            << u"org.freedesktop.PolicyKit1.Error.Cancelled"_s << cw::TimedatedOutcome::NotAuthorised
            << u"Setting the computer time was not authorised."_s;
        // Refused is the only outcome whose text ends with the service's own error message.
        QTest::newRow("ntp keeps the clock")
            << u"org.freedesktop.timedate1.AutomaticTimeSyncEnabled"_s << cw::TimedatedOutcome::Refused
            << u"The system refused to set the computer time: stand-in says no"_s;
    }
    void set_time_outcomes() {
        QFETCH(QString, error_name);
        QFETCH(cw::TimedatedOutcome, outcome);
        QFETCH(QString, text);
        FakeTimedated service;
        service.error_name = error_name;
        service.error_text = u"stand-in says no"_s;
        QVERIFY(service.start());
        cw::Timedated t(bus());
        QSignalSpy spy(&t, &cw::Timedated::setTimeFinished);
        // The 250 ms in this time checks that the part below a second is kept.
        const QDateTime utc(QDate(2024, 3, 15), QTime(6, 4, 5, 250), Qt::UTC);
        t.set_time(utc);
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.at(0).at(0).value<cw::TimedatedOutcome>(), outcome);
        QCOMPARE(cw::timedated_outcome_text(outcome, spy.at(0).at(1).toString()), text);

        // An absolute time in microseconds, and polkit may ask for the password.
        QCOMPARE(service.calls.size(), 1);
        // The time is sent as microseconds since the epoch. The 250 ms arrive as 250000 µs within
        // the last second.
        QCOMPARE(service.calls[0].usec_utc, utc.toMSecsSinceEpoch() * 1000);
        // The call passes an absolute time, not an offset from the present clock.
        QVERIFY(!service.calls[0].relative);
        QVERIFY(service.calls[0].interactive);
        QVERIFY(service.calls[0].interactive_flag);
    }

    void without_timedated() {
        // No service is started, so nobody owns timedated's name on this bus.
        cw::Timedated t(bus());
        QVERIFY(!query(t).known);
        QSignalSpy spy(&t, &cw::Timedated::setTimeFinished);
        t.set_time(QDateTime(QDate(2024, 3, 15), QTime(6, 4, 5), Qt::UTC));
        QVERIFY(spy.wait(10000));
        // Without the service, set_time still finishes, with Unavailable as its outcome.
        QCOMPARE(spy.at(0).at(0).value<cw::TimedatedOutcome>(), cw::TimedatedOutcome::Unavailable);
    }
};

QTEST_GUILESS_MAIN(TestTimedated)
#include "test_timedated.moc"
