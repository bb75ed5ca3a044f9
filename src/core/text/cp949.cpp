/*
 * Converts between UTF-16 text and code page 949 bytes with one lead-by-trail table, and lists or
 * describes the characters the code page cannot hold. from_cp949 reads the table directly;
 * to_cp949 and cp949_unencodable share a reverse map built from it on first use and test it
 * through encodable(), so both treat the same characters as inexpressible. cp949_kept is a round
 * trip through both directions.
 */
#include "text/cp949.h"

#include <array>
#include <cstdint>
#include <memory>

namespace cw {
namespace {

#include "text/cp949_table.inc"

// Row width of the table: the entry for a pair sits at (lead - kCp949LeadFirst) * kTrailCount +
// (trail - kCp949TrailFirst).
constexpr int kTrailCount = kCp949TrailLast - kCp949TrailFirst + 1;

// Reverse map built once; 0 means "not expressible".
const std::array<std::uint16_t, 0x10000>& encode_table() {
    // A function-local static, so the map is built once even when several threads call; it lives
    // on the heap as 65536 two-byte entries, 128 KiB.
    static const auto table = [] {
        auto t = std::make_unique<std::array<std::uint16_t, 0x10000>>();
        t->fill(0);
        for (int lead = kCp949LeadFirst; lead <= kCp949LeadLast; ++lead) {
            for (int trail = kCp949TrailFirst; trail <= kCp949TrailLast; ++trail) {
                const unsigned short u =
                    kCp949Table[(lead - kCp949LeadFirst) * kTrailCount + (trail - kCp949TrailFirst)];
                // When more than one pair decodes to the same code point, the first one met
                // (lowest lead, then lowest trail) becomes its encoding.
                if (u != 0 && (*t)[u] == 0)
                    (*t)[u] = static_cast<std::uint16_t>((lead << 8) | trail);
            }
        }
        return t;
    }();
    return *table;
}

bool encodable(const std::array<std::uint16_t, 0x10000>& table, char16_t c) {
    // Below 0x80 a character is its own single byte, so map entry 0, which the build never sets,
    // does not matter.
    return c < 0x80 || table[c] != 0;
}

} // namespace

QByteArray to_cp949(QStringView text) {
    const auto& table = encode_table();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out.append(static_cast<char>(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i; // one character outside the BMP, one '?'
        const std::uint16_t code = table[c];
        if (!encodable(table, c)) {
            out.append('?');
        } else {
            // Lead byte first, then trail byte.
            out.append(static_cast<char>(code >> 8));
            out.append(static_cast<char>(code & 0xFF));
        }
    }
    return out;
}

QString from_cp949(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out.append(QChar(char16_t(b)));
            continue;
        }
        // A lead byte at the very end, or followed by a byte outside the trail range, gives one
        // U+FFFD, and the next byte is then read on its own.
        if (b >= kCp949LeadFirst && b <= kCp949LeadLast && i + 1 < n) {
            const unsigned char t = p[i + 1];
            if (t >= kCp949TrailFirst && t <= kCp949TrailLast) {
                const unsigned short u = kCp949Table[(b - kCp949LeadFirst) * kTrailCount + (t - kCp949TrailFirst)];
                if (u != 0) {
                    out.append(QChar(char16_t(u)));
                    ++i;
                    continue;
                }
                // An unassigned pair still counts as one character when its trail byte is not ASCII;
                // an ASCII trail byte is left to be read on its own, so a stray lead byte eats no text.
                if (t >= 0x80)
                    ++i;
            }
        }
        // Reached for a byte from 0x80 that is no lead byte, a cut-off pair, or an unassigned
        // pair.
        out.append(QChar::ReplacementCharacter);
    }
    return out;
}

QStringList cp949_unencodable(QStringView text) {
    const auto& table = encode_table();
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (encodable(table, c))
            continue;
        // The same pairing as to_cp949: a surrogate pair is one character, and one '?'.
        const bool pair =
            QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode());
        const QString ch = text.mid(i, pair ? 2 : 1).toString();
        if (pair)
            ++i;
        if (!out.contains(ch))
            out.append(ch);
    }
    return out;
}

QString cp949_kept(QStringView text) {
    return from_cp949(to_cp949(text));
}

// The check uses the full code point, so a pair outside the BMP is judged as one character. Hex is
// padded to four digits at least: a tab gives U+0009, while private-use U+F0000 keeps five digits.
QString describe_characters(const QStringList& chars, int most) {
    QStringList shown;
    for (const QString& ch : chars.mid(0, most)) {
        const char32_t code = ch.size() == 2 && ch[0].isHighSurrogate() && ch[1].isLowSurrogate()
                                  ? QChar::surrogateToUcs4(ch[0], ch[1])
                                  : char32_t(ch[0].unicode());
        const QChar::Category cat = QChar::category(code);
        // Marks, spaces and format characters would show as nothing, or merge with the quotes.
        const bool unseen =
            QChar::isSpace(code) || cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
            cat == QChar::Mark_Enclosing || cat == QChar::Other_Control || cat == QChar::Other_Format ||
            cat == QChar::Other_Surrogate || cat == QChar::Other_NotAssigned || cat == QChar::Other_PrivateUse;
        if (unseen)
            shown.append(QStringLiteral("U+") + QString::number(quint32(code), 16).toUpper().rightJustified(4, u'0'));
        else
            shown.append(QLatin1Char('"') + ch + QLatin1Char('"'));
    }
    // Only when entries were cut off: 13 characters with most 12 show 12 and then "...".
    if (chars.size() > most)
        shown.append(QStringLiteral("..."));
    return shown.join(QLatin1Char(' '));
}

} // namespace cw
