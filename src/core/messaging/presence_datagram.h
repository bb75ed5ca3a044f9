#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cw {

inline constexpr int kDatagramReadBuffer = 1024; // bytes looked at in an arriving datagram
inline constexpr int kDatagramSendLimit = 511;   // bytes of payload we send at most

struct PresenceDatagram {
    enum Kind { Ignore, Announce, Answer, Leave };
    Kind kind = Ignore;
    QString identity; // the announcing or answering identity (unused for Leave)
};

// Reads a datagram as the listener sees it: its first 1024 bytes, up to the first NUL, CP949.
// ";" + identity announces, ";-" + identity leaves, anything else answers.
PresenceDatagram parse_presence_datagram(QByteArrayView bytes);

// Payloads we send, CP949, cut to 511 bytes without splitting a character.
QByteArray announce_datagram(const QString& identity);
QByteArray answer_datagram(const QString& identity);
QByteArray leave_datagram(const QString& identity);

// The CP949 bytes cut to at most max bytes, never in the middle of a double-byte character.
QByteArray cut_cp949(const QByteArray& bytes, qsizetype max);

} // namespace cw
