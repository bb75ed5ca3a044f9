#include "app/instance_channel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cw {

namespace {
constexpr qsizetype kMaxLine = 1 << 20;

bool same_user(QLocalSocket* socket) {
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

QByteArray line_of(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}
} // namespace

QString instance_server_name(const QString& data_dir) {
    const QString canonical = QDir(data_dir).canonicalPath();
    const QByteArray hash = QCryptographicHash::hash(canonical.isEmpty() ? data_dir.toUtf8() : canonical.toUtf8(),
                                                     QCryptographicHash::Sha1);
    return u"chimewick-%1-%2"_s.arg(::getuid()).arg(QString::fromLatin1(hash.toHex().left(16)));
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceServer::accept_pending);
}

bool InstanceServer::listen(const QString& name, QString* error) {
    QLocalServer::removeServer(name);
    if (m_server.listen(name))
        return true;
    if (error)
        *error = m_server.errorString();
    return false;
}

void InstanceServer::close() {
    m_server.close();
}

void InstanceServer::accept_pending() {
    while (QLocalSocket* s = m_server.nextPendingConnection()) {
        if (!same_user(s)) {
            s->abort();
            s->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s, buffer] {
            buffer->append(s->readAll());
            if (buffer->size() > kMaxLine) {
                s->abort();
                return;
            }
            const qsizetype lf = buffer->indexOf('\n');
            if (lf < 0)
                return;
            const QJsonObject req = QJsonDocument::fromJson(buffer->left(lf)).object();
            buffer->clear();
            QPointer<QLocalSocket> guard(s);
            Q_EMIT request(req, [guard](const QJsonObject& answer) {
                if (!guard || guard->state() != QLocalSocket::ConnectedState)
                    return;
                guard->write(line_of(answer));
                guard->flush();
            });
        });
    }
}

InstanceClient::InstanceClient(QObject* parent) : QObject(parent) {}

void InstanceClient::ask(const QString& name, const QJsonObject& request, int timeout_ms) {
    m_socket = new QLocalSocket(this);
    connect(m_socket, &QLocalSocket::connected, this, [this, request, timeout_ms] {
        QTimer::singleShot(timeout_ms, this, [this] {
            if (!m_done) {
                m_done = true;
                Q_EMIT failed(false);
            }
        });
        m_socket->write(line_of(request));
    });
    connect(m_socket, &QLocalSocket::readyRead, this, [this] {
        m_buffer.append(m_socket->readAll());
        const qsizetype lf = m_buffer.indexOf('\n');
        if (lf < 0 || m_done)
            return;
        m_done = true;
        Q_EMIT answered(QJsonDocument::fromJson(m_buffer.left(lf)).object());
    });
    connect(m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError e) {
        if (m_done)
            return;
        m_done = true;
        if (e == QLocalSocket::ServerNotFoundError || e == QLocalSocket::ConnectionRefusedError)
            Q_EMIT no_server();
        else
            Q_EMIT failed(e == QLocalSocket::PeerClosedError);
    });
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        if (m_done)
            return;
        m_done = true;
        Q_EMIT failed(true);
    });
    m_socket->connectToServer(name);
}

} // namespace cw
