#pragma once

// The clock-setting fixtures: a clock setter that records what it was asked to set (or refuses),
// and a Daytime server on loopback that answers every connection with fixed bytes.

#include "clock.h"

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace cwtest {

class FakeSetter : public cw::ClockSetter {
public:
    QList<QDateTime> set;
    QString refuse; // non-empty: refuse with this reason
    bool set_utc(const QDateTime& utc, QString* error) override {
        if (!refuse.isEmpty()) {
            *error = refuse;
            return false;
        }
        set.append(utc);
        return true;
    }
};

// Answers every connection with `answer` and closes it.
class DaytimeServer : public QObject {
public:
    QByteArray answer;
    int connections = 0;
    bool listen(const QString& address) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                ++connections;
                s->write(answer);
                s->disconnectFromHost();
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return m_server.listen(QHostAddress(address), 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

} // namespace cwtest
