#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTimer>
#include <functional>

namespace cw {

// A TCP server that peers cannot stop for good. When the process runs out of descriptors it takes
// one waiting connection with a reserve descriptor and closes it (so the queue moves), then tries
// again after a growing pause; a peer address holds at most per_peer connections and all peers
// at most total. Beyond the total it stops accepting and the system's queue holds the rest; a
// peer beyond its own cap gives up its oldest connection (see set_give_up) or is closed at once.
class GuardedServer : public QTcpServer {
    Q_OBJECT
public:
    GuardedServer(int per_peer, int total, QObject* parent = nullptr);
    ~GuardedServer() override;

    // How many accepted connections may wait to be taken (instead of setMaxPendingConnections(),
    // which this class uses to hold accepting).
    void set_pending_limit(int n);
    // Also lets accepting go on when nothing holds it.
    QTcpSocket* nextPendingConnection() override;

    // Holds accepting (the system's queue keeps the peers waiting) until released, for a user
    // that has too much on its hands.
    void set_held(bool held);
    bool held() const { return m_held; }

    int open_connections() const { return m_open; }
    // Asked, when a peer is at its cap, to end that peer's oldest connection (true) so that the
    // new one can be taken; returns false for one it cannot end now. Without it, or when the
    // peer already holds twice its cap, the new connection is closed at once.
    void set_give_up(std::function<bool(QTcpSocket*)> give_up) { m_give_up = std::move(give_up); }
    // Makes the socket of each accepted connection (a TLS one for the secure link); plain by default.
    void set_socket_factory(std::function<QTcpSocket*(QObject*)> make) { m_make = std::move(make); }

    // Connections closed at once because their peer or all peers were at the cap.
    int refused() const { return m_refused; }
    // Oldest connections ended to make room for their peer's new one.
    int given_up() const { return m_given_up; }
    // Connections taken and closed because the process had no descriptor left.
    int shed() const { return m_shed; }

    // The first and the longest pause after an accept error.
    static constexpr int kFirstRetryMs = 50;
    static constexpr int kLongestRetryMs = 2000;

protected:
    void incomingConnection(qintptr fd) override;

private:
    void accept_failed(QAbstractSocket::SocketError error);
    void shed_one();
    bool make_room(quint32 peer, int mine);
    void apply();

    int m_pending_limit = 30;
    bool m_held = false;

    const int m_per_peer_cap;
    const int m_total_cap;
    QHash<quint32, int> m_per_peer;               // IPv4 address -> open connections
    QHash<quint32, QList<QTcpSocket*>> m_sockets; // the ones not given up yet, oldest first
    std::function<bool(QTcpSocket*)> m_give_up;
    std::function<QTcpSocket*(QObject*)> m_make;
    int m_given_up = 0;
    int m_open = 0;
    int m_refused = 0;
    int m_shed = 0;
    int m_reserve = -1; // an open /dev/null, given up to take a connection when descriptors run out
    int m_retry_ms = 0;
    QTimer m_retry;
};

} // namespace cw
