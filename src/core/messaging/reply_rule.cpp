#include "messaging/reply_rule.h"

#include "messaging/message_text.h"
#include "settings/language_table.h"
#include "text/text_file.h"
#include "text/timestamp.h"

using namespace Qt::StringLiterals;

namespace cw {

bool is_automatic_reply(const QStringList& lines) {
    // Fewer than five lines cannot hold the marker line.
    if (lines.size() < 5)
        return false;
    const QString& m = lines[4];
    return m == kAbsentMarkerSent || m == kAbsentMarkerEnglish || m == kForwardMarkerSent || m == kForwardMarkerEnglish;
}

QString automatic_reply(bool absent_on, bool autoforward_on, bool was_automatic_reply, const QString& own_identity,
                        const QDateTime& stamp_time, const QString& memo) {
    if (was_automatic_reply || (!absent_on && !autoforward_on))
        return {};
    // The marker line follows the separator, which ends in a bare CR.
    const QString head =
        own_identity + u"\r\n"_s + message_stamp_closed(stamp_time) + u"\r\n\r\n"_s + kSeparator.toString() + u'\r';
    const QString received = u"* "_s + L(Text::IReceivedYourMessage);
    // Absent alone gives the marker and the receipt line. With forwarding, the memo follows after
    // a blank line, split and joined again by join_lines_crlf, and the absent notice is added when
    // both modes are on.
    if (!autoforward_on)
        return head + kAbsentMarkerSent.toString() + u"\r\n"_s + received;
    QString text = head + kForwardMarkerSent.toString() + u"\r\n"_s + received + u"\r\n\r\n"_s +
                   join_lines_crlf(split_lines(memo));
    if (absent_on)
        text += u"\r\n"_s + L(Text::IAmAbsentNow);
    return text;
}

} // namespace cw
