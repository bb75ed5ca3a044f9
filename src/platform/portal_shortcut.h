#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusMessage;

namespace cw {

// A global shortcut through the desktop portal (org.freedesktop.portal.GlobalShortcuts), the way
// a Wayland desktop lets a program have a key of its own. The desktop asks the user to confirm
// and may give another key than the one preferred; the portal reports activations of the key,
// whatever it ends up being.
class PortalShortcut : public QObject {
    Q_OBJECT
public:
    explicit PortalShortcut(QObject* parent = nullptr); // the session bus
    PortalShortcut(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PortalShortcut() override;

    // Opens a session and binds one shortcut; emits bound() or unavailable() once.
    // preferred_trigger is in the portal's notation ("CTRL+SHIFT+space", "F9").
    void bind(const QString& description, const QString& preferred_trigger);

    // The shortcut the portal uses for the window.
    static constexpr auto kShortcutId = "show";

Q_SIGNALS:
    void bound(const QString& trigger); // the key the desktop assigned, as it describes it
    void unavailable(const QString& why);
    void activated();

private Q_SLOTS:
    void on_session_created(uint response, const QVariantMap& results);
    void on_shortcuts_bound(uint response, const QVariantMap& results);
    void on_activated(const QDBusMessage& message);

private:
    QString request_path(const QString& token) const;
    bool call_with_request(const QString& method, const QList<QVariant>& args, const QString& token, const char* slot);
    void fail(const QString& why);

    QDBusConnection m_bus;
    QString m_session;
    QString m_description;
    QString m_trigger;
    QString m_waiting_path; // the request whose Response is awaited
    bool m_done = false;
};

} // namespace cw
