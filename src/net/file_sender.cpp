#include "net/file_sender.h"

#include "messaging/file_header.h"
#include "net/delivery.h"

namespace cw {

namespace {
constexpr qint64 kChunk = 256 * 1024;
constexpr qint64 kMaxQueued = 1 << 20; // bytes handed to the socket but not yet to the system
} // namespace

FileSender::FileSender(const QHostAddress& from, quint16 port, QObject* parent)
    : QObject(parent), m_from(from), m_port(port), m_connect_ms(kConnectTimeoutMs) {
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
            done_with_address(true);
            break;
        case Idle:
            break;
        }
    });
}

bool FileSender::start(const QString& path, const QString& name, const QStringList& addresses) {
    if (m_running)
        return false;
    m_running = true;
    m_path = path;
    m_name = name;
    m_addresses = addresses;
    m_failed.clear();
    m_index = -1;
    QTimer::singleShot(0, this, [this] { next(); });
    return true;
}

void FileSender::next() {
    ++m_index;
    if (m_index >= m_addresses.size()) {
        m_running = false;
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
    m_socket = new QTcpSocket(this);
    m_phase = Connecting;
    connect(m_socket, &QTcpSocket::connected, this, &FileSender::on_connected);
    connect(m_socket, &QTcpSocket::readyRead, this, &FileSender::on_ready_read);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &FileSender::pump);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_phase == Connecting) {
            m_timer.stop();
            if (m_attempt < 2)
                QTimer::singleShot(0, this, [this] { connect_attempt(); });
            else
                QTimer::singleShot(0, this, [this] { done_with_address(false); });
        } else if (m_phase == Closing) {
            done_with_address(m_file.atEnd() && m_socket->bytesToWrite() == 0);
        } else if (m_phase != Idle) {
            done_with_address(false);
        }
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_phase == Closing)
            done_with_address(true);
        else if (m_phase == Waiting || m_phase == Streaming)
            done_with_address(false);
    });
    if (!m_from.isNull() && m_from != QHostAddress::Any)
        m_socket->bind(m_from, 0);
    m_timer.start(m_connect_ms);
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
    qsizetype lf;
    while ((lf = m_answer.indexOf('\n')) >= 0) {
        QByteArray line = m_answer.left(lf);
        m_answer.remove(0, lf + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line == "OK") {
            m_timer.stop();
            m_phase = Streaming;
            // The receiver gets a moment to set up before the bytes come.
            QTimer::singleShot(20, this, [this] { start_stream(); });
            return;
        }
        if (line == "NO") {
            done_with_address(false);
            return;
        }
        // Anything else: keep waiting until the answer time is up.
    }
    if (m_answer.size() > 4096)
        m_answer.clear();
}

void FileSender::start_stream() {
    if (m_phase != Streaming)
        return;
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        done_with_address(false);
        return;
    }
    m_total = m_file.size();
    m_sent = 0;
    Q_EMIT progress(0, m_total);
    pump();
}

void FileSender::pump() {
    if (m_phase != Streaming)
        return;
    // Stalled receivers are given up on after the idle time a receiver itself allows.
    m_timer.start(30000);
    while (m_socket->bytesToWrite() < kMaxQueued && !m_file.atEnd()) {
        const QByteArray chunk = m_file.read(kChunk);
        if (chunk.isEmpty())
            break;
        m_socket->write(chunk);
        m_sent += chunk.size();
    }
    Q_EMIT progress(m_sent - m_socket->bytesToWrite(), m_total);
    if (m_file.atEnd() && m_socket->bytesToWrite() == 0) {
        if (m_sent != m_total) {
            done_with_address(false);
            return;
        }
        m_phase = Closing;
        m_timer.start(10000);
        m_socket->disconnectFromHost();
    }
}

void FileSender::done_with_address(bool ok) {
    if (m_phase == Idle)
        return;
    m_phase = Idle;
    m_timer.stop();
    m_file.close();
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
