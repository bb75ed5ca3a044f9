/*
 * Sends one buffer over a fresh TCP connection without blocking. deliver_bytes creates a Delivery
 * as a child of context and starts it. The Delivery connects, writes the bytes, starts an orderly
 * close once all are written, and ends on close, error or timeout. It then calls done once with
 * whether everything was written, and deletes itself.
 */
#include "net/delivery.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace cw {
namespace {

class Delivery : public QObject {
public:
    Delivery(QObject* context, std::function<void(bool)> done) : QObject(context), m_done(std::move(done)) {}

    void start(const QHostAddress& from, const QString& host, quint16 port, const QByteArray& bytes,
               int connect_timeout_ms) {
        m_bytes = bytes;
        m_timer.setSingleShot(true);
        // A timeout counts as success only when every byte had already been written.
        connect(&m_timer, &QTimer::timeout, this, [this] { finish(m_written); });
        connect(&m_socket, &QTcpSocket::connected, this, [this] {
            m_timer.start(kWriteTimeoutMs);
            // An empty buffer counts as written as soon as the connection is up.
            if (m_bytes.isEmpty()) {
                m_written = true;
                m_socket.disconnectFromHost();
                return;
            }
            m_socket.write(m_bytes);
        });
        connect(&m_socket, &QTcpSocket::bytesWritten, this, [this] {
            // bytesWritten can arrive several times, and m_written makes the close start only
            // once.
            if (m_socket.bytesToWrite() == 0 && !m_written) {
                m_written = true;
                m_socket.disconnectFromHost();
            }
        });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { finish(m_written); });
        // An error after the last byte was written still reports success.
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { finish(m_written); });
        // Peers are on the LAN: never through a proxy (nor ask the system for one, which costs a thread).
        m_socket.setProxy(QNetworkProxy::NoProxy);
        if (!from.isNull() && from != QHostAddress::Any && !m_socket.bind(from, 0)) {
            // A failed bind is reported from the event loop, so done never runs inside
            // deliver_bytes.
            QTimer::singleShot(0, this, [this] { finish(false); });
            return;
        }
        m_timer.start(connect_timeout_ms);
        m_socket.connectToHost(host, port);
    }

private:
    void finish(bool ok) {
        // Only the first of the close, error and timeout paths gets through.
        if (m_finished)
            return;
        m_finished = true;
        m_timer.stop();
        m_socket.disconnect(this);
        m_socket.abort();
        // The callback is moved out first and called last, after the socket is cut loose, so it
        // runs once even if it starts another delivery.
        auto done = std::move(m_done);
        deleteLater();
        if (done)
            done(ok);
    }

    QTcpSocket m_socket{this};
    QTimer m_timer{this};
    QByteArray m_bytes;
    std::function<void(bool)> m_done;
    bool m_written = false;
    bool m_finished = false;
};

} // namespace

void deliver_bytes(const QHostAddress& from, const QString& host, quint16 port, const QByteArray& bytes,
                   QObject* context, std::function<void(bool)> done, int connect_timeout_ms) {
    auto* d = new Delivery(context, std::move(done));
    d->start(from, host, port, bytes, connect_timeout_ms);
}

} // namespace cw
