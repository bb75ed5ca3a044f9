#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace cw {

// Abbreviated weekday name in the default locale ("Fri", "금").
QString day_abbrev(const QDate& date);
// "AM" before noon, "PM" from noon on.
QString am_pm(const QTime& time);
// 12-hour clock hour 01..12 as two digits (00 h shows as 12).
QString hour12(const QTime& time);

// "mm/dd(ddd)AM/PMhh:nn": the stamp of a message's date line ("(" + stamp).
QString message_stamp(const QDateTime& t);
// The same with a closing parenthesis: the receive time and automatic replies.
QString message_stamp_closed(const QDateTime& t);
// "yyyymmdd": names the daily log file.
QString ymd(const QDate& date);
// "mm/dd(ddd)": the date part of the status bar clock.
QString clock_date(const QDate& date);
// "hh:mm:ss" on the 12-hour clock: the time part of the status bar clock.
QString clock_time(const QTime& time);

} // namespace cw
