// The global shortcut through the desktop portal, against a portal of our own on a private session
// bus (run under dbus-run-session): the session and the binding by request objects and their
// Response signals as the portal speaks them, the key it reports, activations of our shortcut
// only, and every way it can be unavailable.
#include "platform/portal_shortcut.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// One shortcut as the portal lists it, a(sa{sv}).
struct TestShortcut {
    // The shortcut's id, as sent and returned in BindShortcuts.
    QString id;
    // The shortcut's properties: description and preferred_trigger when asking,
    // trigger_description when answering.
    QVariantMap properties;
};
// The metatype lets QVariant and qdbus_cast carry TestShortcut and lists of them.
Q_DECLARE_METATYPE(TestShortcut)
QDBusArgument& operator<<(QDBusArgument& arg, const TestShortcut& s) {
    // Each shortcut travels as one D-Bus struct of a string and a dictionary, the (sa{sv}) of the
    // portal's list.
    arg.beginStructure();
    arg << s.id << s.properties;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, TestShortcut& s) {
    arg.beginStructure();
    arg >> s.id >> s.properties;
    arg.endStructure();
    return arg;
}

namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;

// The portal's GlobalShortcuts interface as a desktop's portal serves it, answering on its own
// bus connection. refuse_binding: the user declines the key in the desktop's dialog.
class FakePortal : public QDBusVirtualObject {
public:
    bool refuse_binding = false;
    QString session;                // the session handed out
    QList<QVariantMap> bound_props; // the properties of each shortcut asked for
    QStringList bound_ids;

    // Registering both metatypes makes the shortcut list in BindShortcuts demarshallable. The
    // separate connection named portal owns the service name apart from the client's session
    // connection.
    bool start() {
        qDBusRegisterMetaType<TestShortcut>();
        qDBusRegisterMetaType<QList<TestShortcut>>();
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"portal"_s);
        // Set before registering, so the destructor cleans up even after a partial registration.
        m_started = true;
        // SubPath hands the virtual object every path below kPath as well.
        return bus.registerVirtualObject(kPath, this, QDBusConnection::SubPath) && bus.registerService(kService);
    }
    ~FakePortal() override {
        if (!m_started)
            return;
        // The connection is found again by its name to undo both registrations and disconnect.
        QDBusConnection bus(u"portal"_s);
        bus.unregisterService(kService);
        bus.unregisterObject(kPath, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(u"portal"_s);
    }

    void activate(const QString& session_handle, const QString& id) {
        QDBusMessage s = QDBusMessage::createSignal(kPath, kInterface, u"Activated"_s);
        // The signal's arguments are the session handle, the shortcut id, a zero timestamp and
        // empty options.
        s << QVariant::fromValue(QDBusObjectPath(session_handle)) << id << quint64(0) << QVariantMap();
        QDBusConnection(u"portal"_s).send(s);
    }

    // No introspection data is served; calls are answered in handleMessage only.
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        // Any property read is answered with version 1.
        if (m.interface() == u"org.freedesktop.DBus.Properties" && m.member() == u"Get") {
            bus.send(m.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (m.interface() != kInterface)
            return false;
        // The portal names request and session paths after the sender. For example, a sender
        // ":1.42" becomes "1_42".
        QString sender = m.service().mid(1);
        sender.replace(u'.', u'_');
        const auto request_for = [&](const QVariantMap& options) {
            // A request path is built from the sender and the caller's handle_token.
            return kPath + u"/request/"_s + sender + u'/' + options.value(u"handle_token"_s).toString();
        };
        if (m.member() == u"CreateSession") {
            const QVariantMap options = qdbus_cast<QVariantMap>(m.arguments().value(0));
            const QString request = request_for(options);
            // The session path uses the session_handle_token. It is kept so tests can send
            // Activated for it.
            session = kPath + u"/session/"_s + sender + u'/' + options.value(u"session_handle_token"_s).toString();
            // The reply carries only the request path. The session arrives afterwards in that
            // request's Response.
            bus.send(m.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            respond(request, 0, {{u"session_handle"_s, session}});
            return true;
        }
        if (m.member() == u"BindShortcuts") {
            const QList<QVariant> args = m.arguments();
            // In BindShortcuts, argument 1 is the shortcut list and argument 3 holds the options
            // with handle_token.
            const auto asked = qdbus_cast<QList<TestShortcut>>(args.value(1));
            QList<TestShortcut> given;
            for (const TestShortcut& t : asked) {
                bound_ids.append(t.id);
                bound_props.append(t.properties);
                // Every shortcut asked for is granted with the same key, whatever was preferred.
                given.append({t.id, {{u"trigger_description"_s, u"Ctrl+Alt+K"_s}}});
            }
            const QString request = request_for(qdbus_cast<QVariantMap>(args.value(3)));
            bus.send(m.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            // A response code of 1 is the portal's answer when the user cancels.
            if (refuse_binding)
                respond(request, 1, {});
            else
                respond(request, 0, {{u"shortcuts"_s, QVariant::fromValue(given)}});
            return true;
        }
        // Other methods of the interface are left unhandled.
        return false;
    }

private:
    bool m_started = false;
    void respond(const QString& request, uint code, const QVariantMap& results) {
        // The Response is sent from the event loop, after handleMessage has returned and its reply
        // has gone out.
        QTimer::singleShot(0, [request, code, results] {
            QDBusMessage s = QDBusMessage::createSignal(request, u"org.freedesktop.portal.Request"_s, u"Response"_s);
            s << code << results;
            QDBusConnection(u"portal"_s).send(s);
        });
    }
};

} // namespace

class TestPortalShortcut : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session"); }

    void binds_and_hears_its_own_shortcut() {
        FakePortal portal;
        QVERIFY(portal.start());
        cw::PortalShortcut shortcut;
        QSignalSpy bound(&shortcut, &cw::PortalShortcut::bound);
        QSignalSpy unavailable(&shortcut, &cw::PortalShortcut::unavailable);
        QSignalSpy activated(&shortcut, &cw::PortalShortcut::activated);
        shortcut.bind(u"Chimewick II 창 보이기"_s, u"F9"_s);
        QTRY_COMPARE(bound.size(), 1);
        // The reported key is the one the portal granted, not the preferred F9.
        QCOMPARE(bound.first().first().toString(), u"Ctrl+Alt+K"_s); // the key the desktop gave
        QCOMPARE(unavailable.size(), 0);
        // The only shortcut asked for has the id "show".
        QCOMPARE(portal.bound_ids, QStringList{u"show"_s});
        QCOMPARE(portal.bound_props.value(0).value(u"description"_s).toString(), u"Chimewick II 창 보이기"_s);
        QCOMPARE(portal.bound_props.value(0).value(u"preferred_trigger"_s).toString(), u"F9"_s);

        // Only our session's "show" counts.
        portal.activate(portal.session + u"x"_s, u"show"_s);
        // Our session, but a shortcut id that is not ours.
        portal.activate(portal.session, u"other"_s);
        portal.activate(portal.session, u"show"_s);
        QTRY_COMPARE(activated.size(), 1);
        // The wait gives any further activation time to arrive before the count is checked again.
        QTest::qWait(100);
        QCOMPARE(activated.size(), 1);
    }

    void no_preferred_key_lets_the_desktop_ask() {
        FakePortal portal;
        QVERIFY(portal.start());
        cw::PortalShortcut shortcut;
        QSignalSpy bound(&shortcut, &cw::PortalShortcut::bound);
        shortcut.bind(u"Show"_s, QString());
        QTRY_COMPARE(bound.size(), 1);
        // With an empty preferred key, the property is left out entirely, so the desktop chooses.
        QVERIFY(!portal.bound_props.value(0).contains(u"preferred_trigger"_s));
    }

    void unavailable_data() {
        QTest::addColumn<bool>("portal_there");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("no portal on the bus") << false << false;
        QTest::newRow("the user declines the key") << true << true;
    }
    void unavailable() {
        QFETCH(bool, portal_there);
        QFETCH(bool, refuse);
        FakePortal portal;
        portal.refuse_binding = refuse;
        // Without start, nobody owns the portal's name on the bus.
        if (portal_there)
            QVERIFY(portal.start());
        cw::PortalShortcut shortcut;
        QSignalSpy bound(&shortcut, &cw::PortalShortcut::bound);
        QSignalSpy unavailable(&shortcut, &cw::PortalShortcut::unavailable);
        shortcut.bind(u"Show"_s, u"F9"_s);
        QTRY_COMPARE(unavailable.size(), 1);
        QCOMPARE(bound.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPortalShortcut)
#include "test_portal_shortcut.moc"
