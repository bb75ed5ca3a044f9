/*
 * Builds the outgoing message text and converts messages to and from the stored lines of the
 * message files. The stored forms replace LF and CR with characters 1 and 2 so that a whole
 * message fits on one line; decode_stored() turns them back and splits the lines.
 */
#include "messaging/message_text.h"

#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"
#include "text/timestamp.h"

using namespace Qt::StringLiterals;

namespace cw {

QString memo_text(const QString& plain) {
    return join_lines_crlf(split_lines(plain));
}

QString co_recipients_line(const QStringList& recipients) {
    QString line = L(Text::ReceivedWith) + u':';
    for (qsizetype i = 0; i < recipients.size(); ++i) {
        line += recipients[i] + u',';
        // Checked after the name is added, so the line can pass 1000 characters by one name.
        // Example: reaching the limit at the third of ten names sums up the remaining 7.
        if (line.size() >= kCoRecipientsLimit) {
            const qsizetype left = recipients.size() - i - 1;
            line += L(Text::And) + u' ' + QString::number(left) + L(Text::Users) + u' ';
            break;
        }
    }
    return line;
}

QString internet_sender_line(const QString& own_identity, const QString& own_address) {
    return u'@' + own_identity + u':' + own_address;
}

QString message_text_without_sender(const QDateTime& send_time, const QString& co_line, const QString& attachment_name,
                                    const QString& compose_text) {
    QString text =
        u'(' + message_stamp(send_time) + u"\r\n"_s + co_line + u"\r\n"_s + kSeparator.toString() + u"\r\n"_s;
    if (!attachment_name.isEmpty())
        text += kAttachmentPrefix.toString() + attachment_name + u"\r\n"_s;
    return text + memo_text(compose_text);
}

bool is_attachment_line(const QString& line) {
    return line.startsWith(u"[첨부]") || line.startsWith(u"첨부:") || line.startsWith(u"[Attac");
}

QStringList prepare_received(const QString& text, const QDateTime& receive_time) {
    QStringList lines = split_lines(text);
    if (lines.size() >= 5) {
        const QString& marker = lines[4];
        if (marker == kAbsentMarkerSent || marker == kAbsentMarkerEnglish)
            lines[4] = L(Text::IAmAbsentNow);
        else if (marker == kForwardMarkerSent || marker == kForwardMarkerEnglish)
            lines[4] = u"* "_s + L(Text::AutoForwardedMemo);
    }
    if (lines.size() >= 4 && lines[3].startsWith(u"-----"))
        lines[1] = u'(' + message_stamp_closed(receive_time);
    return lines;
}

namespace {
QString to_control_chars(QString s) {
    s.replace(u'\n', QChar(1));
    s.replace(u'\r', QChar(2));
    return s;
}
} // namespace

QString encode_received(const QStringList& lines) {
    // Through the code page, so the line in memory is the line the file gives back.
    return to_control_chars(from_cp949(to_cp949(join_lines_crlf(lines))));
}

QString encode_sent(const QString& compose_text, const QStringList& reached_names) {
    // After decoding, character 2 is a CR that ends the body, leaving the reached names on their
    // own line starting with character 3, which split_sent() looks for.
    QString s = to_control_chars(memo_text(compose_text)) + QChar(2) + QChar(3);
    for (const QString& name : reached_names)
        s += name + u',';
    return s;
}

QStringList decode_stored(const QString& stored) {
    QString s = stored;
    s.replace(QChar(1), u'\n');
    s.replace(QChar(2), u'\r');
    return split_lines(s);
}

SentView split_sent(const QStringList& decoded) {
    SentView v;
    v.body = decoded;
    if (!v.body.isEmpty() && v.body.last().startsWith(QChar(3))) {
        v.reached = v.body.takeLast().mid(1);
        v.has_result = true;
    }
    return v;
}

} // namespace cw
