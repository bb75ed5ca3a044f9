/*
 * Reads arriving presence datagrams and builds the three payloads this copy sends. Parsing keeps
 * what a listener's buffer would hold, decodes it as CP949 and sorts it by a leading ";" or ";-".
 * It then turns the whole datagram to Ignore if the identity holds a control character. Each
 * builder adds its prefix to the identity, encodes it and passes the bytes through cut_cp949, so a
 * cut never splits a double-byte character.
 */
#include "messaging/presence_datagram.h"

#include "text/cp949.h"

namespace cw {

PresenceDatagram parse_presence_datagram(QByteArrayView bytes) {
    // Only the first 1024 bytes count, and a NUL among them ends the text there.
    QByteArrayView b = bytes.first(std::min<qsizetype>(bytes.size(), kDatagramReadBuffer));
    const qsizetype nul = b.indexOf('\0');
    if (nul >= 0)
        b = b.first(nul);
    PresenceDatagram d;
    const QString text = from_cp949(b);
    // Empty text, including a datagram that starts with NUL, stays Ignore.
    if (text.isEmpty())
        return d;
    if (!text.startsWith(u';')) {
        d.kind = PresenceDatagram::Answer;
        d.identity = text;
    } else if (text.size() >= 2 && text[1] == u'-') {
        // ";-" alone is a Leave with an empty identity.
        d.kind = PresenceDatagram::Leave;
        d.identity = text.mid(2);
    } else if (text.size() >= 2) {
        d.kind = PresenceDatagram::Announce;
        d.identity = text.mid(1);
    }
    // A lone ";" names nobody: listing a blank user would help no one. Control characters have
    // no place in a name and would forge lines wherever the list is printed.
    for (QChar c : d.identity) {
        // C0 codes, DEL and any other Unicode control character each void the whole datagram, not
        // just that character.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control) {
            d = PresenceDatagram{};
            break;
        }
    }
    return d;
}

QByteArray cut_cp949(const QByteArray& bytes, qsizetype max) {
    if (bytes.size() <= max)
        return bytes;
    qsizetype i = 0;
    while (i < max) {
        // A lead byte of 0x81 or above starts a two-byte character, so the walk steps over its
        // trail byte. With bytes 41 B0 A1 B0 A1 and max 4, i goes 0, 1, 3, then 3+2 > 4 stops it,
        // and 3 bytes are kept.
        const qsizetype width = static_cast<unsigned char>(bytes[i]) >= 0x81 ? 2 : 1;
        if (i + width > max)
            break;
        i += width;
    }
    return bytes.left(i);
}

QByteArray announce_datagram(const QString& identity) {
    return cut_cp949(to_cp949(u';' + identity), kDatagramSendLimit);
}

QByteArray answer_datagram(const QString& identity) {
    return cut_cp949(to_cp949(identity), kDatagramSendLimit);
}

QByteArray leave_datagram(const QString& identity) {
    return cut_cp949(to_cp949(QStringLiteral(";-") + identity), kDatagramSendLimit);
}

} // namespace cw
