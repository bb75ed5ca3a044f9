#pragma once

// systemd-timedated standing in on the (private) session bus: it reports the NTP properties it is
// given and answers SetTime as told, keeping every call. It never touches the clock.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <memory>

namespace cwtest {

class FakeTimedated : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.timedate1")
    Q_PROPERTY(bool NTP MEMBER ntp)
    Q_PROPERTY(bool NTPSynchronized MEMBER ntp_synchronized)
public:
    struct Call {
        qlonglong usec_utc;
        bool relative;
        bool interactive;
        bool interactive_flag; // the message's ALLOW_INTERACTIVE_AUTHORIZATION flag
    };
    bool ntp = false;
    bool ntp_synchronized = false;
    // SetTime answers with this error when set, else with success.
    QString error_name;
    QString error_text;
    QList<Call> calls;

    bool start() {
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-timedated")));
        return m_bus->isConnected() &&
               m_bus->registerObject(QStringLiteral("/org/freedesktop/timedate1"), this,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
               m_bus->registerService(QStringLiteral("org.freedesktop.timedate1"));
    }
    ~FakeTimedated() override {
        if (m_bus) {
            m_bus->unregisterService(QStringLiteral("org.freedesktop.timedate1"));
            m_bus->unregisterObject(QStringLiteral("/org/freedesktop/timedate1"));
            m_bus.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-timedated"));
        }
    }

public Q_SLOTS:
    void SetTime(qlonglong usec_utc, bool relative, bool interactive, const QDBusMessage& message) {
        calls.append(Call{usec_utc, relative, interactive, message.isInteractiveAuthorizationAllowed()});
        if (!error_name.isEmpty()) {
            message.setDelayedReply(true);
            m_bus->send(message.createErrorReply(error_name, error_text));
        }
    }

private:
    std::unique_ptr<QDBusConnection> m_bus;
};

} // namespace cwtest
