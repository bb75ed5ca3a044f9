#pragma once

// The official Korean public holidays (관공서의 공휴일): the gazette's list compiled in for the years
// it covers, and the fixed holidays with the substitute-holiday rules for the years after them.
// Election and temporary holidays are known only for the compiled-in years. Nothing here reads or
// writes the user's diary files.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cw {

enum class HolidayKind {
    NewYear,
    SeollalEve,
    Seollal,
    SeollalAfter,
    Independence, // 3·1
    Labour,       // public holiday since 2026
    Children,
    Buddha,
    Memorial,
    Constitution, // public holiday again since 2026
    Liberation,
    ChuseokEve,
    Chuseok,
    ChuseokAfter,
    Foundation,
    Hangul,
    Christmas,
};

struct FixedHoliday {
    QDate date;
    HolidayKind kind = HolidayKind::NewYear;
};

struct PublicHoliday {
    QDate date;
    QString name; // as the gazette writes it, e.g. "대체공휴일(설날)"

    friend bool operator==(const PublicHoliday&, const PublicHoliday&) = default;
};

// The gazette's name of a kind ("설날 전날", "3ㆍ1절" ...).
QString holiday_kind_name(HolidayKind kind);

// The holidays fixed by date (lunar ones through the lunar engine) that the law gives for `year`,
// in date order. Labour Day and Constitution Day only from 2026.
QList<FixedHoliday> fixed_public_holidays(int year);

// The substitute days (대체공휴일) the rules give for `year` from its fixed holidays, in date order,
// named after the holiday they stand in for. A pure function of its arguments; the rules take effect
// in the years the law added them (2021, 2023, 2026).
QList<PublicHoliday> substitute_holidays(int year, const QList<FixedHoliday>& fixed);

// The years of the compiled-in list, and the years public_holidays answers: the list's first year
// up to the last year whose lunar holidays the official lunar table holds. Years before the list
// are not answered, because today's rules would misstate them.
int public_holiday_list_first_year();
int public_holiday_list_last_year();
int public_holidays_first_year();
int public_holidays_last_year();

// Every official day off of `year`, one entry per name, in date order (a day with two names gives
// two entries); std::nullopt outside public_holidays_first_year()..public_holidays_last_year().
std::optional<QList<PublicHoliday>> public_holidays(int year);

// The names of the date's official holiday, empty for a working day or a year not answered.
QStringList public_holiday_names(const QDate& date);

} // namespace cw
