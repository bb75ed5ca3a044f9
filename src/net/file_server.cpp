#include "net/file_server.h"

#include "messaging/file_header.h"
#include "net/message_listener.h"
#include "net/secure_link.h"
#include "settings/language_table.h"
#include "settings/paths.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QPointer>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// What a connection holds in memory at most: the socket stops reading from the system when it is
// full, so a slow disk slows the sender instead of growing the buffer.
constexpr qint64 kReadBuffer = 2 << 20;
constexpr qint64 kChunk = 512 * 1024;
// A receiving connection is woken once this much waits, not for every packet: a reader woken for
// each one has the sender answer as many window updates, and the stream slows down (a 1 GiB file
// over loopback ~11% sooner). Less than this is taken at the sender's close and by the timers.
constexpr int kWakeBytes = 256 * 1024;

bool exists_or_link(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// rename() that never replaces what is already at `to` (also not a link placed there meanwhile).
bool rename_no_replace(const QString& from, const QString& to) {
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
    return ::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0;
}

} // namespace

class FileConnection : public QObject {
public:
    ~FileConnection() override { release_fd(); }
    FileConnection(QTcpSocket* socket, FileServer* server, QString code = {})
        : QObject(server), m_socket(socket), m_server(server), m_code(std::move(code)) {
        socket->setParent(this);
        socket->setReadBufferSize(kReadBuffer);
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 << 20);
        m_peer = ipv4_text(socket->peerAddress());
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_state != Receiving) {
                drop();
                return;
            }
            // Bytes under the wake-up mark wait in the system unannounced: take them before judging.
            const bool took = m_fd >= 0 && read_raw();
            if (m_state == Receiving && !took)
                fail();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this] {
            // A TLS socket announces each 4 KiB it decrypts, many times in one turn: taken one by one
            // they cost a file write each, and the file came at a tenth of the speed. What came in
            // this turn is taken once, in large writes.
            if (m_code.isEmpty() || m_state != Receiving) {
                read();
            } else if (!m_read_posted) {
                m_read_posted = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_read_posted = false;
                        read();
                    },
                    Qt::QueuedConnection);
            }
        });
        connect(socket, &QTcpSocket::disconnected, this, [this] { closed(); });
        m_timer.start(server->m_header_ms);
        read();
    }

    // The user gave the file up.
    bool cancel() {
        if (m_state != Receiving)
            return false;
        // A reset, so that a sender still writing fails at once instead of taking its queued
        // bytes for delivered.
        const linger reset{1, 0};
        const int fd = m_fd >= 0 ? m_fd : int(m_socket->socketDescriptor());
        if (fd >= 0)
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        if (m_fd < 0)
            m_socket->abort();
        fail();
        return true;
    }

private:
    enum State { Header, Receiving, Done };

    void read() {
        if (m_state == Header) {
            m_head.append(m_socket->read(kFileHeaderMax - m_head.size() + 1));
            FileHeader h;
            qsizetype used = 0;
            switch (parse_file_header(m_head, &h, &used)) {
            case HeaderParse::Incomplete:
                return;
            case HeaderParse::Bad:
                drop();
                return;
            case HeaderParse::Complete:
                break;
            }
            const QByteArray rest = m_head.mid(used);
            m_head.clear();
            if (!begin(h))
                return;
            write_data(rest.constData(), rest.size());
            // TLS bytes must pass through the socket to be decrypted.
            if (m_state == Receiving && m_code.isEmpty() && m_socket->bytesToWrite() == 0 && take_over())
                return;
        }
        if (m_state == Receiving) {
            m_timer.start(m_server->m_idle_ms);
            drain();
        }
    }

    // The file's bytes are taken from the system past the socket's own buffering: spliced into
    // the file where Linux allows it, otherwise read into one reused buffer.
    bool take_over() {
        const int fd = ::fcntl(int(m_socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return false; // the socket's own reading serves as well, only slower
        drain();
        if (m_state != Receiving) {
            ::close(fd);
            return true;
        }
        m_fd = fd;
        // Socket to pipe to file: the bytes never pass through our memory.
        if (::pipe2(m_pipe, O_CLOEXEC) == 0)
            ::fcntl(m_pipe[1], F_SETPIPE_SZ, int(kChunk)); // a smaller pipe only means more calls
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVLOWAT, &kWakeBytes, sizeof kWakeBytes);
        m_socket->disconnect(this);
        m_socket->abort();
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { read_raw(); });
        m_timer.start(m_server->m_idle_ms); // the header's deadline is over
        read_raw();
        return true;
    }

    // True when bytes were taken. Only they count as life: a look that found none leaves the idle
    // deadline alone.
    bool read_raw() {
        if (m_state != Receiving)
            return false;
        const qint64 before = m_received;
        pull();
        const bool took = m_received != before;
        if (m_state == Receiving && took)
            m_timer.start(m_server->m_idle_ms);
        return took;
    }

    void pull() {
        qint64 budget = 16 << 20; // then let other connections have their turn
        while (budget > 0) {
            // One byte past the limit is enough to tell a sender that sends more than it announced
            // (the limit may be the largest 64-bit number: no adding to it).
            const qint64 room = m_limit - m_received;
            const size_t want = size_t(room < kChunk ? room + 1 : kChunk);
            ssize_t n;
            if (m_pipe[0] >= 0) {
                n = ::splice(m_fd, nullptr, m_pipe[1], nullptr, want, SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
                if (n > 0) {
                    if (n > m_limit - m_received || !pipe_to_file(n)) {
                        fail();
                        return;
                    }
                    count_received(n);
                    if (m_state != Receiving)
                        return; // given up by whoever heard of the progress
                    budget -= n;
                    continue;
                }
                if (n < 0 && errno == EINVAL) {
                    close_pipe(); // this socket cannot be spliced: read and write instead
                    continue;
                }
            } else {
                n = ::read(m_fd, m_chunk.data(), want);
                if (n > 0) {
                    write_data(m_chunk.constData(), n);
                    if (m_state != Receiving)
                        return;
                    budget -= n;
                    continue;
                }
            }
            if (n == 0) {
                complete();
                return;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                fail();
            return;
        }
    }

    // Moves what the pipe holds into the file, inside the kernel.
    bool pipe_to_file(qint64 n) {
        while (n > 0) {
            const ssize_t w = ::splice(m_pipe[0], nullptr, m_file.handle(), nullptr, size_t(n), SPLICE_F_MOVE);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false; // a full disk, a file size limit
            n -= w;
        }
        return true;
    }

    void close_pipe() {
        for (int& p : m_pipe) {
            if (p >= 0)
                ::close(p);
            p = -1;
        }
    }

    // One buffer for the whole transfer: no allocation per chunk.
    void drain() {
        if (m_chunk.isEmpty())
            m_chunk.resize(kChunk);
        while (m_state == Receiving && m_socket->bytesAvailable() > 0) {
            const qint64 n = m_socket->read(m_chunk.data(), m_chunk.size());
            if (n <= 0)
                break;
            write_data(m_chunk.constData(), n);
        }
    }

    bool begin(const FileHeader& h) {
        m_name = h.name;
        const NameCheck check = check_incoming_name(h.name);
        if (check != NameCheck::Ok) {
            Q_EMIT m_server->result_text(h.name + u" This file sender is a suspicious user. He sent a bad file!!"_s);
            answer_and_end("NO");
            return false;
        }
        if (h.command != u"SEND" || !h.size_valid) {
            Q_EMIT m_server->result_text(h.name + u' ' + L(Text::ReceivingFailEstimated));
            drop();
            return false;
        }
        QString dir = m_server->m_down_dir();
        if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
            QDir().mkpath(m_server->m_fallback_dir);
            dir = m_server->m_fallback_dir;
        }
        if (!dir.endsWith(u'/'))
            dir += u'/';
        m_dir = dir;
        m_header = h;
        m_announced = h.size;
        m_limit = transfer_limit(h);
        // A name of our own choosing, created exclusively: an existing file or link is never opened.
        for (int attempt = 0; attempt < 20 && !m_file.isOpen(); ++attempt) {
            m_temp = m_dir + u".chimewick-%1.part"_s.arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0'));
            m_file.setFileName(m_temp);
            // What peers send is private, wherever the download folder is.
            m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        if (!m_file.isOpen()) {
            m_temp.clear();
            fail();
            return false;
        }
        // Held while receiving: a copy starting meanwhile leaves this file alone.
        ::flock(m_file.handle(), LOCK_EX | LOCK_NB);
        m_socket->write("OK\r\n");
        m_socket->flush();
        m_answered = true;
        m_state = Receiving;
        // Each byte restarts the idle timer; a stream must also keep a minimum pace, or a peer
        // trickling a byte now and then would hold the connection and its temporary file for ever.
        connect(&m_pace, &QTimer::timeout, this, [this] {
            if (m_fd >= 0)
                read_raw();
            if (m_state != Receiving)
                return;
            if (m_received - m_paced < m_server->m_min_bytes_per_window) {
                fail();
                return;
            }
            m_paced = m_received;
        });
        m_pace.start(m_server->m_pace_window_ms);
        Q_EMIT m_server->status_text(L(Text::FileReceivingReady));
        Q_EMIT m_server->receive_started(m_name, m_announced, m_peer, m_code);
        Q_EMIT m_server->status_text(m_name + L(Text::Receiving));
        return true;
    }

    void write_data(const char* data, qint64 size) {
        if (size <= 0 || m_state != Receiving)
            return;
        if (size > m_limit - m_received) {
            // More than the header promised: not the file announced, and no end to it either.
            fail();
            return;
        }
        if (m_file.write(data, size) != size) {
            fail();
            return;
        }
        count_received(size);
    }

    void count_received(qint64 n) {
        m_received += n;
        const qint64 k = m_received / 1000;
        if (k != m_reported_k) {
            m_reported_k = k;
            Q_EMIT m_server->receive_progress(m_name, m_received, m_announced);
        }
    }

    void closed() {
        if (m_state == Header) {
            // Maybe the header and the close came together.
            if (m_socket->bytesAvailable() > 0)
                read();
            if (m_state == Header)
                drop();
            return;
        }
        if (m_state != Receiving)
            return;
        drain();
        complete();
    }

    // The sender has closed: the file is whole or it is not.
    void complete() {
        if (m_state != Receiving)
            return;
        release_fd();
        if (!transfer_complete(m_received, m_header) || !m_file.flush()) {
            fail();
            return;
        }
        m_file.close();
        const QString target = m_dir + m_name;
        bool placed = false;
        for (int round = 0; round < 5 && !placed; ++round) {
            // An older file (or anything else) under the name is kept aside, never overwritten.
            if (exists_or_link(target)) {
                int n = 1;
                while (exists_or_link(m_dir + aside_name(m_name, n)))
                    ++n;
                rename_no_replace(target, m_dir + aside_name(m_name, n));
            }
            placed = rename_no_replace(m_temp, target);
        }
        if (!placed) {
            fail();
            return;
        }
        m_temp.clear();
        m_state = Done;
        m_timer.stop();
        m_pace.stop();
        Q_EMIT m_server->status_text(QString());
        Q_EMIT m_server->result_text(m_name + u' ' + L(Text::ReceivingFinish));
        Q_EMIT m_server->receive_finished(m_name, target, true, m_peer, m_code);
        deleteLater();
    }

    void release_fd() {
        if (m_notifier) {
            m_notifier->setEnabled(false);
            m_notifier->deleteLater();
            m_notifier = nullptr;
        }
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        close_pipe();
    }

    void fail() {
        if (m_state == Done)
            return;
        release_fd();
        m_state = Done;
        m_timer.stop();
        m_pace.stop();
        m_file.close();
        if (!m_temp.isEmpty())
            QFile::remove(m_temp);
        Q_EMIT m_server->result_text(m_name + u' ' + L(Text::ReceivingFail));
        if (!m_answered && m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write("NO\r\n");
        Q_EMIT m_server->status_text(QString());
        Q_EMIT m_server->receive_finished(m_name, QString(), false, m_peer, m_code);
        close_after_answer();
    }

    void answer_and_end(const char* answer) {
        m_state = Done;
        m_timer.stop();
        m_socket->write(answer);
        m_socket->write("\r\n");
        Q_EMIT m_server->receive_finished(m_name, QString(), false, m_peer, m_code);
        close_after_answer();
    }

    // The answer must reach the sender before the connection goes.
    void close_after_answer() {
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        QTimer::singleShot(5000, this, &QObject::deleteLater);
        m_socket->disconnectFromHost();
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
    }

    // Ends the connection without an answer.
    void drop() {
        if (m_state == Done)
            return;
        release_fd();
        m_state = Done;
        m_timer.stop();
        m_socket->abort();
        deleteLater();
    }

    QTcpSocket* m_socket;
    QPointer<FileServer> m_server;
    QString m_code;
    QString m_peer;
    QTimer m_timer{this};
    QTimer m_pace{this};
    qint64 m_paced = 0; // bytes received when the current pace window began
    State m_state = Header;
    QByteArray m_head;
    QByteArray m_chunk;
    int m_fd = -1; // our own descriptor of the connection while receiving past the socket
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    QString m_name, m_dir, m_temp;
    QFile m_file;
    FileHeader m_header;
    qint64 m_announced = 0;
    qint64 m_limit = 0;
    qint64 m_received = 0;
    qint64 m_reported_k = -1;
    bool m_answered = false;
    bool m_read_posted = false;
};

int remove_stale_parts(const QString& dir) {
    int removed = 0;
    const QStringList names = QDir(dir).entryList({u".chimewick-*.part"_s}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (remove_if_unlocked(QDir(dir).filePath(name)))
            ++removed;
    return removed;
}

FileServer::FileServer(std::function<QString()> down_dir, QString fallback_dir, QObject* parent)
    : QObject(parent), m_down_dir(std::move(down_dir)), m_fallback_dir(std::move(fallback_dir)) {
    m_server.set_pending_limit(1000);
    m_server.setProxy(QNetworkProxy::NoProxy);
    connect(&m_server, &QTcpServer::newConnection, this, &FileServer::accept_pending);
    m_secure.set_pending_limit(1000);
    m_secure.setProxy(QNetworkProxy::NoProxy);
    connect(&m_secure, &QTcpServer::newConnection, this, &FileServer::take_secure);
}

bool FileServer::listen_secure(const QHostAddress& address, quint16 port, const QSslConfiguration& config,
                               QString* error) {
    return cw::listen_secure(m_secure, address, port, config, error);
}

void FileServer::take_secure() {
    cw::take_secure(m_secure, m_header_ms,
                    [this](QSslSocket* socket, const QString& code) { new FileConnection(socket, this, code); });
}

bool FileServer::listen(const QHostAddress& address, quint16 port, QString* error) {
    if (m_server.listen(address, port))
        return true;
    if (error)
        *error = m_server.errorString();
    return false;
}

void FileServer::close() {
    m_server.close();
    m_secure.close();
}

int FileServer::cancel_receiving() {
    int n = 0;
    for (QObject* child : children())
        if (auto* c = dynamic_cast<FileConnection*>(child); c && c->cancel())
            ++n;
    return n;
}

void FileServer::accept_pending() {
    while (QTcpSocket* s = m_server.nextPendingConnection())
        new FileConnection(s, this);
}

} // namespace cw
