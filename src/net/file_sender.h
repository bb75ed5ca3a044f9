#pragma once

#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QSslConfiguration>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

namespace cw {

// Sends one file to a list of addresses, one after another, streaming it in chunks.
class FileSender : public QObject {
    Q_OBJECT
public:
    // How long the receiver has to answer the header once connected.
    static constexpr int kAnswerTimeoutMs = 2592;
    // Chunk read for the secure link, and how much may wait in the socket.
    static constexpr qint64 kTlsChunk = 256 * 1024;
    static constexpr qint64 kTlsQueued = 1 << 20;

    FileSender(const QHostAddress& from, quint16 port, QObject* parent = nullptr);

    ~FileSender() override;
    // Starts sending; false when a transfer is running already. codes: for each address the key
    // code its receiver must show on the secure link, or empty to send in clear.
    bool start(const QString& path, const QString& name, const QStringList& addresses, const QStringList& codes = {});
    // The secure link's settings and file port (without them every file goes in clear).
    void set_secure(const QSslConfiguration& config, quint16 port) {
        m_tls = config;
        m_secure_port = port;
    }
    bool running() const { return m_running; }
    // Gives the transfer up: the connection in use is reset, so its receiver fails and keeps none
    // of the file, and the addresses not served yet are not tried. finished() follows with every
    // address not served.
    void cancel();

    void set_connect_timeout_ms(int ms) { m_connect_ms = ms; }

Q_SIGNALS:
    void sending_to(int index, const QString& address);
    void progress(qint64 bytes, qint64 total);
    // failed: the indexes of the addresses that did not get the file, in order.
    void finished(const QList<int>& failed);

private:
    void next();
    void connect_attempt();
    void on_connected();
    void on_ready_read();
    void start_stream();
    void pump();
    void pump_tls();
    bool secure_now() const { return !m_codes.value(m_index).isEmpty(); }
    void done_with_address(bool ok);

    QHostAddress m_from;
    quint16 m_port;
    int m_connect_ms;
    QString m_path, m_name;
    QStringList m_addresses;
    QStringList m_codes;
    QSslConfiguration m_tls;
    quint16 m_secure_port = 0;
    QByteArray m_chunk;
    QList<int> m_failed;
    int m_index = -1;
    int m_attempt = 0;
    bool m_running = false;
    bool m_cancelled = false;
    enum Phase { Idle, Connecting, Waiting, Streaming, Closing } m_phase = Idle;
    QTcpSocket* m_socket = nullptr; // until the file's bytes start
    int m_sock_fd = -1;             // then our own descriptor of the connection
    int m_file_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_timer;
    QByteArray m_answer;
    qint64 m_sent = 0;
    qint64 m_total = 0;
};

} // namespace cw
