/*
 * Binds a global shortcut through the desktop portal's GlobalShortcuts interface on D-Bus and
 * reports when it fires. bind first reads the interface's version property, then creates a session
 * and binds one shortcut in it. Each portal call answers through a Response signal on a request
 * object, which call_with_request subscribes to before calling and which the answering slot
 * unsubscribes from. fail emits unavailable at most once and never after bound; Activated signals
 * are filtered down to this session and shortcut id.
 */
#include "platform/portal_shortcut.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

// One entry of the portal's shortcut list, a(sa{sv}): an id and its properties.
struct PortalShortcutEntry {
    QString id;
    QVariantMap properties;
};
// The metatype lets entries and lists of them travel inside QVariant, both as the BindShortcuts
// argument and when read back from results.
Q_DECLARE_METATYPE(PortalShortcutEntry)

QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcutEntry& e) {
    // The entry is written and read as a D-Bus struct of a string and a string-keyed variant map,
    // the (sa{sv}) layout.
    arg.beginStructure();
    arg << e.id << e.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcutEntry& e) {
    arg.beginStructure();
    arg >> e.id >> e.properties;
    arg.endStructure();
    return arg;
}

namespace cw {
namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;
const QString kRequest = u"org.freedesktop.portal.Request"_s;

QString new_token() {
    // A fixed prefix plus a random 32-bit number in hex: only letters, digits and underscores, as
    // an object path element needs, and unlikely to repeat between requests.
    return u"chimewick_"_s + QString::number(QRandomGenerator::global()->generate(), 16);
}

} // namespace

PortalShortcut::PortalShortcut(QObject* parent) : PortalShortcut(QDBusConnection::sessionBus(), parent) {}

PortalShortcut::PortalShortcut(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus) {
    // QDBusArgument can marshal the entry and its list only after these registrations.
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
}

PortalShortcut::~PortalShortcut() {
    if (!m_session.isEmpty() && m_bus.isConnected()) {
        // NoBlock sends Close without waiting, so the destructor never stalls on the bus.
        m_bus.call(QDBusMessage::createMethodCall(kService, m_session, u"org.freedesktop.portal.Session"_s, u"Close"_s),
                   QDBus::NoBlock);
    }
}

void PortalShortcut::bind(const QString& description, const QString& preferred_trigger) {
    // Description and trigger are kept for on_session_created, which sends them once a session
    // exists.
    m_description = description;
    m_trigger = preferred_trigger;
    if (!m_bus.isConnected()) {
        fail(u"no session bus"_s);
        return;
    }
    // The interface's version says whether the portal (and a backend of the desktop) offers it.
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << kInterface << u"version"_s;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // Any error, such as an unknown property or no portal at all, counts as a missing
        // interface; the version value itself is not checked.
        if (w->isError()) {
            fail(u"the desktop portal offers no global shortcuts"_s);
            return;
        }
        // Activated is subscribed before a session exists; on_activated ignores signals until
        // m_session is set.
        m_bus.connect(kService, kPath, kInterface, u"Activated"_s, this, SLOT(on_activated(QDBusMessage)));
        const QString token = new_token();
        // Two distinct tokens: one names the request object for the reply, the other the session.
        const QVariantMap options{{u"handle_token"_s, token}, {u"session_handle_token"_s, new_token()}};
        call_with_request(u"CreateSession"_s, {options}, token, SLOT(on_session_created(uint, QVariantMap)));
    });
}

// The portal answers a request by a Response signal on an object named from our bus name and the
// token; listening there before the call leaves no window for the answer to be missed.
QString PortalShortcut::request_path(const QString& token) const {
    // baseService is the unique name such as ":1.42"; dropping the colon and turning dots into
    // underscores gives "1_42", so the path ends in /request/1_42/ and the token.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return u"/org/freedesktop/portal/desktop/request/"_s + sender + u'/' + token;
}

bool PortalShortcut::call_with_request(const QString& method, const QList<QVariant>& args, const QString& token,
                                       const char* slot) {
    m_waiting_path = request_path(token);
    // slot is a SLOT string, and the response slot disconnects with that same string.
    m_bus.connect(kService, m_waiting_path, kRequest, u"Response"_s, this, slot);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(args);
    // The 25000 ms bound only covers the method's own reply; the Response signal may come later.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 25000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, slot, method](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            fail(method + u": "_s + reply.error().message());
            return;
        }
        // Older portals name the request object themselves.
        const QString path = reply.value().path();
        // An empty path or the expected one keeps the existing subscription; any other moves the
        // listener to the path the portal named.
        if (!path.isEmpty() && path != m_waiting_path) {
            m_bus.disconnect(kService, m_waiting_path, kRequest, u"Response"_s, this, slot);
            m_waiting_path = path;
            m_bus.connect(kService, path, kRequest, u"Response"_s, this, slot);
        }
    });
    return true;
}

void PortalShortcut::on_session_created(uint response, const QVariantMap& results) {
    // Each response slot drops its own subscription first, so later signals on that path reach no
    // slot.
    m_bus.disconnect(kService, m_waiting_path, kRequest, u"Response"_s, this,
                     SLOT(on_session_created(uint, QVariantMap)));
    m_session = results.value(u"session_handle"_s).toString();
    // A nonzero response or a missing session handle ends the attempt with no session kept.
    if (response != 0 || m_session.isEmpty()) {
        m_session.clear();
        fail(u"the desktop refused a shortcut session"_s);
        return;
    }
    QVariantMap properties{{u"description"_s, m_description}};
    if (!m_trigger.isEmpty())
        properties.insert(u"preferred_trigger"_s, m_trigger);
    // A single shortcut under kShortcutId, with a preferred trigger only when bind was given one.
    const QList<PortalShortcutEntry> shortcuts{{QString::fromLatin1(kShortcutId), properties}};
    const QString token = new_token();
    // The arguments are the session's object path, the shortcut list, an empty parent window
    // identifier and options carrying the token.
    call_with_request(u"BindShortcuts"_s,
                      {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString(),
                       QVariantMap{{u"handle_token"_s, token}}},
                      token, SLOT(on_shortcuts_bound(uint, QVariantMap)));
}

void PortalShortcut::on_shortcuts_bound(uint response, const QVariantMap& results) {
    m_bus.disconnect(kService, m_waiting_path, kRequest, u"Response"_s, this,
                     SLOT(on_shortcuts_bound(uint, QVariantMap)));
    if (response != 0) {
        fail(u"the shortcut was not confirmed"_s);
        return;
    }
    QString trigger;
    QList<PortalShortcutEntry> bound;
    const QVariant v = results.value(u"shortcuts"_s);
    // The list arrives as a QDBusArgument read with the operator above; if it cannot convert,
    // bound still fires, with an empty trigger.
    if (v.canConvert<QDBusArgument>())
        v.value<QDBusArgument>() >> bound;
    // trigger_description is the desktop's own wording for the assigned key; the last entry with
    // this id wins.
    for (const PortalShortcutEntry& e : bound)
        if (e.id == QLatin1StringView(kShortcutId))
            trigger = e.properties.value(u"trigger_description"_s).toString();
    // After this, fail does nothing.
    m_done = true;
    Q_EMIT this->bound(trigger);
}

void PortalShortcut::on_activated(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    // Activated carries the session handle, then the shortcut id; short messages and signals
    // before a session exists are ignored.
    if (args.size() < 2 || m_session.isEmpty())
        return;
    if (args.at(0).value<QDBusObjectPath>().path() == m_session &&
        args.at(1).toString() == QLatin1StringView(kShortcutId))
        Q_EMIT activated();
}

void PortalShortcut::fail(const QString& why) {
    if (m_done)
        return;
    m_done = true;
    Q_EMIT unavailable(why);
}

} // namespace cw
