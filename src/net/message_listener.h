#pragma once

#include "net/guarded_server.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <deque>
#include <utility>

namespace cw {

class MessageConnection;

// TCP listener for message connections: one message text per connection, ended by a NUL byte,
// by the peer closing, or by the receive buffer (8688 bytes) filling up.
// A burst from many peers is spread over several turns of the event loop: each turn accepts a
// bounded number of connections and hands on the messages that fit in its time budget; the rest
// wait, in the order their connections ended, for the next turns.
class MessageListener : public QObject {
    Q_OBJECT
public:
    explicit MessageListener(QObject* parent = nullptr);

    // False with the reason when the port cannot be bound.
    bool listen(const QHostAddress& address, quint16 port, QString* error);
    // The same on the secure link: TLS connections whose messages carry the peer's key code.
    bool listen_secure(const QHostAddress& address, quint16 port, const QSslConfiguration& config, QString* error);
    void close();
    bool isListening() const { return m_server.isListening(); }
    bool isListeningSecure() const { return m_secure.isListening(); }

    // A connection that sends nothing for this long is closed (what it sent counts).
    void set_idle_timeout_ms(int ms) { m_idle_ms = ms; }
    // However busy, a connection is closed this long after it was accepted (what it sent counts).
    void set_deadline_ms(int ms) { m_deadline_ms = ms; }
    // A TLS handshake that takes longer is given up.
    void set_handshake_timeout_ms(int ms) { m_handshake_ms = ms; }

    // Connections the system keeps waiting for us; a peer beyond them retries its connect only
    // after a second or more.
    static constexpr int kBacklog = 1024;
    // The most connections taken on in one turn, and the time one turn may spend handing on
    // messages (at least one is handed on per turn).
    static constexpr int kAcceptsPerTurn = 16;
    static constexpr int kTurnBudgetMs = 4;
    // While more message bytes than this wait to be handed on, no connection is taken on (the
    // senders wait in the system's queue, nothing is lost); below half of it taking resumes.
    static constexpr qsizetype kMaxWaitingBytes = 4 << 20;
    // Connections open at once from one peer address and from all peers.
    static constexpr int kPerPeer = 32;
    static constexpr int kTotal = 512;

    const GuardedServer& server() const { return m_server; }
    const GuardedServer& secure_server() const { return m_secure; }
    // Bytes of complete messages not handed on yet.
    qsizetype waiting_bytes() const { return m_ready_bytes; }

Q_SIGNALS:
    // The bytes of one message (before the first NUL, never empty), the peer's IPv4 address, and
    // the key code of the peer's certificate (empty: it came in clear).
    void message(const QByteArray& bytes, const QString& peer, const QString& code);

private:
    friend class MessageConnection;
    void accept_pending();
    void take_pending();
    void take_secure();
    void message_complete(const QByteArray& bytes, const QString& peer, const QString& code);
    void deliver();
    void next_turn();
    struct Ready {
        QByteArray bytes;
        QString peer;
        QString code;
    };
    Ready take_ready();

    GuardedServer m_server{kPerPeer, kTotal};
    GuardedServer m_secure{kPerPeer, kTotal};
    int m_handshake_ms = 10000;
    int m_idle_ms = 30000;
    int m_deadline_ms = 60000;
    bool m_take_posted = false;
    std::deque<Ready> m_ready; // complete, not yet handed on
    qsizetype m_ready_bytes = 0;
    bool m_turn_open = false; // a delivery happened since the last turn began
    QElapsedTimer m_turn;
};

// Dotted IPv4 form of a peer address, also for IPv4-mapped IPv6 addresses.
QString ipv4_text(const QHostAddress& address);

} // namespace cw
