/*
 * Turns a public key into a 60-digit code of 12 five-digit groups taken from its SHA-512 hash. It
 * also converts a typed code between the compact and grouped forms.
 */
#include "messaging/key_code.h"

#include <QCryptographicHash>

namespace cw {

namespace {
constexpr int kGroups = 12;
constexpr int kDigits = 5;
} // namespace

QString key_code(const QByteArray& public_key) {
    if (public_key.isEmpty())
        return {};
    const QByteArray h = QCryptographicHash::hash(public_key, QCryptographicHash::Sha512);
    QString digits;
    // 40 bits of the hash per group, 100000 values each: the bias from the modulo is below 1e-7.
    for (int g = 0; g < kGroups; ++g) {
        quint64 v = 0;
        // Group g reads bytes g*5 to g*5+4 big-endian, so the 12 groups use 60 of the hash's 64
        // bytes.
        for (int i = 0; i < 5; ++i)
            v = (v << 8) | quint8(h[g * 5 + i]);
        // rightJustified pads a short value, for example 42 becomes "00042", so every group has
        // five digits.
        digits += QString::number(v % 100000).rightJustified(kDigits, u'0');
    }
    return grouped_code(digits);
}

QString compact_code(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.isSpace() || c == u'-')
            continue;
        // Any character other than digits, blanks and "-" empties the result.
        if (c < u'0' || c > u'9')
            return {};
        out += c;
    }
    return out.size() == kGroups * kDigits ? out : QString();
}

QString grouped_code(const QString& compact) {
    QString out;
    // The last group is shorter when the length is not a multiple of 5.
    for (qsizetype i = 0; i < compact.size(); i += kDigits) {
        if (i > 0)
            out += u' ';
        out += compact.mid(i, kDigits);
    }
    return out;
}

} // namespace cw
