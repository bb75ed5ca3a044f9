#include "net/guarded_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cw {
namespace {

int open_reserve() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// The peer's IPv4 address in host order (also from an IPv4-mapped IPv6 address); 0 when unknown,
// which then shares one cap.
quint32 peer_of(int fd) {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0)
        return 0;
    if (ss.ss_family == AF_INET)
        return ntohl(reinterpret_cast<const sockaddr_in*>(&ss)->sin_addr.s_addr);
    if (ss.ss_family == AF_INET6) {
        const auto* a6 = reinterpret_cast<const sockaddr_in6*>(&ss);
        if (IN6_IS_ADDR_V4MAPPED(&a6->sin6_addr)) {
            quint32 v4;
            std::memcpy(&v4, a6->sin6_addr.s6_addr + 12, 4);
            return ntohl(v4);
        }
    }
    return 0;
}

} // namespace

GuardedServer::GuardedServer(int per_peer, int total, QObject* parent)
    : QTcpServer(parent), m_per_peer_cap(per_peer), m_total_cap(total), m_reserve(open_reserve()) {
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &GuardedServer::apply);
    connect(this, &QTcpServer::acceptError, this, &GuardedServer::accept_failed);
}

GuardedServer::~GuardedServer() {
    // Connections not taken yet go with the base class, when this part of us is gone.
    for (QTcpSocket* s : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
        disconnect(s, nullptr, this, nullptr);
    if (m_reserve >= 0)
        ::close(m_reserve);
}

void GuardedServer::set_pending_limit(int n) {
    m_pending_limit = n;
    apply();
}

void GuardedServer::set_held(bool held) {
    if (held == m_held)
        return;
    m_held = held;
    apply();
}

QTcpSocket* GuardedServer::nextPendingConnection() {
    QTcpSocket* s = QTcpServer::nextPendingConnection();
    apply();
    return s;
}

// A peer at its cap may make room by giving up its oldest connection (the owner ends it, what it
// sent counting): a peer that sends without waiting for each connection to end loses nothing,
// and one that holds idle connections only shortens its own.
bool GuardedServer::make_room(quint32 peer, int mine) {
    if (!m_give_up || mine >= 2 * m_per_peer_cap)
        return false;
    QList<QTcpSocket*>& oldest_first = m_sockets[peer];
    for (qsizetype i = 0; i < oldest_first.size(); ++i) {
        QTcpSocket* s = oldest_first[i];
        if (m_give_up(s)) {
            oldest_first.removeAt(i);
            ++m_given_up;
            return true;
        }
    }
    return false;
}

void GuardedServer::incomingConnection(qintptr fd) {
    m_retry_ms = 0;
    const quint32 peer = peer_of(int(fd));
    const int mine = m_per_peer.value(peer);
    // The server may take several in one go before a pause takes effect: the caps are kept here.
    if (m_open >= m_total_cap || (mine >= m_per_peer_cap && !make_room(peer, mine))) {
        ::close(int(fd));
        ++m_refused;
        return;
    }
    QTcpSocket* socket = m_make ? m_make(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
        ::close(int(fd));
        delete socket;
        return;
    }
    ++m_per_peer[peer];
    m_sockets[peer].append(socket);
    ++m_open;
    // The connection counts until its socket goes, whoever owns it by then.
    connect(socket, &QObject::destroyed, this, [this, peer, socket] {
        --m_open;
        auto it = m_per_peer.find(peer);
        if (it != m_per_peer.end() && --*it <= 0) {
            m_per_peer.erase(it);
            m_sockets.remove(peer);
        } else {
            m_sockets[peer].removeOne(socket);
        }
        apply();
    });
    addPendingConnection(socket);
    apply();
}

// The server has paused itself; it would stay paused for good.
void GuardedServer::accept_failed(QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::SocketResourceError)
        shed_one();
    m_retry_ms = m_retry_ms == 0 ? kFirstRetryMs : std::min(2 * m_retry_ms, kLongestRetryMs);
    m_retry.start(m_retry_ms);
}

// Without a free descriptor the waiting connections would sit in the system's queue, and peers
// would wait on them without end; one of them is taken and closed so that its peer hears of it.
void GuardedServer::shed_one() {
    if (m_reserve >= 0) {
        ::close(m_reserve);
        m_reserve = -1;
    }
    const int fd = ::accept4(int(socketDescriptor()), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        ++m_shed;
    }
    m_reserve = open_reserve();
}

// QTcpServer takes every waiting connection in one go until its pending list is full, and taking
// one from that list starts it again; a pending limit of 0 is the one hold it keeps to.
void GuardedServer::apply() {
    const bool hold = m_held || m_retry.isActive() || m_open >= m_total_cap;
    setMaxPendingConnections(hold ? 0 : m_pending_limit);
    if (!hold && isListening())
        resumeAccepting(); // after an accept error the server has paused itself
}

} // namespace cw
