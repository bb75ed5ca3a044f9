#pragma once

#include "net/guarded_server.h"

#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <functional>

namespace cw {

// TCP listener for attached files: header line, "OK"/"NO" answer, then the file's bytes until the
// sender closes. A file is written under a temporary name and takes its own name only when whole;
// an older file of that name is kept as "name (n).ext".
class FileServer : public QObject {
    Q_OBJECT
public:
    // down_dir: asked at each connection (it may change while the program runs); fallback_dir is
    // used, created when missing, when down_dir does not exist.
    FileServer(std::function<QString()> down_dir, QString fallback_dir, QObject* parent = nullptr);

    bool listen(const QHostAddress& address, quint16 port, QString* error);
    // The same on the secure link: TLS connections whose files carry the peer's key code.
    bool listen_secure(const QHostAddress& address, quint16 port, const QSslConfiguration& config, QString* error);
    void close();
    // Gives up every file being received: its partial file goes, an older file of its name stays
    // as it was, and its sender sees the connection reset. Returns how many were given up.
    int cancel_receiving();
    bool isListening() const { return m_server.isListening(); }
    bool isListeningSecure() const { return m_secure.isListening(); }
    // Transfers at once from one peer address and from all peers (each holds up to four
    // descriptors while it receives).
    static constexpr int kPerPeer = 8;
    static constexpr int kTotal = 64;
    const GuardedServer& server() const { return m_server; }

    void set_idle_timeout_ms(int ms) { m_idle_ms = ms; }
    void set_header_timeout_ms(int ms) { m_header_ms = ms; }
    // A file stream that brings fewer than `bytes` in any window of `window_ms` is given up.
    void set_min_pace(qint64 bytes, int window_ms) {
        m_min_bytes_per_window = bytes;
        m_pace_window_ms = window_ms;
    }

Q_SIGNALS:
    void status_text(const QString& text); // status bar panel 1
    void result_text(const QString& text); // the one-line result box
    // code: the key code of the peer's certificate, empty for a file that came in clear.
    void receive_started(const QString& name, qint64 announced_size, const QString& peer, const QString& code);
    void receive_progress(const QString& name, qint64 bytes, qint64 announced_size);
    // ok: the file is in place at path. Refused and failed transfers come with ok false.
    void receive_finished(const QString& name, const QString& path, bool ok, const QString& peer, const QString& code);

private:
    friend class FileConnection;
    void accept_pending();
    void take_secure();
    GuardedServer m_server{kPerPeer, kTotal};
    GuardedServer m_secure{kPerPeer, kTotal};
    std::function<QString()> m_down_dir;
    QString m_fallback_dir;
    int m_idle_ms = 30000;
    int m_header_ms = 10000;
    qint64 m_min_bytes_per_window = 32 * 1024; // 32 KiB every 30 s: about 1 KB/s
    int m_pace_window_ms = 30000;
};

// Removes the temporary files of transfers that no process is receiving any more (".chimewick-
// *.part" left by a copy that was killed). Returns how many went.
int remove_stale_parts(const QString& dir);

} // namespace cw
