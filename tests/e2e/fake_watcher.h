#pragma once

// A StatusNotifierWatcher with a host, as a desktop panel provides it, on the test's private
// session bus: publish() puts it on the bus under a connection of its own, and activate() clicks
// the item that the program registered with it, as the panel does on a tray click.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QObject>
#include <QStringList>
#include <QTest>

inline const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ host_registered)
    Q_PROPERTY(int ProtocolVersion READ protocol_version)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    QStringList registered; // "service" as given
    QString registered_by;  // the caller's bus name
    bool host_registered() const { return true; }
    int protocol_version() const { return 0; }
    QStringList items() const { return registered; }

    ~FakeWatcher() override { withdraw(); }

    bool publish() {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection_name());
        m_published = bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
                      bus.registerService(kWatcher);
        return m_published;
    }
    void withdraw() {
        if (!m_published)
            return;
        QDBusConnection bus(connection_name());
        bus.unregisterService(kWatcher);
        bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        QDBusConnection::disconnectFromBus(connection_name());
        m_published = false;
    }

    // The newest registered item, as service and object path.
    std::pair<QString, QString> item() const {
        QString service = registered.value(registered.size() - 1);
        QString path = QStringLiteral("/StatusNotifierItem");
        if (service.startsWith(u'/')) { // a path alone: the caller's own name serves it
            path = service;
            service = registered_by;
        }
        return {service, path};
    }

    // A click on the item: empty when the item took it, else why not.
    QString activate() const {
        const auto [service, path] = item();
        if (service.isEmpty())
            return QStringLiteral("no item registered");
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.kde.StatusNotifierItem"),
                                                        QStringLiteral("Activate"));
        m << 0 << 0;
        // The watcher itself must keep answering meanwhile (the item may ask it), as a panel's does.
        QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(m, 10000);
        while (!call.isFinished())
            QTest::qWait(5);
        return call.isError() ? call.error().name() + u' ' + call.error().message() : QString();
    }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& msg) {
        registered.append(service);
        registered_by = msg.service();
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    QString connection_name() const {
        return QStringLiteral("watcher-%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
    }
    bool m_published = false;
};
