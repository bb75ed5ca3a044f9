#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTimer>

namespace cw {

// A TCP server that peers cannot stop for good. When the process runs out of descriptors it takes
// one waiting connection with a reserve descriptor and closes it (so the queue moves), then tries
// again after a growing pause; a peer address holds at most per_peer connections and all peers
// at most total. Beyond the total it stops accepting and the system's queue holds the rest; a
// peer beyond its own cap is closed at once.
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

    int open_connections() const { return m_open; }
    // Connections closed at once because their peer or all peers were at the cap.
    int refused() const { return m_refused; }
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
    void apply();

    int m_pending_limit = 30;

    const int m_per_peer_cap;
    const int m_total_cap;
    QHash<quint32, int> m_per_peer; // IPv4 address -> open connections
    int m_open = 0;
    int m_refused = 0;
    int m_shed = 0;
    int m_reserve = -1; // an open /dev/null, given up to take a connection when descriptors run out
    int m_retry_ms = 0;
    QTimer m_retry;
};

} // namespace cw
