/*
 * Finds a private folder for a local socket tied to one data folder, then carries one-line JSON
 * requests and answers over that socket. instance_server_name picks the folder through
 * instance_channel_dir and names the socket after a hash of the data folder. InstanceServer
 * listens under that name, and InstanceClient connects to it. Before reading or sending anything,
 * both ends ask the kernel whether the peer process runs as the same user. The server passes each
 * complete line to its request signal together with a reply callback, and the client emits at most
 * one of answered, failed, no_server or foreign_server per ask.
 */
#include "app/instance_channel.h"
#include "settings/tool_texts.h"
#include "text/system_error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cw {

namespace {
// Upper bound in bytes (1 MiB) on buffered request data; a connection that goes past it is
// aborted.
constexpr qsizetype kMaxLine = 1 << 20;

// The user id of the process at the other end; -1 when it cannot be told.
qint64 peer_uid(QLocalSocket* socket) {
    // SO_PEERCRED gives the credentials the kernel recorded for the connecting process, so the
    // peer cannot claim another uid by itself.
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return qint64(cred.uid);
}

// An unknown peer gives -1, which never equals getuid() widened to qint64, so it never passes.
bool same_user(QLocalSocket* socket) {
    return peer_uid(socket) == qint64(::getuid());
}

// A folder (not a link) of ours that no one else can add entries to or replace entries in.
bool safe_dir(const QByteArray& path, QString* error) {
    struct stat st {};
    // lstat, not stat: a symbolic link is judged as itself and fails the folder test below instead
    // of being followed.
    if (::lstat(path.constData(), &st) != 0) {
        *error = L(ToolText::ChannelCannotUse).arg(QFile::decodeName(path), system_error_text(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = L(ToolText::ChannelNotFolder).arg(QFile::decodeName(path));
        return false;
    }
    if (st.st_uid != ::getuid()) {
        *error = L(ToolText::ChannelOtherOwner).arg(QFile::decodeName(path), QString::number(st.st_uid));
        return false;
    }
    // 022 are the group-write and other-write bits: 0700 and 0755 pass, while 0775 fails because
    // 0775 & 022 = 020.
    if (st.st_mode & 022) {
        *error = L(ToolText::ChannelOthersWrite).arg(QFile::decodeName(path));
        return false;
    }
    return true;
}

QByteArray line_of(const QJsonObject& o) {
    // Compact JSON holds no raw line break, since newlines inside strings are escaped, so the
    // appended '\n' is the only one and marks the end of the message.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}
} // namespace

namespace {

// folder, created 0700 when missing, when it is a safe one; else empty with the reason.
QString own_folder(const QString& dir, QString* reason) {
    const QByteArray path = QFile::encodeName(dir);
    // EEXIST is accepted because an existing entry, possibly made by another user, is judged by
    // safe_dir; the 0700 mode only applies to a folder made here.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *reason = L(ToolText::ChannelCannotCreate).arg(dir, system_error_text(errno));
        return {};
    }
    return safe_dir(path, reason) ? dir : QString();
}

} // namespace

QString instance_channel_dir(const QString& runtime_dir, const QString& tmp_dir, const QString& cache_dir,
                             QString* error) {
    QString reason;
    // The runtime folder is only checked, never created here.
    if (!runtime_dir.isEmpty()) {
        if (!safe_dir(QFile::encodeName(runtime_dir), &reason)) {
            if (error)
                *error = reason;
            return {};
        }
        return runtime_dir;
    }
    // A shared folder: whoever creates the name first owns it, so an existing one is checked.
    QString dir = own_folder((tmp_dir.isEmpty() ? u"/tmp"_s : tmp_dir) + u"/chimewick-%1"_s.arg(::getuid()), &reason);
    if (!dir.isEmpty())
        return dir;
    // Taken by someone else: a folder in our own home, which no one else can take first. Every
    // copy of ours meets the same taken folder, so all of them come here.
    QString home_reason;
    // mkpath makes the cache folder and any missing parents; only the chimewick folder inside it
    // goes through own_folder.
    if (!cache_dir.isEmpty() && QDir().mkpath(cache_dir))
        dir = own_folder(cache_dir + u"/chimewick"_s, &home_reason);
    else
        home_reason = L(ToolText::ChannelCannotCreateDir).arg(cache_dir);
    // Both reasons are joined, so the caller learns why the shared folder and the home folder each
    // failed.
    if (dir.isEmpty() && error)
        *error = reason + u"; "_s + home_reason;
    return dir;
}

QString instance_server_name(const QString& data_dir, QString* error) {
    const QString dir =
        instance_channel_dir(qEnvironmentVariable("XDG_RUNTIME_DIR"), QString(),
                             QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), error);
    if (dir.isEmpty())
        return {};
    // The canonical path resolves links and dot segments, so different spellings of one folder
    // reach the same socket. It is empty for a folder that does not exist, and then the path as
    // given is hashed.
    const QString canonical = QDir(data_dir).canonicalPath();
    const QByteArray hash = QCryptographicHash::hash(canonical.isEmpty() ? data_dir.toUtf8() : canonical.toUtf8(),
                                                     QCryptographicHash::Sha1);
    // 16 hex digits are the first 8 bytes of the SHA-1; with uid 1000 the result is
    // <dir>/chimewick-1000-<16 hex digits>.
    return dir + u"/chimewick-%1-%2"_s.arg(::getuid()).arg(QString::fromLatin1(hash.toHex().left(16)));
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {
    // UserAccessOption limits the socket file to its owner, ahead of the peer uid check in
    // accept_pending.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceServer::accept_pending);
}

bool InstanceServer::listen(const QString& name, QString* error) {
    // Removes a socket file left by a copy that died; without this, listen fails because the name
    // is in use.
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
    // Drains every queued connection, since one newConnection signal may stand for several.
    while (QLocalSocket* s = m_server.nextPendingConnection()) {
        if (!same_user(s)) {
            s->abort();
            s->deleteLater();
            continue;
        }
        // Each connection has its own buffer, shared through the pointer captured by the lambda.
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s, buffer] {
            buffer->append(s->readAll());
            // This is checked before looking for a line end, so a sender that never writes a
            // newline cannot grow the buffer without bound.
            if (buffer->size() > kMaxLine) {
                s->abort();
                return;
            }
            const qsizetype lf = buffer->indexOf('\n');
            if (lf < 0)
                return;
            const QJsonObject req = QJsonDocument::fromJson(buffer->left(lf)).object();
            buffer->clear();
            // The socket is deleted later once it disconnects, possibly before respond is called;
            // the QPointer is then null and the answer is dropped.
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
        // Whoever listens gets the request (a message text, a file path): it must be our user.
        const qint64 uid = peer_uid(m_socket);
        if (uid != qint64(::getuid())) {
            m_done = true;
            m_socket->abort();
            const QString reason = uid < 0 ? L(ToolText::ChannelOwnerUnknown) : L(ToolText::ChannelOtherUser).arg(uid);
            // The connection may be made within ask(): the asker learns of it from its event loop.
            QTimer::singleShot(0, this, [this, reason] { Q_EMIT foreign_server(reason); });
            return;
        }
        // The timeout starts only after connecting and passing the uid check; failures before that
        // come from errorOccurred.
        QTimer::singleShot(timeout_ms, this, [this] {
            if (!m_done) {
                m_done = true;
                Q_EMIT failed(false);
            }
        });
        m_socket->write(line_of(request));
    });
    connect(m_socket, &QLocalSocket::readyRead, this, [this] {
        // Bytes pile up until a newline arrives; only the first line is parsed, and once m_done is
        // set, later data is ignored.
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
        // Both errors mean nothing listens under the name (no socket file, or one left over), so
        // they are reported as no_server rather than failed.
        if (e == QLocalSocket::ServerNotFoundError || e == QLocalSocket::ConnectionRefusedError)
            Q_EMIT no_server();
        else
            Q_EMIT failed(e == QLocalSocket::PeerClosedError);
    });
    // A close by the peer before any answer counts as failed with closed_by_peer set.
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        if (m_done)
            return;
        m_done = true;
        Q_EMIT failed(true);
    });
    m_socket->connectToServer(name);
}

} // namespace cw
