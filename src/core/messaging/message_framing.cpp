/*
 * Accumulates one message from successive reads: feed() appends each chunk until a NUL byte or a
 * full kMessageBuffer ends it, then ignores everything after.
 */
#include "messaging/message_framing.h"

#include "messaging/sending.h"

namespace cw {

MessageFramer::MessageFramer() {
    m_bytes.reserve(kMessageBuffer);
}

bool MessageFramer::feed(QByteArrayView chunk) {
    if (m_complete)
        return true;
    // Clipped first, so a NUL beyond the buffer's limit never counts.
    chunk = chunk.first(std::min(chunk.size(), room()));
    const qsizetype nul = chunk.indexOf('\0');
    if (nul >= 0) {
        m_bytes.append(chunk.first(nul));
        m_complete = true;
        return true;
    }
    m_bytes.append(chunk);
    m_complete = m_bytes.size() >= kMessageBuffer;
    return m_complete;
}

qsizetype MessageFramer::room() const {
    return m_complete ? 0 : kMessageBuffer - m_bytes.size();
}

} // namespace cw
