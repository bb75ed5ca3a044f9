#include "net/message_listener.h"

#include "messaging/message_framing.h"
#include "messaging/sending.h"
#include "net/secure_link.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace cw {

namespace {
constexpr qint64 kTurnBudgetNs = qint64(MessageListener::kTurnBudgetMs) * 1000 * 1000;
} // namespace

QString ipv4_text(const QHostAddress& address) {
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

// One message connection: collects bytes until the message is complete, then reports it once.
class MessageConnection : public QObject {
public:
    MessageConnection(QTcpSocket* socket, int idle_ms, int deadline_ms, MessageListener* listener, QString code = {})
        : QObject(listener), m_socket(socket), m_listener(listener), m_code(std::move(code)) {
        socket->setParent(this);
        socket->setReadBufferSize(kMessageBuffer);
        m_peer = ipv4_text(socket->peerAddress());
        m_idle.setSingleShot(true);
        m_idle.setInterval(idle_ms);
        connect(&m_idle, &QTimer::timeout, this, [this] { finish(); });
        // Each byte restarts the idle timer; this one bounds how long a trickling peer holds us.
        QTimer::singleShot(deadline_ms, this, [this] { finish(); });
        connect(socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { finish(); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this] { finish(); });
        m_idle.start();
        read();
    }

    // Ends the connection; what it sent, also together with the close, counts.
    void finish() {
        if (m_done)
            return;
        // Bytes that arrived together with the close are still part of the message.
        if (!m_framer.complete() &&
            (m_socket->state() == QAbstractSocket::ConnectedState || m_socket->bytesAvailable() > 0))
            m_framer.feed(m_socket->read(m_framer.room()));
        m_done = true;
        m_idle.stop();
        m_socket->abort();
        if (!m_framer.bytes().isEmpty() && m_listener)
            m_listener->message_complete(m_framer.bytes(), m_peer, m_code);
        deleteLater();
    }

private:
    void read() {
        if (m_done)
            return;
        m_idle.start();
        // The buffer's size is the limit: what a peer sends beyond it is dropped with the connection.
        if (m_framer.feed(m_socket->read(m_framer.room())))
            finish();
    }

    QTcpSocket* m_socket;
    QPointer<MessageListener> m_listener;
    QString m_peer;
    QString m_code;
    MessageFramer m_framer;
    QTimer m_idle;
    bool m_done = false;
};

MessageListener::MessageListener(QObject* parent) : QObject(parent) {
    // The server stops accepting once this many wait for us; the system's backlog holds the rest.
    m_server.set_pending_limit(kAcceptsPerTurn);
    m_server.setListenBacklogSize(kBacklog);
    m_server.setProxy(QNetworkProxy::NoProxy);
    connect(&m_server, &QTcpServer::newConnection, this, &MessageListener::accept_pending);
    m_secure.set_pending_limit(kAcceptsPerTurn);
    m_secure.setListenBacklogSize(kBacklog);
    m_secure.setProxy(QNetworkProxy::NoProxy);
    connect(&m_secure, &QTcpServer::newConnection, this, &MessageListener::take_secure);
    // A connection not taken on yet (or still in its handshake) has no MessageConnection to end it.
    const auto give_up = [this](QTcpSocket* s) {
        auto* c = dynamic_cast<MessageConnection*>(s->parent());
        if (!c || c->parent() != this)
            return false;
        // Later: the server is in the middle of taking connections.
        QMetaObject::invokeMethod(
            c, [c] { c->finish(); }, Qt::QueuedConnection);
        return true;
    };
    m_server.set_give_up(give_up);
    m_secure.set_give_up(give_up);
}

bool MessageListener::listen_secure(const QHostAddress& address, quint16 port, const QSslConfiguration& config,
                                    QString* error) {
    return cw::listen_secure(m_secure, address, port, config, error);
}

void MessageListener::take_secure() {
    cw::take_secure(m_secure, m_handshake_ms, [this](QSslSocket* socket, const QString& code) {
        new MessageConnection(socket, m_idle_ms, m_deadline_ms, this, code);
    });
}

bool MessageListener::listen(const QHostAddress& address, quint16 port, QString* error) {
    if (m_server.listen(address, port))
        return true;
    if (error)
        *error = m_server.errorString();
    return false;
}

void MessageListener::close() {
    // Connections the server accepted and messages already read are not dropped with it.
    take_pending();
    m_server.close();
    m_secure.close();
    while (!m_ready.empty()) {
        const Ready r = take_ready();
        Q_EMIT message(r.bytes, r.peer, r.code);
    }
}

MessageListener::Ready MessageListener::take_ready() {
    Ready front = std::move(m_ready.front());
    m_ready.pop_front();
    m_ready_bytes -= front.bytes.size();
    if (m_server.held() && m_ready_bytes <= kMaxWaitingBytes / 2) {
        m_server.set_held(false);
        m_secure.set_held(false);
    }
    return front;
}

// Taking connections at once would let the server accept the whole backlog in this turn.
void MessageListener::accept_pending() {
    if (m_take_posted)
        return;
    m_take_posted = true;
    QMetaObject::invokeMethod(this, &MessageListener::take_pending, Qt::QueuedConnection);
}

void MessageListener::take_pending() {
    m_take_posted = false;
    while (QTcpSocket* s = m_server.nextPendingConnection())
        new MessageConnection(s, m_idle_ms, m_deadline_ms, this);
}

void MessageListener::message_complete(const QByteArray& bytes, const QString& peer, const QString& code) {
    m_ready.push_back(Ready{bytes, peer, code});
    m_ready_bytes += bytes.size();
    if (m_ready_bytes > kMaxWaitingBytes) {
        m_server.set_held(true);
        m_secure.set_held(true);
    }
    deliver();
}

void MessageListener::deliver() {
    if (!m_turn_open) {
        m_turn_open = true;
        m_turn.start();
        QMetaObject::invokeMethod(this, &MessageListener::next_turn, Qt::QueuedConnection);
    } else if (m_turn.nsecsElapsed() >= kTurnBudgetNs) {
        return;
    }
    // Taken off the queue before it is handed on, so a nested event loop in a receiver keeps the order.
    do {
        const Ready r = take_ready();
        Q_EMIT message(r.bytes, r.peer, r.code);
    } while (!m_ready.empty() && m_turn.nsecsElapsed() < kTurnBudgetNs);
}

void MessageListener::next_turn() {
    m_turn_open = false;
    if (!m_ready.empty())
        deliver();
}

} // namespace cw
