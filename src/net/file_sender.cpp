#include "net/file_sender.h"

#include "messaging/file_header.h"
#include "messaging/key_code.h"
#include "net/delivery.h"
#include "net/secure_link.h"

#include <QFile>
#include <QNetworkProxy>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cw {

FileSender::FileSender(const QHostAddress& from, quint16 port, QObject* parent)
    : QObject(parent), m_from(from), m_port(port), m_connect_ms(kConnectTimeoutMs) {
    // sendfile() to a receiver that went away would otherwise end the whole program.
    ::signal(SIGPIPE, SIG_IGN);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        switch (m_phase) {
        case Connecting:
            // One more try, as a busy receiver may just have been slow to accept.
            if (m_attempt < 2)
                connect_attempt();
            else
                done_with_address(false);
            break;
        case Waiting:
        case Streaming:
            done_with_address(false);
            break;
        case Closing:
            done_with_address(true); // every byte was handed over before the close began
            break;
        case Idle:
            break;
        }
    });
}

FileSender::~FileSender() {
    if (m_sock_fd >= 0)
        ::close(m_sock_fd);
    if (m_file_fd >= 0)
        ::close(m_file_fd);
}

bool FileSender::start(const QString& path, const QString& name, const QStringList& addresses,
                       const QStringList& codes) {
    if (m_running)
        return false;
    m_running = true;
    m_path = path;
    m_name = name;
    m_addresses = addresses;
    m_codes = codes;
    m_failed.clear();
    m_index = -1;
    QTimer::singleShot(0, this, [this] { next(); });
    return true;
}

void FileSender::cancel() {
    if (!m_running)
        return;
    m_cancelled = true;
    // A reset rather than an orderly end, which would pass for the end of the file.
    const linger reset{1, 0};
    if (m_sock_fd >= 0)
        ::setsockopt(m_sock_fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    else if (m_socket && m_socket->socketDescriptor() >= 0)
        ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    done_with_address(false); // between addresses next() is queued already, and sees the flag
}

void FileSender::next() {
    ++m_index;
    if (m_cancelled) {
        for (; m_index < m_addresses.size(); ++m_index)
            m_failed.append(m_index);
    }
    if (m_index >= m_addresses.size()) {
        m_running = false;
        m_cancelled = false;
        m_phase = Idle;
        Q_EMIT finished(m_failed);
        return;
    }
    m_attempt = 0;
    Q_EMIT sending_to(m_index, m_addresses[m_index]);
    connect_attempt();
}

void FileSender::connect_attempt() {
    ++m_attempt;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_phase = Connecting;
    if (secure_now()) {
        const QString expected = compact_code(m_codes.value(m_index));
        m_socket = dial_secure(
            m_tls, m_from, m_addresses[m_index], m_secure_port, this,
            [this, expected](const QString& code) {
                // Another key than the message went to: not the same peer, and no second try.
                if (compact_code(code) != expected) {
                    m_attempt = 2;
                    done_with_address(false);
                    return;
                }
                on_connected();
            },
            [](bool) {});
        m_socket->setReadBufferSize(kFileHeaderMax);
        connect(static_cast<QSslSocket*>(m_socket), &QSslSocket::encryptedBytesWritten, this, &FileSender::pump_tls);
    } else {
        m_socket = new QTcpSocket(this);
        m_socket->setProxy(QNetworkProxy::NoProxy);
        m_socket->setReadBufferSize(kFileHeaderMax); // the answer is a short line; a flood waits in the system
        connect(m_socket, &QTcpSocket::connected, this, &FileSender::on_connected);
    }
    connect(m_socket, &QTcpSocket::readyRead, this, &FileSender::on_ready_read);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &FileSender::pump);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_phase == Connecting) {
            m_timer.stop();
            // Queued, so the phase says whether the transfer was given up meanwhile.
            if (m_attempt < 2)
                QTimer::singleShot(0, this, [this] {
                    if (m_phase == Connecting)
                        connect_attempt();
                });
            else
                QTimer::singleShot(0, this, [this] { done_with_address(false); });
        } else if (m_phase != Idle) {
            done_with_address(false);
        }
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_phase == Waiting || m_phase == Streaming)
            done_with_address(false);
    });
    m_timer.start(m_connect_ms);
    if (secure_now())
        return; // dialled already
    if (!m_from.isNull() && m_from != QHostAddress::Any)
        m_socket->bind(m_from, 0);
    m_socket->connectToHost(m_addresses[m_index], m_port);
}

void FileSender::on_connected() {
    QFile probe(m_path);
    m_total = probe.size();
    m_phase = Waiting;
    m_answer.clear();
    m_socket->write(file_header_line(m_name, m_total));
    m_timer.start(kAnswerTimeoutMs);
}

void FileSender::on_ready_read() {
    if (m_phase != Waiting) {
        m_socket->readAll();
        return;
    }
    m_answer.append(m_socket->readAll());
    switch (take_file_answer(m_answer)) {
    case FileAnswer::Ok:
        m_timer.stop();
        m_phase = Streaming;
        // No pause before the bytes: the receiver answered because it is ready, and what it has not
        // read yet waits in the connection. Out of this socket's own signal, as the socket goes.
        QTimer::singleShot(0, this, [this] { start_stream(); });
        return;
    case FileAnswer::No:
        done_with_address(false);
        return;
    case FileAnswer::Pending:
        // Anything else: keep waiting until the answer time is up.
        return;
    }
}

void FileSender::start_stream() {
    if (m_phase != Streaming)
        return;
    m_file_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (m_file_fd < 0 || ::fstat(m_file_fd, &st) != 0) {
        done_with_address(false);
        return;
    }
    if (secure_now()) {
        // TLS bytes are made by the socket: the file goes through it in chunks.
        m_total = st.st_size;
        m_sent = 0;
        m_chunk.resize(kTlsChunk);
        Q_EMIT progress(0, m_total);
        pump_tls();
        return;
    }
    if (m_socket->bytesToWrite() > 0) {
        done_with_address(false);
        return;
    }
    // The file goes from the page cache to the connection with sendfile, past the socket's own
    // buffering: no copy through this process at all.
    m_sock_fd = ::fcntl(int(m_socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (m_sock_fd < 0) {
        done_with_address(false);
        return;
    }
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
    const int sndbuf = 4 << 20;
    ::setsockopt(m_sock_fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    m_total = st.st_size;
    m_sent = 0;
    m_notifier = new QSocketNotifier(m_sock_fd, QSocketNotifier::Write, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FileSender::pump);
    Q_EMIT progress(0, m_total);
    pump();
}

void FileSender::pump() {
    if (m_phase != Streaming || m_sock_fd < 0)
        return;
    // Stalled receivers are given up on after the idle time a receiver itself allows.
    m_timer.start(30000);
    qint64 budget = 16 << 20; // then let the event loop serve others
    while (m_sent < m_total && budget > 0) {
        off_t offset = m_sent;
        const ssize_t n =
            ::sendfile(m_sock_fd, m_file_fd, &offset, size_t(std::min<qint64>(m_total - m_sent, 4 << 20)));
        if (n > 0) {
            m_sent += n;
            budget -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        done_with_address(false); // the connection broke, or the file shrank
        return;
    }
    Q_EMIT progress(m_sent, m_total);
    if (m_phase == Streaming && m_sent == m_total) {
        // Closing our descriptor, the last one, sends what is queued and then the end.
        done_with_address(true);
    }
}

void FileSender::pump_tls() {
    if (m_phase != Streaming || !m_socket || m_file_fd < 0)
        return;
    auto* tls = static_cast<QSslSocket*>(m_socket);
    m_timer.start(30000);
    // Enough queued to keep the connection busy, little enough to keep memory flat.
    while (m_sent < m_total && tls->bytesToWrite() + tls->encryptedBytesToWrite() < kTlsQueued) {
        const ssize_t n =
            ::pread(m_file_fd, m_chunk.data(), size_t(std::min<qint64>(m_total - m_sent, kTlsChunk)), off_t(m_sent));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            done_with_address(false); // the file shrank or cannot be read
            return;
        }
        tls->write(m_chunk.constData(), n);
        m_sent += n;
    }
    Q_EMIT progress(m_sent - tls->bytesToWrite(), m_total);
    if (m_phase != Streaming)
        return; // given up by whoever heard of the progress
    if (m_sent == m_total && tls->bytesToWrite() == 0 && tls->encryptedBytesToWrite() == 0 &&
        tls->state() == QAbstractSocket::ConnectedState) {
        // The close (with TLS's own end mark) ends the file; the receiver's close ends ours.
        m_phase = Closing;
        m_socket->disconnect(this);
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { done_with_address(true); });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { done_with_address(true); });
        m_timer.start(10000);
        m_socket->disconnectFromHost();
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            done_with_address(true);
    }
}

void FileSender::done_with_address(bool ok) {
    if (m_phase == Idle)
        return;
    m_phase = Idle;
    m_timer.stop();
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_sock_fd >= 0)
        ::close(m_sock_fd);
    if (m_file_fd >= 0)
        ::close(m_file_fd);
    m_sock_fd = m_file_fd = -1;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    if (!ok)
        m_failed.append(m_index);
    QTimer::singleShot(0, this, [this] { next(); });
}

} // namespace cw
