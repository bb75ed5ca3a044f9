/*
 * Formats dates and times as fixed strings for message stamps, log file names and the status bar
 * clock. Every number but the year is zero-padded to two digits by two, and message_stamp runs
 * clock_date, the half-day marker, hour12 and the minutes together.
 */
#include "text/timestamp.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace cw {
namespace {
QString two(int v) {
    return u"%1"_s.arg(v, 2, 10, QChar(u'0'));
}
} // namespace

QString day_abbrev(const QDate& date) {
    return QLocale().dayName(date.dayOfWeek(), QLocale::ShortFormat);
}

QString am_pm(const QTime& time) {
    return time.hour() < 12 ? u"AM"_s : u"PM"_s;
}

QString hour12(const QTime& time) {
    // Example: hour 0 gives 12, and hour 13 gives 01.
    const int h = time.hour() % 12;
    return two(h == 0 ? 12 : h);
}

QString message_stamp(const QDateTime& t) {
    const QTime time = t.time();
    return clock_date(t.date()) + am_pm(time) + hour12(time) + u':' + two(time.minute());
}

QString message_stamp_closed(const QDateTime& t) {
    return message_stamp(t) + u')';
}

QString ymd(const QDate& date) {
    return u"%1%2%3"_s.arg(date.year(), 4, 10, QChar(u'0')).arg(two(date.month()), two(date.day()));
}

QString clock_date(const QDate& date) {
    return two(date.month()) + u'/' + two(date.day()) + u'(' + day_abbrev(date) + u')';
}

QString clock_time(const QTime& time) {
    return hour12(time) + u':' + two(time.minute()) + u':' + two(time.second());
}

} // namespace cw
