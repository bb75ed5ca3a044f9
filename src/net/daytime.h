#pragma once

#include "clock.h"

#include <QDateTime>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <optional>

namespace cw {

// The Daytime answer (NIST form "JJJJJ YY-MM-DD HH:MM:SS ...") as a UTC time: field 2 is the date
// with "20" put before it, field 3 the time of day. nullopt when they do not convert.
std::optional<QDateTime> parse_daytime_answer(const QString& answer);

struct TimeServer {
    const char* shown; // text of the list entry
    const char* host;  // what is contacted
};
// The three entries of the time server list: the first is contacted by its name, the other two
// by fixed addresses.
const std::array<TimeServer, 3>& time_servers();

inline constexpr int kDaytimeConnectTimeoutMs = 5000;
inline constexpr int kDaytimeReadTimeoutMs = 5000;

// Asks a Daytime server (RFC 867) for the time and sets the clock from it.
class TimeSync : public QObject {
    Q_OBJECT
public:
    explicit TimeSync(ClockSetter* setter, QObject* parent = nullptr);

    // Starts a request; false while one is running. finished() always comes later, from the
    // event loop, even when the connection fails inside the connect call (no route).
    bool sync(const QString& host, quint16 port = 13);
    // The same for an entry of time_servers().
    bool sync_entry(int index);

Q_SIGNALS:
    // ok: the clock was set. text: the message for the user.
    void finished(bool ok, const QString& text);

private:
    void answer_complete();
    void fail(const QString& reason);
    void end(bool ok, const QString& text);
    ClockSetter* m_setter;
    QTcpSocket* m_socket = nullptr;
    QTimer m_timer;
    QByteArray m_answer;
    bool m_busy = false;
    bool m_connecting = false; // inside connectToHost()
};

// "yyyy-mm-dd AM/PM hh:nn:ss" (12-hour clock): how the computer's time is shown after a sync.
QString sync_time_text(const QDateTime& local);

} // namespace cw
