#pragma once

// Small loopback fixtures for the network tests: a raw client that writes bytes, a raw server
// that keeps what each connection sent, and a UDP peer.

#include "net/messenger.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

namespace cwtest {

// A copy of the engine on its own loopback address, not started.
inline std::unique_ptr<cw::Messenger> messenger_on(const QString& dir, const QString& address,
                                                   const QString& identity) {
    auto m = std::make_unique<cw::Messenger>(dir);
    m->set_bind_address(QHostAddress(address));
    m->set_own_identity(identity);
    return m;
}

// Connects from `from`, writes the bytes, and closes (unless keep_open).
inline QTcpSocket* raw_send(const QString& from, const QString& to, quint16 port, const QByteArray& bytes,
                            QObject* parent, bool keep_open = false) {
    auto* s = new QTcpSocket(parent);
    s->bind(QHostAddress(from), 0);
    QObject::connect(s, &QTcpSocket::connected, s, [s, bytes, keep_open] {
        if (!bytes.isEmpty())
            s->write(bytes);
        if (!keep_open)
            s->disconnectFromHost();
    });
    s->connectToHost(to, port);
    return s;
}

// Accepts connections and keeps the bytes of each one; `answer` is written to each at once.
class RawServer : public QObject {
public:
    QList<QByteArray> received; // one entry per connection, complete once it closed
    int closed = 0;
    QByteArray answer;

    bool listen(const QString& address, quint16 port) {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                const qsizetype i = received.size();
                received.append(QByteArray());
                if (!answer.isEmpty())
                    s->write(answer);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, i] { received[i] += s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, this, [this, s, i] {
                    if (s->isOpen())
                        received[i] += s->readAll();
                    ++closed;
                    s->deleteLater();
                });
            }
        });
        return m_server.listen(QHostAddress(address), port);
    }
    // Closes every open connection (unread bytes make it a reset).
    void close_all() {
        for (QTcpSocket* s : m_server.findChildren<QTcpSocket*>())
            s->close();
    }

private:
    QTcpServer m_server;
};

// A UDP socket on address:port that keeps every datagram it gets.
class UdpPeer : public QObject {
public:
    QList<QByteArray> got;

    bool bind(const QString& address, quint16 port) {
        QObject::connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams())
                got.append(m_socket.receiveDatagram().data());
        });
        return m_socket.bind(QHostAddress(address), port, QAbstractSocket::DontShareAddress);
    }
    void send(const QByteArray& payload, const QString& to, quint16 port = 6711) {
        m_socket.writeDatagram(payload, QHostAddress(to), port);
    }

private:
    QUdpSocket m_socket;
};

} // namespace cwtest
