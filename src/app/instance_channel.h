#pragma once

#include <QJsonObject>
#include <QLocalServer>
#include <QObject>
#include <functional>

class QLocalSocket;

namespace cw {

// The local channel between copies of the program on the same data folder: a newly started
// copy asks the running one to quit, and the command-line tools hand it their work. Only
// processes of the same user get through. One JSON object per line each way.

// The folder the channel's socket lives in: runtime_dir ($XDG_RUNTIME_DIR) when given, else
// "chimewick-<uid>" in tmp_dir (/tmp when empty), or "chimewick" in cache_dir (~/.cache) when
// another user holds that name; folders are created with mode 0700. The one taken must be a real
// folder of this user that no one else can write to; otherwise empty, with the reason in *error.
QString instance_channel_dir(const QString& runtime_dir, const QString& tmp_dir, const QString& cache_dir,
                             QString* error);
// The socket's full path for a data folder (in instance_channel_dir of the environment); empty
// with the reason when no safe place exists.
QString instance_server_name(const QString& data_dir, QString* error = nullptr);

class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    // Takes the name over from a copy that is gone (the caller made sure none answers).
    bool listen(const QString& name, QString* error);
    void close();

    using Respond = std::function<void(const QJsonObject&)>;

Q_SIGNALS:
    // respond may be called later, once; it does nothing when the asker has gone.
    void request(const QJsonObject& request, const cw::InstanceServer::Respond& respond);

private:
    void accept_pending();
    QLocalServer m_server;
};

// Asks the copy listening under a name; reports no_server when none listens.
class InstanceClient : public QObject {
    Q_OBJECT
public:
    explicit InstanceClient(QObject* parent = nullptr);
    // timeout_ms bounds the whole exchange once connected.
    void ask(const QString& name, const QJsonObject& request, int timeout_ms);

Q_SIGNALS:
    void no_server();
    void answered(const QJsonObject& answer);
    // Connected, but the exchange broke off or timed out. closed_by_peer: the other copy ended
    // the connection (as a copy asked to quit may do before answering).
    void failed(bool closed_by_peer);
    // The listening process belongs to another user: nothing was sent.
    void foreign_server(const QString& reason);

private:
    void finish();
    QLocalSocket* m_socket = nullptr;
    QByteArray m_buffer;
    bool m_done = false;
};

} // namespace cw
