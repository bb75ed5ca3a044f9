#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>

class QDBusPendingCallWatcher;

namespace cw {

// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Where no bus or no service is there, a
// notice simply does not appear: the caller needs no check of its own.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject* parent = nullptr); // the session bus
    DesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);
    ~DesktopNotifier() override;

    // Shows summary and body as plain text (never read as markup). The notice still showing from
    // an earlier call is replaced, so a burst of messages leaves one notice, the newest.
    void notify(const QString& summary, const QString& body);
    // Takes the notice down, if one is showing.
    void withdraw();

    // The longest body shown; longer text is cut with an ellipsis.
    static constexpr int kMaxBody = 400;

Q_SIGNALS:
    void activated();                     // the user clicked the notice
    void shown(uint id);                  // the service took it
    void unavailable(const QString& why); // no bus, no service, or the service refused

private Q_SLOTS:
    void on_action_invoked(uint id, const QString& action_key);
    void on_closed(uint id, uint reason);

private:
    struct Pending {
        QString summary;
        QString body;
    };
    void ask_capabilities();
    void send(const Pending& p);

    QDBusConnection m_bus;
    uint m_id = 0;                // the notice showing now, 0 when none
    std::optional<bool> m_markup; // the service reads the body as markup
    bool m_asking = false;
    std::optional<Pending> m_pending; // waits for the capabilities
};

} // namespace cw
