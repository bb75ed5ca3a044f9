/*
 * Builds what a send puts on the wire and the result lines shown after it. message_pieces splits a
 * long text into several texts, each with a repeated header. message_wire_bytes turns one text
 * into the bytes of one connection. send_result_line and file_summary_line compose the status line
 * from the names that failed.
 */
#include "messaging/sending.h"

#include "messaging/message_text.h"
#include "messaging/presence_datagram.h"
#include "settings/language_table.h"
#include "text/cp949.h"

using namespace Qt::StringLiterals;

namespace cw {

QStringList message_pieces(const QString& sender_line, const QString& message_text, const QString& stamp,
                           const QString& co_line) {
    const QString whole = sender_line + u"\r\n"_s + message_text;
    // The size includes the sender line and its CRLF. A 10-character sender line with a
    // 3988-character text makes 4000, which is not below 4000, so it goes in pieces.
    if (whole.size() < kPieceChars)
        return {whole};
    QStringList pieces;
    // Each piece starts with this header: the sender line, "(" and the stamp, the co-recipients
    // line and the separator.
    const QString header =
        sender_line + u"\r\n("_s + stamp + u"\r\n"_s + co_line + u"\r\n"_s + kSeparator.toString() + u"\r\n"_s;
    // left counts down from the whole size, sender line included, 4000 per piece. For a whole of
    // 8000, two pieces are made and only the first carries the continuation marker.
    qsizetype left = whole.size();
    qsizetype pos = 0;
    while (left > 0) {
        const QString slice = message_text.mid(pos, kPieceChars);
        left -= kPieceChars;
        pos += kPieceChars;
        QString piece = header + slice;
        if (left > 0)
            piece += u'\r' + kContinuationMarker.toString();
        pieces.append(piece);
    }
    return pieces;
}

QByteArray message_wire_bytes(const QString& text) {
    QByteArray bytes = to_cp949(text);
    // Bytes after a NUL are dropped before the cut, so the 8687-byte limit applies to what
    // remains.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return cut_cp949(bytes, kMaxMessageBytes);
}

QString failed_names_text(const QStringList& failed) {
    QString s;
    for (const QString& n : failed)
        s += n + u',';
    return s;
}

QString send_result_line(const QStringList& failed, int reached, int total) {
    // Nobody reached with failures gives only the failed names. Some failures give names plus a
    // success count of total minus failed: total 5 with a and b failed gives Fail:a,b, then
    // Success:3. No failures gives Success, or only the Users word when nobody was reached.
    if (!failed.isEmpty() && reached == 0)
        return u"[MSG]"_s + L(Text::Fail) + u':' + failed_names_text(failed);
    if (!failed.isEmpty())
        return u"[MSG]"_s + L(Text::Fail) + u':' + failed_names_text(failed) + L(Text::Success) + u':' +
               QString::number(total - failed.size()) + L(Text::Users);
    if (reached > 0)
        return u"[MSG]"_s + L(Text::Success);
    return L(Text::Users);
}

QString file_summary_line(const QString& last_result_line, const QString& last_failed_names,
                          const QString& file_failed) {
    const QString fail = u" [FILE]"_s + L(Text::Fail) + u':';
    const bool msg_failed = !last_failed_names.isEmpty();
    const bool file_failed_any = !file_failed.isEmpty();
    // Message and file failures are listed in that order. When only the message failed, the line
    // starts at the fail text and leaves out last_result_line.
    if (msg_failed && file_failed_any)
        return last_result_line + fail + last_failed_names + file_failed + u' ' + L(Text::ExceptThemSucceeded);
    if (file_failed_any)
        return last_result_line + fail + file_failed + u' ' + L(Text::ExceptThemSucceeded);
    if (!msg_failed)
        return last_result_line + u" [FILE]"_s + L(Text::Success);
    return fail + last_failed_names + u' ' + L(Text::ExceptThemSucceeded);
}

} // namespace cw
