/*
 * Sends desktop notifications over D-Bus to the freedesktop notification service and follows its
 * signals. The first notify asks the service once whether it reads bodies as markup, parking the
 * message in m_pending until the answer comes. Later calls send at once, escaping the body when
 * markup is on so that it shows as plain text. Each Notify passes the id of the notice last shown,
 * and the ActionInvoked and NotificationClosed signals are matched against that id.
 */
#include "platform/notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace cw {

namespace {
const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;

// Text from the network: control characters other than line breaks become blanks, so nothing
// can break the notice's layout, and an over-long text is cut.
QString clean(const QString& text, int max) {
    QString s;
    s.reserve(text.size());
    for (const QChar c : text)
        s.append(c.category() == QChar::Other_Control && c != u'\n' ? u' ' : c);
    s = s.trimmed();
    // E.g. with max 100, a 150-character text keeps 99 characters plus the ellipsis, exactly 100.
    if (s.size() > max)
        s = s.left(max - 1) + QChar(0x2026);
    return s;
}
} // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : DesktopNotifier(QDBusConnection::sessionBus(), parent) {}

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus) {
    if (!m_bus.isConnected())
        return;
    // The subscriptions are made only on a connected bus and removed in the destructor with the
    // same arguments.
    m_bus.connect(kService, kPath, kInterface, u"ActionInvoked"_s, this, SLOT(on_action_invoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, u"NotificationClosed"_s, this, SLOT(on_closed(uint, uint)));
}

DesktopNotifier::~DesktopNotifier() {
    if (!m_bus.isConnected())
        return;
    m_bus.disconnect(kService, kPath, kInterface, u"ActionInvoked"_s, this, SLOT(on_action_invoked(uint, QString)));
    m_bus.disconnect(kService, kPath, kInterface, u"NotificationClosed"_s, this, SLOT(on_closed(uint, uint)));
}

void DesktopNotifier::notify(const QString& summary, const QString& body) {
    if (!m_bus.isConnected()) {
        Q_EMIT unavailable(u"no session bus"_s);
        return;
    }
    // The summary's line breaks are flattened too, while the body keeps its own; the limits are
    // 100 and kMaxBody characters.
    const Pending p{clean(summary, 100).replace(u'\n', u' '), clean(body, kMaxBody)};
    if (m_markup) {
        send(p);
        return;
    }
    // Whether the body is read as markup decides how it must be written: ask once, then send.
    m_pending = p;
    // A newer message arriving while the question is out replaces the parked one, so only the
    // latest is sent.
    ask_capabilities();
}

void DesktopNotifier::ask_capabilities() {
    // A second notify during the question only updates m_pending.
    if (m_asking)
        return;
    m_asking = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"GetCapabilities"_s);
    auto* w = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        m_asking = false;
        const QDBusPendingReply<QStringList> reply = *done;
        if (reply.isError()) {
            // On failure the parked message is dropped and m_markup stays unset, so the next
            // notify asks again.
            m_pending.reset();
            Q_EMIT unavailable(reply.error().message());
            return;
        }
        m_markup = reply.value().contains(u"body-markup"_s);
        if (m_pending) {
            const Pending p = *m_pending;
            m_pending.reset();
            send(p);
        }
    });
}

void DesktopNotifier::send(const Pending& p) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Notify"_s);
    QVariantMap hints;
    hints.insert(u"desktop-entry"_s, u"chimewick"_s);
    hints.insert(u"category"_s, u"im.received"_s);
    // Passing m_id as the id to replace makes the service swap the showing notice in place, while
    // 0 asks for a new one; the "default" action is the click on the notice itself, and -1 leaves
    // the timeout to the service.
    call << u"Chimewick II"_s << m_id << u"chimewick"_s << p.summary << (*m_markup ? p.body.toHtmlEscaped() : p.body)
         << QStringList{u"default"_s, u"Open"_s} << hints << int(-1);
    auto* w = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isError()) {
            Q_EMIT unavailable(reply.error().message());
            return;
        }
        // This id is the one the next notify replaces, withdraw closes and the slots match.
        m_id = reply.value();
        Q_EMIT shown(m_id);
    });
}

void DesktopNotifier::withdraw() {
    if (!m_bus.isConnected() || m_id == 0)
        return;
    // The reply is not awaited; the id is cleared at once, so the next notice starts a new one.
    m_bus.asyncCall(QDBusMessage::createMethodCall(kService, kPath, kInterface, u"CloseNotification"_s) << m_id);
    m_id = 0;
}

void DesktopNotifier::on_action_invoked(uint id, const QString& action_key) {
    // Id 0 never matches, since m_id is 0 exactly when no notice is tracked.
    if (id != 0 && id == m_id && action_key == u"default")
        Q_EMIT activated();
}

void DesktopNotifier::on_closed(uint id, uint) {
    // Whatever the reason, a closed notice is forgotten, so the next notify creates a new one.
    if (id == m_id)
        m_id = 0;
}

} // namespace cw
