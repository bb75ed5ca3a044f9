#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace cw {

// The bytes of one message connection as the receiver counts them: the message ends at the first
// NUL byte or when the receive buffer (kMessageBuffer bytes) is full; nothing after that counts,
// also when it came in the same read.
class MessageFramer {
public:
    MessageFramer();
    // Takes the next bytes read from the connection; true once the message is complete.
    bool feed(QByteArrayView chunk);
    // The most the next read may bring (0 when complete).
    qsizetype room() const;
    bool complete() const { return m_complete; }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    bool m_complete = false;
};

} // namespace cw
