/*
 * Rewrites control characters in outside text as visible escapes and keeps every other character
 * as it is.
 */
#include "text/printable.h"

using namespace Qt::StringLiterals;

namespace cw {

QString escape_controls(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Other controls become two lowercase hex digits, so ESC gives \x1b, and C1 codes up to
        // 0x9F still fit in two.
        const char16_t u = c.unicode();
        if (u == u'\t')
            out += u"\\t"_s;
        else if (u == u'\r')
            out += u"\\r"_s;
        else if (u == u'\n')
            out += u"\\n"_s;
        else if (u < 0x20 || u == 0x7F || c.category() == QChar::Other_Control)
            out += u"\\x%1"_s.arg(int(u), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

} // namespace cw
