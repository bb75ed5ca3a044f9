// Desktop notifications against a notification service of our own on a private session bus
// (run under dbus-run-session), and the main window's arrival announcements with a peer on
// loopback (127.0.150.x only).
#include "gui/arrival_notifications.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "platform/dialogs.h"
#include "platform/notifications.h"
#include "program_state.h"
#include "settings/language_table.h"

#include "gui/gui_helpers.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "net/net_helpers.h"
#include "platform/fake_notification_service.h"

using namespace Qt::StringLiterals;
using cwtest::FakeNotificationService;

using cwtest::control;

// Each test gets a new notification service in init, and loses it in cleanup. What a test reads
// from the service's records covers only that test's own calls.
class TestNotifications : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeNotificationService> m_service;

    // Every notifier in these tests and every ping use this one shared session connection. settle
    // depends on that sharing to put the test's calls in order.
    static QDBusConnection bus() { return QDBusConnection::sessionBus(); }

    // Waits for the answer to a ping: by then the service has every call the session connection
    // sent before it, and we have every signal the service sent before answering.
    void settle() {
        // This count is taken before the ping. The comparison after the wait then proves that this
        // ping reached the service, not an earlier one.
        const int before = m_service->pings;
        const QDBusPendingCall c = cwtest::ping(bus());
        QTRY_VERIFY(c.isFinished());
        // Exactly one more ping means the service has handled this call. Any call sent earlier on
        // the same connection was handled before it.
        QCOMPARE(m_service->pings, before + 1);
    }

private Q_SLOTS:
    void initTestCase() {
        // Without a session bus, every D-Bus test here would time out instead of failing. The
        // message says how to run the suite.
        QVERIFY2(bus().isConnected(), "run under dbus-run-session");
        // Texts looked up through cw::L need a language loaded, such as the body expected for the
        // locked arrival row.
        cw::language().read_default_language();
        // With unattended dialogs, firewall_help_names_the_ports can collect what a dialog would
        // have shown through take_shown.
        cw::Dialogs::set_unattended(true);
    }
    void init() {
        m_service = std::make_unique<FakeNotificationService>();
        // If the service cannot start, the test stops here instead of waiting for notices that
        // could never be recorded.
        QVERIFY(m_service->start());
    }
    void cleanup() { m_service.reset(); }

    void shows_plain_text_data() {
        // When markup is false, the service advertises only the body and actions capabilities. The
        // notifier must then send text without escaping it.
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown_summary");
        QTest::addColumn<QString>("shown_body");
        QTest::newRow("hangul") << true << u"영업:김철수"_s << u"회의는 3시에 합니다."_s << u"영업:김철수"_s
                                << u"회의는 3시에 합니다."_s;
        // With markup advertised, the body's angle brackets, ampersand and quotes become entities.
        // The service then shows them as characters instead of formatting.
        QTest::newRow("markup escaped where the service reads it")
            << true << u"Lee"_s << u"<b>bold</b> & <a href=\"x\">"_s << u"Lee"_s
            << u"&lt;b&gt;bold&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;"_s;
        // The same characters pass through unchanged here, because a service that does not read
        // markup would show the entities literally.
        QTest::newRow("left alone where the service shows text as it is")
            << false << u"Lee"_s << u"<b>bold</b> &"_s << u"Lee"_s << u"<b>bold</b> &"_s;
        QTest::newRow("control characters become blanks")
            << false << u"Le\u001be"_s << u"a\tb\u0007c"_s << u"Le e"_s << u"a b c"_s;
        // The 500 characters are more than the body limit. The expected body keeps kMaxBody - 1 of
        // them and adds one ellipsis, so it is exactly kMaxBody characters long.
        const QString long_line(500, u'가');
        QTest::newRow("long line cut") << false << u"Lee"_s << long_line << u"Lee"_s
                                       << QString(cw::DesktopNotifier::kMaxBody - 1, u'가') + QChar(0x2026);
    }
    void shows_plain_text() {
        QFETCH(bool, markup);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        // Rows with markup keep the service's default capabilities.
        if (!markup)
            m_service->capabilities = {u"body"_s, u"actions"_s};
        cw::DesktopNotifier n(bus());
        QSignalSpy shown(&n, &cw::DesktopNotifier::shown);
        n.notify(summary, body);
        // shown is emitted once the service has replied with an id. The recorded call is checked
        // only after that.
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(m_service->notified.size(), 1);
        const auto& c = m_service->notified.first();
        QTEST(c.summary, "shown_summary");
        QTEST(c.body, "shown_body");
        // The program name, icon and desktop-entry hint are the same whatever the summary and body
        // are.
        QCOMPARE(c.app_name, u"Chimewick II"_s);
        QCOMPARE(c.app_icon, u"chimewick"_s);
        // The default action is what a click on the notice invokes.
        // click_activates_only_our_notice and arrival both rely on it.
        QVERIFY(c.actions.contains(u"default"_s));
        QCOMPARE(c.hints.value(u"desktop-entry"_s).toString(), u"chimewick"_s);
    }

    // A burst leaves one notice, the newest; once the service closes it the next one is new.
    void newer_notice_replaces_the_showing_one() {
        cw::DesktopNotifier n(bus());
        QSignalSpy shown(&n, &cw::DesktopNotifier::shown);
        n.notify(u"Lee"_s, u"one"_s);
        QTRY_COMPARE(shown.size(), 1);
        // The first argument of shown is the id the service gave this notice.
        const uint first = shown.at(0).at(0).toUInt();
        n.notify(u"Kim"_s, u"two"_s);
        QTRY_COMPARE(shown.size(), 2);
        // The second notice asks to replace the first instead of adding another.
        QCOMPARE(m_service->notified.at(1).replaces_id, first);
        // Capabilities are asked once for each notifier, not once for each notice.
        QCOMPARE(m_service->capability_queries, 1);

        // The service closes the notice by itself. settle makes sure the notifier has received
        // that close before the next notify, so it no longer holds the first id.
        m_service->close_notice(first);
        settle();
        n.notify(u"Park"_s, u"three"_s);
        QTRY_COMPARE(shown.size(), 3);
        // A replaces_id of zero asks the service for a new notice.
        QCOMPARE(m_service->notified.last().replaces_id, 0u);
        n.withdraw();
        settle();
        // Exactly one close request reaches the service: the one withdraw sent for the notice
        // still showing.
        QCOMPARE(m_service->closed.size(), 1);
    }

    void click_activates_only_our_notice() {
        cw::DesktopNotifier n(bus());
        QSignalSpy shown(&n, &cw::DesktopNotifier::shown);
        QSignalSpy activated(&n, &cw::DesktopNotifier::activated);
        n.notify(u"Lee"_s, u"hi"_s);
        QTRY_COMPARE(shown.size(), 1);
        const uint id = shown.at(0).at(0).toUInt();
        // This id was never given to our notifier, so the invocation must be ignored.
        m_service->invoke_action(id + 7, u"default"_s); // another program's notice
        // Our notice, but not the default action: this is ignored too.
        m_service->invoke_action(id, u"other"_s);
        m_service->invoke_action(id, u"default"_s);
        QTRY_COMPARE(activated.size(), 1);
        // The settle waits until all three invocations have been delivered. A second activation,
        // if any arrived, would then be counted by the check below.
        settle();
        QCOMPARE(activated.size(), 1);
    }

    void without_a_service_nothing_happens() {
        // With the service gone, nobody owns the notification service name on the bus.
        m_service.reset();
        cw::DesktopNotifier n(bus());
        QSignalSpy unavailable(&n, &cw::DesktopNotifier::unavailable);
        QSignalSpy shown(&n, &cw::DesktopNotifier::shown);
        n.notify(u"Lee"_s, u"hi"_s);
        // On the bus with no service, unavailable arrives later, after the call to the missing
        // service fails.
        QTRY_COMPARE(unavailable.size(), 1);
        QCOMPARE(shown.size(), 0);

        // A connection name that was never opened gives a connection that is not connected.
        cw::DesktopNotifier no_bus(QDBusConnection(u"no such connection"_s));
        QSignalSpy no_bus_unavailable(&no_bus, &cw::DesktopNotifier::unavailable);
        no_bus.notify(u"Lee"_s, u"hi"_s);
        // Without a connection, unavailable is emitted before notify returns, so no wait is
        // needed.
        QCOMPARE(no_bus_unavailable.size(), 1);
        // withdraw with no bus and no notice showing must simply return.
        no_bus.withdraw();
    }

    // The main window with a running engine: what an arrival shows, by the setting and by whether
    // the window is in front, and the click that brings the window up.
    void arrival_data() {
        // The columns are the ArrivalNotice mode as an int, whether the window is in front, and
        // whether a notification, a pop-up and the lock are expected.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("in_front");
        QTest::addColumn<bool>("notified");
        QTest::addColumn<bool>("popped_up");
        QTest::addColumn<bool>("locked");
        QTest::newRow("both, window behind")
            << int(cw::ArrivalNotice::PopupAndNotification) << false << true << true << false;
        // With the window already in front, only the pop-up is used and the desktop notification
        // is skipped.
        QTest::newRow("both, window in front")
            << int(cw::ArrivalNotice::PopupAndNotification) << true << false << true << false;
        QTest::newRow("pop-up only") << int(cw::ArrivalNotice::PopupOnly) << false << false << true << false;
        QTest::newRow("notification only")
            << int(cw::ArrivalNotice::NotificationOnly) << false << true << false << false;
        // The lock keeps the window down and the sender and text off the desktop.
        QTest::newRow("both, password lock")
            << int(cw::ArrivalNotice::PopupAndNotification) << false << true << false << true;
    }
    void arrival() {
        QFETCH(int, mode);
        QFETCH(bool, in_front);
        QFETCH(bool, notified);
        QFETCH(bool, popped_up);
        QFETCH(bool, locked);
        // Each messenger gets its own data directory, so the two keep separate state.
        QTemporaryDir d1, d2;
        auto me = cwtest::messenger_on(d1.path(), u"127.0.150.2"_s, u"Sales:Me"_s);
        auto peer = cwtest::messenger_on(d2.path(), u"127.0.150.3"_s, u"영업:김철수"_s);
        QVERIFY(me->start());
        QVERIFY(peer->start());
        cw::TForm1 form;
        form.data_dir = d1.path();
        form.set_identity(u"Sales:Me"_s);
        form.attach_messenger(me.get());
        // Parented to the form, so the notifier is deleted with it.
        auto* notifier = new cw::DesktopNotifier(bus(), &form);
        new cw::ArrivalNotifications(&form, me.get(), cw::ArrivalNotice(mode), notifier);
        if (locked) {
            form.show();
            control<QAction>(&form, "N1")->trigger();
            // The locked row starts from a window that is hidden or minimized.
            QVERIFY(!form.isVisible() || form.isMinimized());
        }
        if (in_front) {
            form.show();
            // Activation is asynchronous, hence the retrying wait.
            form.activateWindow();
            QTRY_VERIFY(form.isActiveWindow());
        }

        QSignalSpy searched(peer.get(), &cw::Messenger::search_finished);
        // The peer searches first, so that our identity is in its directory before it sends the
        // message.
        peer->search_network();
        QVERIFY(searched.wait());
        QTRY_VERIFY(peer->directory().find_identity(u"Sales:Me"_s) >= 0);
        QSignalSpy arrived(me.get(), &cw::Messenger::message_arrived);
        QSignalSpy shown(notifier, &cw::DesktopNotifier::shown);
        // The text starts with CR LF and has two lines. The notification is expected to show only
        // the first line with text.
        QVERIFY(peer->send_message({u"Sales:Me"_s}, u"\r\n회의는 3시에 합니다.\r\n자료는 미리 읽어 주세요."_s));
        QTRY_COMPARE(arrived.size(), 1);
        // The settle gives a notification that should not be sent time to reach the service, so
        // the checks for none below mean something.
        settle();
        if (notified) {
            QTRY_COMPARE(m_service->notified.size(), 1);
            // When locked, the summary is the program name and the body is the generic
            // received-message text, so neither the sender nor the text appears.
            QCOMPARE(m_service->notified.first().summary, locked ? u"Chimewick II"_s : u"영업:김철수"_s);
            QCOMPARE(m_service->notified.first().body,
                     locked ? cw::L(cw::Text::ReceivedAMessage) : u"회의는 3시에 합니다."_s);
        } else {
            // Not even the capabilities were asked, so the notifier was never used for this
            // arrival.
            QCOMPARE(m_service->capability_queries, 0);
            QCOMPARE(m_service->notified.size(), 0);
        }
        // The window must be up exactly when a pop-up was expected or it was already in front.
        QCOMPARE(form.isVisible() && !form.isMinimized(), popped_up || in_front);

        if (notified && !locked) {
            QTRY_COMPARE(shown.size(), 1);
            // Clicking the notice must bring the window up. This is checked only when a notice
            // with content was shown.
            m_service->invoke_action(shown.at(0).at(0).toUInt(), u"default"_s);
            QTRY_VERIFY(form.isVisible() && !form.isMinimized());
        }
    }

    // Firewall help: a port that cannot be bound, and a first search that nobody else answers.
    void firewall_help_names_the_ports() {
        QTemporaryDir d;
        QTcpServer squatter;
        // Holding TCP port 6713 on the messenger's own address is what makes start fail below.
        QVERIFY(squatter.listen(QHostAddress(u"127.0.150.5"_s), 6713));
        auto me = cwtest::messenger_on(d.path(), u"127.0.150.5"_s, u"Sales:Me"_s);
        cw::TForm1 form;
        form.data_dir = d.path();
        form.set_identity(u"Sales:Me"_s);
        form.attach_messenger(me.get());
        auto* notifier = new cw::DesktopNotifier(bus(), &form);
        new cw::ArrivalNotifications(&form, me.get(), cw::ArrivalNotice::PopupAndNotification, notifier);
        // Dialogs left over from earlier steps are discarded, so the count below sees only the one
        // from the failed start.
        cw::Dialogs::take_shown();
        QVERIFY(!me->start());
        QStringList shown;
        // Dialogs are collected until exactly one has been shown.
        QTRY_VERIFY((shown += cw::Dialogs::take_shown()).size() == 1);
        // The dialog must name the taken port, the whole range, and the commands for both
        // firewalls.
        for (const QString& part : {u"6713"_s, u"6711-6716"_s, u"ufw allow"_s, u"firewall-cmd"_s})
            QVERIFY2(shown.first().contains(part), qPrintable(shown.first()));

        // A short answer window lets the search settle quickly when nobody answers.
        me->set_answer_window_ms(200);
        QSignalSpy settled(me.get(), &cw::Messenger::search_settled);
        me->search_network();
        QVERIFY(settled.wait());
        // After a search nobody answered, the second status panel names the port range.
        QVERIFY(control<cw::StatusPanels>(&form, "StatusBar1")->panelText(1).contains(u"6711-6716"_s));
        QTRY_COMPARE(m_service->notified.size(), 1);
        QVERIFY(m_service->notified.first().body.contains(u"sudo ufw allow 6711:6716/udp"_s));
        QVERIFY(m_service->notified.first().body.contains(u"--add-port=6725/tcp"_s));
        // Whole, not cut to the notification's length: a cut command would open nothing.
        QVERIFY(m_service->notified.first().body.endsWith(u"--reload"_s));
    }

    // A peer answering a moment after the last announcement left: no "alone" notice, and the status
    // bar names the address whose network was searched.
    void late_answer_is_not_alone() {
        QTemporaryDir d;
        auto me = cwtest::messenger_on(d.path(), u"127.0.150.6"_s, u"Sales:Me"_s);
        QVERIFY(me->start());
        // A 2000 ms window is long enough to still be open when Lee answers after the 300 ms pause
        // below.
        me->set_answer_window_ms(2000);
        cwtest::UdpPeer lee;
        // A UDP peer on another loopback address, listening on port 6711, receives our search.
        QVERIFY(lee.bind(u"127.0.150.7"_s, 6711));
        cw::TForm1 form;
        form.data_dir = d.path();
        form.set_identity(u"Sales:Me"_s);
        form.attach_messenger(me.get());
        new cw::ArrivalNotifications(&form, me.get(), cw::ArrivalNotice::PopupAndNotification,
                                     new cw::DesktopNotifier(bus(), &form));
        QSignalSpy finished(me.get(), &cw::Messenger::search_finished);
        QSignalSpy settled(me.get(), &cw::Messenger::search_settled);
        me->search_network();
        QVERIFY(finished.wait());
        // The second status panel shows the address whose network was searched.
        QCOMPARE(control<cw::StatusPanels>(&form, "StatusBar1")->panelText(1), u"IP 127.0.150.6"_s);
        QVERIFY(control<cw::StatusPanels>(&form, "StatusBar1")->toolTip().contains(u"127.0.150.6"_s));
        // The search has reached Lee before Lee answers.
        QTRY_COMPARE(lee.got.size(), 1);
        // The pause puts Lee's answer after our announcement has gone out, but inside the answer
        // window.
        QTest::qWait(300);
        lee.send("Sales:Lee", u"127.0.150.6"_s);
        QTRY_COMPARE_WITH_TIMEOUT(settled.size(), 1, 5000);
        // The settled argument is true because someone answered.
        QVERIFY(settled[0][0].toBool());
        settle();
        // No notification is sent, because the search was not alone.
        QCOMPARE(m_service->notified.size(), 0);
        // The firewall port range appears only after a search nobody answered.
        QVERIFY(!control<cw::StatusPanels>(&form, "StatusBar1")->panelText(1).contains(u"6711-6716"_s));
    }
};

QTEST_MAIN(TestNotifications)
#include "test_notifications.moc"
