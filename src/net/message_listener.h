#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace cw {

// TCP listener for message connections: one message text per connection, ended by a NUL byte,
// by the peer closing, or by the receive buffer (8688 bytes) filling up.
class MessageListener : public QObject {
    Q_OBJECT
public:
    explicit MessageListener(QObject* parent = nullptr);

    // False with the reason when the port cannot be bound.
    bool listen(const QHostAddress& address, quint16 port, QString* error);
    void close();
    bool isListening() const { return m_server.isListening(); }

    // A connection that sends nothing for this long is closed (what it sent counts).
    void set_idle_timeout_ms(int ms) { m_idle_ms = ms; }
    // However busy, a connection is closed this long after it was accepted (what it sent counts).
    void set_deadline_ms(int ms) { m_deadline_ms = ms; }

Q_SIGNALS:
    // The bytes of one message (before the first NUL, never empty) and the peer's IPv4 address.
    void message(const QByteArray& bytes, const QString& peer);

private:
    void accept_pending();
    QTcpServer m_server;
    int m_idle_ms = 30000;
    int m_deadline_ms = 60000;
};

// Dotted IPv4 form of a peer address, also for IPv4-mapped IPv6 addresses.
QString ipv4_text(const QHostAddress& address);

} // namespace cw
