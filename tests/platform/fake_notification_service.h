#pragma once

// A notification service of our own on the session bus, standing in for the desktop's: it keeps
// every call and can send the signals a real one sends.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace cwtest {

class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString app_name;
        uint replaces_id;
        QString app_icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Call> notified;
    QList<uint> closed;
    int capability_queries = 0;
    int pings = 0;
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions"), QStringLiteral("body-markup")};

    // Its own connection, as a separate process would have.
    bool start() {
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notifications")));
        return m_bus->isConnected() &&
               m_bus->registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                     QDBusConnection::ExportAllSlots) &&
               m_bus->registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~FakeNotificationService() override {
        if (m_bus) {
            m_bus->unregisterService(QStringLiteral("org.freedesktop.Notifications"));
            m_bus->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
            m_bus.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
        }
    }

    void invoke_action(uint id, const QString& key) {
        QDBusMessage s = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                    QStringLiteral("org.freedesktop.Notifications"),
                                                    QStringLiteral("ActionInvoked"));
        s << id << key;
        m_bus->send(s);
    }
    void close_notice(uint id) {
        QDBusMessage s = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                    QStringLiteral("org.freedesktop.Notifications"),
                                                    QStringLiteral("NotificationClosed"));
        s << id << uint(2);
        m_bus->send(s);
    }

public Q_SLOTS:
    QStringList GetCapabilities() {
        ++capability_queries;
        return capabilities;
    }
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int) {
        notified.append(Call{app_name, replaces_id, app_icon, summary, body, actions, hints});
        return replaces_id != 0 ? replaces_id : uint(100 + notified.size());
    }
    void CloseNotification(uint id) { closed.append(id); }
    // Not part of the interface: a caller's calls arrive in order, so once a ping arrives every
    // call sent before it has arrived too.
    void Ping() { ++pings; }

private:
    std::unique_ptr<QDBusConnection> m_bus;
};

// Sends a ping on `bus`; once the service counts it, every call sent before it has arrived.
inline QDBusPendingCall ping(const QDBusConnection& bus) {
    return bus.asyncCall(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Ping")));
}

} // namespace cwtest
