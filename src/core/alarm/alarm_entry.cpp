/*
 * Parses and builds the fixed-position alarm entry text, and normalises the hour and minute fields
 * as the alarm window edits them.
 */
#include "alarm/alarm_entry.h"

#include "settings/language_table.h"

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Two ASCII digits, or -1.
int two_digits(QStringView s) {
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (s.size() != 2 || !digit(s[0]) || !digit(s[1]))
        return -1;
    return (s[0].unicode() - u'0') * 10 + (s[1].unicode() - u'0');
}

QString leave_field(const QString& text, int limit) {
    QString t = text.isEmpty() ? u"00"_s : text;
    if (t.size() == 1)
        t.prepend(u'0');
    bool ok = false;
    const int n = t.toInt(&ok);
    // Only a parsed value is compared with the limit. With limit 12, "7" becomes "07" and "13"
    // becomes "00", but "a" becomes "0a" and is kept, since it does not parse.
    if (ok && n > limit)
        t = u"00"_s;
    return t;
}

} // namespace

std::optional<AlarmEntry> parse_alarm_entry(QStringView text) {
    if (text.size() < 6)
        return std::nullopt;
    AlarmEntry e;
    const QStringView head = text.first(2);
    if (head == u"오전" || head == u"AM")
        e.marker = u"AM"_s;
    else if (head == u"오후" || head == u"PM")
        e.marker = u"PM"_s;
    else
        return std::nullopt;
    // Only digits are checked here, not ranges: "AM9959" parses with hour 99.
    e.hour = two_digits(text.sliced(2, 2));
    e.minute = two_digits(text.sliced(4, 2));
    if (e.hour < 0 || e.minute < 0)
        return std::nullopt;
    e.hh = text.sliced(2, 2).toString();
    e.mm = text.sliced(4, 2).toString();
    e.memo = text.sliced(6).toString();
    return e;
}

QString make_alarm_entry(const QString& marker, const QString& hour_field, const QString& minute_field,
                         const QString& memo) {
    // The fields are joined as given, and parse_alarm_entry reads fixed positions, so a one-digit
    // field would shift the minute; the leave_* functions pad to two digits for this reason.
    return marker + hour_field + minute_field + u' ' + memo;
}

QString alarm_notice(const AlarmEntry& entry) {
    return u'[' + L(Text::Alarm) + u' ' + entry.hh + u':' + entry.mm + u"] "_s + entry.memo;
}

// The range is inclusive at both ends and compared as UTF-16 code units.
QChar check_key(QChar first, QChar last, QChar key) {
    if ((key >= first && key <= last) || key == QChar(u'\b'))
        return key;
    return QChar();
}

QString leave_hour_field(const QString& text) {
    return leave_field(text, 12);
}

QString leave_minute_field(const QString& text) {
    return leave_field(text, 59);
}

} // namespace cw
