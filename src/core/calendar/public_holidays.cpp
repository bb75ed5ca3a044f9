/*
 * Answers Korea's official days off for a year. Years up to the compiled-in table's end are read
 * from its rows. Later years are computed by two functions: fixed_public_holidays places the solar
 * dates and converts the lunar ones through the lunar engine, and substitute_holidays adds
 * substitute days under per-kind rules. public_holidays merges the computed lists and sorts them
 * by date, and public_holiday_names filters one year's list for a single date.
 */
#include "calendar/public_holidays.h"

#include "calendar/lunar_engine.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace cw {

namespace {

// One row of the compiled-in table; names may hold several names separated by '|'.
struct PublicHolidayRow {
    int year;
    int month;
    int day;
    const char16_t* names;
};

#include "calendar/public_holiday_table.inc"

QDate to_qdate(const Moment& m) {
    return QDate(m.year, m.month, m.day);
}

// Solar date of a lunar date via the lunar engine, or an invalid QDate when the engine gives none.
QDate lunar_day(int year, int month, int day) {
    const auto m = lunar_to_solar(year, month, day, false);
    return m ? to_qdate(*m) : QDate();
}

// Lunar-dated kinds; when two holidays share a day, substitute_holidays moves these rather than
// the solar one.
bool is_lunar(HolidayKind k) {
    switch (k) {
    case HolidayKind::SeollalEve:
    case HolidayKind::Seollal:
    case HolidayKind::SeollalAfter:
    case HolidayKind::Buddha:
    case HolidayKind::ChuseokEve:
    case HolidayKind::Chuseok:
    case HolidayKind::ChuseokAfter:
        return true;
    default:
        return false;
    }
}

// The three-day blocks, whose days share one substitute name and one end date.
bool in_seollal(HolidayKind k) {
    return k == HolidayKind::SeollalEve || k == HolidayKind::Seollal || k == HolidayKind::SeollalAfter;
}
bool in_chuseok(HolidayKind k) {
    return k == HolidayKind::ChuseokEve || k == HolidayKind::Chuseok || k == HolidayKind::ChuseokAfter;
}

// Whether the holiday gets a substitute at all in `year`, and whether a Saturday counts as lost.
struct SubstituteRule {
    bool any = false;
    bool saturday = false;
};

// Liberation Day, for example, gives {false, false} for 2020, so it earns no substitute that year,
// and {true, true} from 2021.
SubstituteRule substitute_rule(HolidayKind k, int year) {
    switch (k) {
    case HolidayKind::NewYear:
    case HolidayKind::Memorial:
        return {};
    case HolidayKind::Children:
        return {true, true};
    case HolidayKind::Independence:
    case HolidayKind::Liberation:
    case HolidayKind::Foundation:
    case HolidayKind::Hangul:
        return {year >= 2021, year >= 2021};
    case HolidayKind::Buddha:
    case HolidayKind::Christmas:
        return {year >= 2023, year >= 2023};
    case HolidayKind::Labour:
    case HolidayKind::Constitution:
        return {year >= 2026, year >= 2026};
    default: // the Seollal and Chuseok days: a Sunday or another holiday, never a Saturday
        return {true, false};
    }
}

// A block day is named after its main day, so a lost 추석 전날 gives 대체공휴일(추석).
QString substitute_name(HolidayKind k) {
    const QString base = in_seollal(k)   ? holiday_kind_name(HolidayKind::Seollal)
                         : in_chuseok(k) ? holiday_kind_name(HolidayKind::Chuseok)
                                         : holiday_kind_name(k);
    return u"대체공휴일("_s + base + u')';
}

bool weekend(const QDate& d) {
    return d.dayOfWeek() >= 6;
}

} // namespace

QString holiday_kind_name(HolidayKind kind) {
    switch (kind) {
    case HolidayKind::NewYear:
        return u"1월 1일"_s;
    case HolidayKind::SeollalEve:
        return u"설날 전날"_s;
    case HolidayKind::Seollal:
        return u"설날"_s;
    case HolidayKind::SeollalAfter:
        return u"설날 다음 날"_s;
    case HolidayKind::Independence:
        return u"3ㆍ1절"_s;
    case HolidayKind::Labour:
        return u"노동절"_s;
    case HolidayKind::Children:
        return u"어린이날"_s;
    case HolidayKind::Buddha:
        return u"부처님 오신 날"_s;
    case HolidayKind::Memorial:
        return u"현충일"_s;
    case HolidayKind::Constitution:
        return u"제헌절"_s;
    case HolidayKind::Liberation:
        return u"광복절"_s;
    case HolidayKind::ChuseokEve:
        return u"추석 전날"_s;
    case HolidayKind::Chuseok:
        return u"추석"_s;
    case HolidayKind::ChuseokAfter:
        return u"추석 다음 날"_s;
    case HolidayKind::Foundation:
        return u"개천절"_s;
    case HolidayKind::Hangul:
        return u"한글날"_s;
    case HolidayKind::Christmas:
        return u"기독탄신일"_s;
    }
    return {};
}

QList<FixedHoliday> fixed_public_holidays(int year) {
    using K = HolidayKind;
    // Seollal and Chuseok anchor their eve and after days, which lie one day on either side.
    const QDate seollal = lunar_day(year, 1, 1);
    const QDate chuseok = lunar_day(year, 8, 15);
    QList<FixedHoliday> days{
        {QDate(year, 1, 1), K::NewYear},
        {seollal.addDays(-1), K::SeollalEve},
        {seollal, K::Seollal},
        {seollal.addDays(1), K::SeollalAfter},
        {QDate(year, 3, 1), K::Independence},
        {QDate(year, 5, 5), K::Children},
        {lunar_day(year, 4, 8), K::Buddha},
        {QDate(year, 6, 6), K::Memorial},
        {QDate(year, 8, 15), K::Liberation},
        {chuseok.addDays(-1), K::ChuseokEve},
        {chuseok, K::Chuseok},
        {chuseok.addDays(1), K::ChuseokAfter},
        {QDate(year, 10, 3), K::Foundation},
        {QDate(year, 10, 9), K::Hangul},
        {QDate(year, 12, 25), K::Christmas},
    };
    if (year >= 2026) {
        days.append({QDate(year, 5, 1), K::Labour});
        days.append({QDate(year, 7, 17), K::Constitution});
    }
    // Kinds that share a date come out in enum order.
    std::stable_sort(days.begin(), days.end(), [](const FixedHoliday& a, const FixedHoliday& b) {
        return a.date != b.date ? a.date < b.date : a.kind < b.kind;
    });
    return days;
}

QList<PublicHoliday> substitute_holidays(int year, const QList<FixedHoliday>& fixed) {
    // Groups kinds by date so each day is judged once, and visits the days in date order.
    std::map<QDate, QList<HolidayKind>> by_date;
    for (const FixedHoliday& h : fixed)
        by_date[h.date].append(h.kind);

    QList<PublicHoliday> result;
    // Substitute dates already given, so two lost holidays never share one.
    std::set<QDate> taken;
    for (auto& [date, kinds] : by_date) {
        // On a shared day the solar holiday keeps the date and the lunar one is made up for
        // (2025-05-05: Children's Day stays, Buddha's Birthday moves).
        std::stable_sort(kinds.begin(), kinds.end(),
                         [](HolidayKind a, HolidayKind b) { return !is_lunar(a) && is_lunar(b); });
        // Only kinds granted a substitute this year are eligible; one kind that counts Saturdays
        // makes a Saturday lost for the whole date.
        QList<HolidayKind> eligible;
        bool saturday_rule = false;
        for (const HolidayKind k : kinds) {
            const SubstituteRule r = substitute_rule(k, year);
            if (r.any)
                eligible.append(k);
            saturday_rule = saturday_rule || r.saturday;
        }
        if (eligible.isEmpty())
            continue;

        // Each holiday that falls on a day already off is lost, one per overlap of two holidays.
        QList<HolidayKind> lost;
        // On a Sunday, or a counted Saturday, all eligible kinds are lost; otherwise only the
        // overlap is. Monday 2025-05-05 holds [Children, Buddha], both eligible, so overlaps =
        // min(2 - 1, 2) = 1 and lost = [Buddha], the last one after the solar-first sort.
        const int dow = date.dayOfWeek();
        if (dow == 7 || (dow == 6 && saturday_rule)) {
            lost = eligible;
        } else {
            const qsizetype overlaps = std::min(kinds.size() - 1, eligible.size());
            lost = eligible.sliced(eligible.size() - overlaps);
        }
        if (lost.isEmpty())
            continue;

        // A substitute follows the whole three-day Seollal or Chuseok holiday, not the day lost.
        QDate after = date;
        for (const HolidayKind k : kinds) {
            for (const FixedHoliday& h : fixed) {
                if ((in_seollal(k) && in_seollal(h.kind)) || (in_chuseok(k) && in_chuseok(h.kind)))
                    after = std::max(after, h.date);
            }
        }
        for (const HolidayKind k : lost) {
            // Takes the next weekday that is neither a fixed holiday nor already taken; Buddha's
            // 2025 substitute lands on Tuesday 05-06.
            QDate d = after.addDays(1);
            while (weekend(d) || by_date.contains(d) || taken.contains(d))
                d = d.addDays(1);
            taken.insert(d);
            result.append({d, substitute_name(k)});
        }
    }
    // A substitute may skip past later holidays, so the list is sorted again.
    std::stable_sort(result.begin(), result.end(),
                     [](const PublicHoliday& a, const PublicHoliday& b) { return a.date < b.date; });
    return result;
}

int public_holiday_list_first_year() {
    return kPublicHolidayTableFirstYear;
}

int public_holiday_list_last_year() {
    return kPublicHolidayTableLastYear;
}

int public_holidays_first_year() {
    return kPublicHolidayTableFirstYear;
}

int public_holidays_last_year() {
    // The last year whose Chuseok still lies inside the official lunar table; past it the lunar
    // dates would come from the astronomical model.
    const Moment last = lunar_table_last_day();
    // Steps back a year when lunar 8/16 of the table's last year cannot be converted or
    // days_between(it, last) is positive.
    int year = last.year;
    const auto chuseok_after = lunar_to_solar(year, 8, 16, false);
    if (!chuseok_after || days_between(*chuseok_after, last) > 0)
        --year;
    // Never before the compiled-in table's last year, so all table years stay answered.
    return std::max(year, kPublicHolidayTableLastYear);
}

std::optional<QList<PublicHoliday>> public_holidays(int year) {
    // Returns nullopt rather than an empty list, which would read as a year with no holidays.
    if (year < public_holidays_first_year() || year > public_holidays_last_year())
        return std::nullopt;
    QList<PublicHoliday> days;
    // Table years come as the rows list them, substitute and special days included, in row order;
    // nothing is computed for them.
    if (year <= kPublicHolidayTableLastYear) {
        for (const PublicHolidayRow& row : kPublicHolidayRows) {
            if (row.year != year)
                continue;
            const QDate date(row.year, row.month, row.day);
            // Each '|'-separated name becomes its own entry on the same date.
            for (const QString& name : QString::fromUtf16(row.names).split(u'|'))
                days.append({date, name});
        }
        return days;
    }
    // stable_sort keeps the names of one date in their fixed-list order.
    const QList<FixedHoliday> fixed = fixed_public_holidays(year);
    for (const FixedHoliday& h : fixed)
        days.append({h.date, holiday_kind_name(h.kind)});
    days += substitute_holidays(year, fixed);
    std::stable_sort(days.begin(), days.end(),
                     [](const PublicHoliday& a, const PublicHoliday& b) { return a.date < b.date; });
    return days;
}

QStringList public_holiday_names(const QDate& date) {
    QStringList names;
    // Rebuilds the whole year's list on each call; a year outside the range gives no names.
    if (const auto days = public_holidays(date.year())) {
        for (const PublicHoliday& h : *days) {
            if (h.date == date)
                names.append(h.name);
        }
    }
    return names;
}

} // namespace cw
