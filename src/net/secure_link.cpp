/*
 * Builds and runs TLS 1.3 links whose trust rests on the key code of the peer's self-signed
 * certificate, not on any authority. secure_configuration gives the shared settings; listen_secure
 * installs a socket factory so a GuardedServer accepts QSslSockets, and take_secure passes each to
 * serve_secure, which runs the server handshake under a timeout and hands on the socket with the
 * peer's code. dial_secure connects through a plain QTcpSocket and moves its descriptor into a
 * QSslSocket before the client handshake. SecureDelivery uses dial_secure for one-shot writes:
 * dial, compare codes, write, wait until flushed, close, and report one SecureResult.
 */
#include "net/secure_link.h"

#include "messaging/key_code.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

namespace cw {

QSslConfiguration secure_configuration(const SecureIdentity& id) {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setProtocol(QSsl::TlsV1_3OrLater);
    c.setLocalCertificate(id.certificate);
    c.setPrivateKey(id.key);
    // On the server side VerifyPeer also asks the client for a certificate, so both ends have a
    // code; the resulting verification errors arrive through sslErrors and are filtered by
    // only_expected_errors.
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // No authority vouches for a peer here; an empty list also spares loading the system's.
    c.setCaCertificates({});
    return c;
}

bool only_expected_errors(const QList<QSslError>& errors) {
    // An empty list returns true; one error outside these cases makes the whole list fail, and the
    // handshake is then left to fail.
    for (const QSslError& e : errors) {
        switch (e.error()) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::CertificateUntrusted:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::HostNameMismatch:
        case QSslError::CertificateExpired:
        case QSslError::CertificateNotYetValid:
            break;
        default:
            return false;
        }
    }
    return true;
}

QString peer_code(const QSslSocket& socket) {
    return key_code(certificate_public_key(socket.peerCertificate()));
}

namespace {

QTcpSocket* make_secure_server_socket(const QSslConfiguration& config, QObject* parent) {
    auto* s = new QSslSocket(parent);
    s->setSslConfiguration(config);
    return s;
}

void serve_secure(QSslSocket* socket, int timeout_ms, const std::function<void(QSslSocket*, const QString&)>& ready) {
    // Lives as long as the handshake: the handlers below go with it once the socket is handed on.
    auto* handshake = new QObject(socket);
    // give_up can be reached from the timer and from several signals; the QPointer makes each call
    // after the socket is gone do nothing.
    const QPointer<QSslSocket> s(socket);
    const auto give_up = [s] {
        if (s) {
            s->abort();
            s->deleteLater();
        }
    };
    QTimer::singleShot(timeout_ms, handshake, give_up);
    QObject::connect(socket, &QSslSocket::sslErrors, handshake, [s](const QList<QSslError>& errors) {
        if (only_expected_errors(errors))
            s->ignoreSslErrors();
    });
    QObject::connect(socket, &QSslSocket::errorOccurred, handshake, give_up);
    QObject::connect(socket, &QSslSocket::disconnected, handshake, give_up);
    QObject::connect(socket, &QSslSocket::encrypted, handshake, [s, handshake, ready, give_up] {
        const QString code = peer_code(*s);
        if (code.isEmpty()) {
            give_up();
            return;
        }
        // The handlers go with the handshake; what this one needs is taken out first.
        const auto hand_on = ready;
        QSslSocket* const taken = s;
        delete handshake;
        hand_on(taken, code);
    });
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->startServerEncryption();
}

} // namespace

bool listen_secure(GuardedServer& server, const QHostAddress& address, quint16 port, const QSslConfiguration& config,
                   QString* error) {
    // The factory captures config by value, so each accepted socket gets the configuration before
    // the server hands it out.
    server.set_socket_factory([config](QObject* parent) { return make_secure_server_socket(config, parent); });
    if (server.listen(address, port))
        return true;
    if (error)
        *error = server.errorString();
    return false;
}

void take_secure(GuardedServer& server, int timeout_ms, const std::function<void(QSslSocket*, const QString&)>& ready) {
    // Drains every waiting connection; one that is not a QSslSocket is dropped at once.
    while (QTcpSocket* s = server.nextPendingConnection()) {
        auto* tls = qobject_cast<QSslSocket*>(s);
        if (!tls) {
            s->abort();
            s->deleteLater();
            continue;
        }
        serve_secure(tls, timeout_ms, ready);
    }
}

QSslSocket* dial_secure(const QSslConfiguration& config, const QHostAddress& from, const QString& host, quint16 port,
                        QObject* parent, const std::function<void(const QString&)>& on_encrypted,
                        const std::function<void(bool)>& on_failed) {
    auto* s = new QSslSocket(parent);
    s->setSslConfiguration(config);
    s->setProxy(QNetworkProxy::NoProxy);
    // Shared by the connected and error handlers; true only once the TLS socket owns the
    // descriptor, so on_failed(true) means TCP came up and the handshake failed.
    auto reached = std::make_shared<bool>(false);
    QObject::connect(s, &QSslSocket::sslErrors, s, [s](const QList<QSslError>& errors) {
        if (only_expected_errors(errors))
            s->ignoreSslErrors();
    });
    QObject::connect(s, &QSslSocket::encrypted, s, [s, on_encrypted] { on_encrypted(peer_code(*s)); });
    QObject::connect(s, &QSslSocket::errorOccurred, s, [s, reached, on_failed] {
        // Errors after encryption are not sent to on_failed; callers see them through the socket's
        // own signals.
        if (!s->isEncrypted())
            on_failed(*reached);
    });
    // A plain socket makes the connection, bound and proxy-free like every other of ours (a TLS
    // socket's own bind goes through the application's proxy); TLS then takes over its descriptor.
    auto* tcp = new QTcpSocket(s);
    tcp->setProxy(QNetworkProxy::NoProxy);
    QObject::connect(tcp, &QTcpSocket::connected, s, [s, tcp, reached] {
        // The duplicate, marked close-on-exec, keeps the connection open after tcp aborts and
        // closes its own descriptor.
        const int fd = ::fcntl(int(tcp->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
        // Disconnecting first keeps the abort's error and state signals from reaching the handlers
        // that use s as context.
        tcp->disconnect(s);
        tcp->abort(); // closes its descriptor only; the connection lives on in ours
        tcp->deleteLater();
        if (fd < 0 || !s->setSocketDescriptor(fd)) {
            if (fd >= 0)
                ::close(fd);
            // A failed handover is reported as a socket error, so on_failed(false) reaches the
            // caller.
            Q_EMIT s->errorOccurred(QAbstractSocket::UnknownSocketError);
            return;
        }
        *reached = true;
        // Emitted by hand so listeners such as SecureDelivery learn that TCP is up before the
        // handshake starts.
        Q_EMIT s->connected();
        s->startClientEncryption();
    });
    // Queued: a bind that fails reports at once, before the caller holds the socket.
    QObject::connect(
        tcp, &QTcpSocket::errorOccurred, s,
        [s, tcp](QAbstractSocket::SocketError e) {
            tcp->disconnect(s);
            tcp->deleteLater();
            Q_EMIT s->errorOccurred(e);
        },
        Qt::QueuedConnection);
    // A failed bind returns without connecting; the queued error handler then reports it.
    if (!from.isNull() && from != QHostAddress::Any && !tcp->bind(from, 0))
        return s;
    tcp->connectToHost(host, port);
    return s;
}

namespace {

// One delivery's state machine: Dialing until encrypted, Writing until both write buffers are
// empty, Closing until the peer is gone. One timer bounds each phase, and finish reports once and
// deletes the object.
class SecureDelivery : public QObject {
public:
    SecureDelivery(QObject* context, std::function<void(SecureResult, const QString&)> done)
        : QObject(context), m_done(std::move(done)) {}

    void start(const QSslConfiguration& config, const QHostAddress& from, const QString& host, quint16 port,
               const QByteArray& bytes, const QString& expected, int connect_timeout_ms) {
        m_bytes = bytes;
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            finish(m_phase == Dialing ? (m_tcp_up ? SecureResult::HandshakeFailed : SecureResult::NoSecurePort)
                                      : SecureResult::Failed);
        });
        m_socket = dial_secure(
            config, from, host, port, this,
            [this, expected](const QString& code) {
                m_code = code;
                // An empty peer code always fails; an empty expected code accepts any peer;
                // otherwise both codes are compared in compact form.
                if (code.isEmpty() || (!expected.isEmpty() && compact_code(code) != compact_code(expected))) {
                    finish(SecureResult::KeyChanged);
                    return;
                }
                m_phase = Writing;
                m_timer.start(10000);
                if (!m_bytes.isEmpty())
                    m_socket->write(m_bytes);
                // Called directly so that with no bytes to write the link closes at once.
                flushed();
            },
            [this](bool reached) {
                if (m_phase == Dialing)
                    finish(reached ? SecureResult::HandshakeFailed : SecureResult::NoSecurePort);
                else
                    finish(m_phase == Closing ? SecureResult::Ok : SecureResult::Failed);
            });
        connect(m_socket, &QSslSocket::connected, this, [this] {
            m_tcp_up = true;
            // Once TCP is up, the remaining wait switches to the handshake limit.
            m_timer.start(kHandshakeTimeoutMs);
        });
        connect(m_socket, &QSslSocket::encryptedBytesWritten, this, [this] { flushed(); });
        connect(m_socket, &QSslSocket::disconnected, this,
                [this] { finish(m_phase == Closing ? SecureResult::Ok : SecureResult::Failed); });
        m_timer.start(connect_timeout_ms);
    }

private:
    enum Phase { Dialing, Writing, Closing };

    void flushed() {
        if (m_phase != Writing || m_socket->bytesToWrite() > 0 || m_socket->encryptedBytesToWrite() > 0)
            return;
        m_phase = Closing;
        m_socket->disconnectFromHost();
        // If disconnectFromHost leaves the socket unconnected at once, the result is given here
        // instead of waiting for a signal.
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            finish(SecureResult::Ok);
    }

    void finish(SecureResult r) {
        // Timer, errors, disconnect and flushing can each call this; the first result wins.
        if (m_finished)
            return;
        m_finished = true;
        m_timer.stop();
        if (!m_socket) {
            deleteLater();
            if (m_done)
                m_done(r, m_code);
            return;
        }
        // Drops this object's handlers and the ones dial_secure tied to the socket itself, so the
        // abort below triggers no further callbacks.
        m_socket->disconnect(this);
        m_socket->disconnect(m_socket);
        if (r != SecureResult::Ok)
            m_socket->abort();
        // m_done is moved out before deleteLater; the deletion is deferred, so the call below
        // still runs on a live object.
        auto done = std::move(m_done);
        deleteLater();
        if (done)
            done(r, m_code);
    }

    QSslSocket* m_socket = nullptr;
    QTimer m_timer{this};
    QByteArray m_bytes;
    QString m_code;
    Phase m_phase = Dialing;
    bool m_tcp_up = false;
    bool m_finished = false;
    std::function<void(SecureResult, const QString&)> m_done;
};

} // namespace

void deliver_secure(const QSslConfiguration& config, const QHostAddress& from, const QString& host, quint16 port,
                    const QByteArray& bytes, const QString& expected_code, QObject* context,
                    std::function<void(SecureResult, const QString&)> done, int connect_timeout_ms) {
    // Parented to context, so deleting context before the result ends the delivery and its socket
    // without a call to done.
    auto* d = new SecureDelivery(context, std::move(done));
    d->start(config, from, host, port, bytes, expected_code, connect_timeout_ms);
}

} // namespace cw
