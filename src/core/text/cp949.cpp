#include "text/cp949.h"

#include <array>
#include <cstdint>
#include <memory>

namespace cw {
namespace {

#include "text/cp949_table.inc"

constexpr int kTrailCount = kCp949TrailLast - kCp949TrailFirst + 1;

// Reverse map built once; 0 means "not expressible".
const std::array<std::uint16_t, 0x10000>& encode_table() {
    static const auto table = [] {
        auto t = std::make_unique<std::array<std::uint16_t, 0x10000>>();
        t->fill(0);
        for (int lead = kCp949LeadFirst; lead <= kCp949LeadLast; ++lead) {
            for (int trail = kCp949TrailFirst; trail <= kCp949TrailLast; ++trail) {
                const unsigned short u =
                    kCp949Table[(lead - kCp949LeadFirst) * kTrailCount + (trail - kCp949TrailFirst)];
                if (u != 0 && (*t)[u] == 0)
                    (*t)[u] = static_cast<std::uint16_t>((lead << 8) | trail);
            }
        }
        return t;
    }();
    return *table;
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
        if (code == 0) {
            out.append('?');
        } else {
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
        out.append(QChar::ReplacementCharacter);
    }
    return out;
}

} // namespace cw
