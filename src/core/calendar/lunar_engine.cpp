#include "calendar/lunar_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace cw {

namespace {
#include "calendar/lunar_table.inc"
} // namespace

const std::array<std::int32_t, 25> solar_term_minutes = {
    0,      21355,  42843,  64498,  86335,  108366, 130578, 152958, 175471, 198077, 220728, 243370, 265955,
    288432, 310767, 332928, 354903, 376685, 398290, 419736, 441060, 462295, 483493, 504693, 525949};

const std::array<std::string_view, 25> solar_term_names = {
    "입춘", "우수", "경칩", "춘분", "청명", "곡우", "입하", "소만", "망종", "하지", "소서", "대서", "입추",
    "처서", "백로", "추분", "한로", "상강", "입동", "소설", "대설", "동지", "소한", "대한", "입춘"};

const std::array<std::string_view, 10> stem_names = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
const std::array<std::string_view, 12> branch_names = {"子", "丑", "寅", "卯", "辰", "巳",
                                                       "午", "未", "申", "酉", "戌", "亥"};
const std::array<std::string_view, 7> weekday_names = {"일요일", "월요일", "화요일", "수요일",
                                                       "목요일", "금요일", "토요일"};
const std::array<std::string_view, 28> mansion_names = {"角", "亢", "저", "房", "心", "尾", "箕", "斗", "牛", "女",
                                                        "虛", "危", "室", "壁", "奎", "누", "胃", "昴", "畢", "자",
                                                        "參", "井", "鬼", "柳", "星", "張", "翼", "진"};

const std::array<std::string, 60>& sexagenary_names() {
    static const std::array<std::string, 60> names = [] {
        std::array<std::string, 60> n;
        for (int i = 0; i < 60; ++i)
            n[i] = std::string(stem_names[i % 10]) + std::string(branch_names[i % 12]);
        return n;
    }();
    return names;
}

namespace {

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Multiples of n in [0, y), negative for the multiples in [y, 0) when y < 0.
std::int64_t multiples_below(std::int64_t y, std::int64_t n) {
    return -floor_div(-y, n);
}

// Days of the years 0 .. y-1 (negative for years before 0).
std::int64_t days_before_year(std::int64_t y) {
    return 365 * y + multiples_below(y, 4) - multiples_below(y, 100) + multiples_below(y, 400) -
           multiples_below(y, 4000);
}

bool is_leap_year(std::int64_t y) {
    return 28 + (y % 4 == 0) - (y % 100 == 0) + (y % 400 == 0) - (y % 4000 == 0) == 29;
}

int month_length_wide(std::int64_t y, int m) {
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap_year(y) ? 29 : lengths[m - 1];
}

// Day 1 is 0000-01-01. Months outside 1..12 roll into the neighbouring years, days beyond the
// month's length into the following months.
std::int64_t day_number(std::int64_t y, std::int64_t m, std::int64_t d) {
    y += floor_div(m - 1, 12);
    m -= 12 * floor_div(m - 1, 12);
    std::int64_t doy = d;
    for (int k = 1; k < m; ++k)
        doy += month_length_wide(y, k);
    return days_before_year(y) + doy;
}

std::int64_t day_number(const Moment& m) {
    return day_number(m.year, m.month, m.day);
}

Moment date_of_day_number(std::int64_t dn) {
    // 1460969 days in 4000 years; the estimate is off by at most one year either way.
    std::int64_t y = floor_div((dn - 1) * 4000, 1460969);
    while (days_before_year(y) >= dn)
        --y;
    while (days_before_year(y + 1) < dn)
        ++y;
    std::int64_t doy = dn - days_before_year(y);
    int m = 1;
    while (doy > month_length_wide(y, m)) {
        doy -= month_length_wide(y, m);
        ++m;
    }
    return Moment{std::int32_t(y), std::int16_t(m), std::int16_t(doy), 0, 0};
}

Moment date_only(const Moment& m) {
    return Moment{m.year, m.month, m.day, 0, 0};
}

constexpr Moment model_epoch{1995, 12, 31, 0, 0};

Moment local_moment_of(long double t) {
    const auto minutes = static_cast<std::int64_t>((t + 0.375L) * 1440);
    return moment_from_minutes(model_epoch, -minutes);
}

// Minutes since the latest mean start of spring at or before the moment.
std::int64_t minutes_into_solar_year(std::int64_t T) {
    const std::int64_t r = (-T) % mean_year_minutes;
    return r < 0 ? r + mean_year_minutes : r;
}

int solar_month_index(std::int64_t t) {
    int i = 0;
    while (i < 11 && solar_term_minutes[2 * i + 2] <= t)
        ++i;
    return i;
}

int bring_into_cycle(int v) {
    if (v < 0)
        return v + 60;
    if (v > 59)
        return v - 60;
    return v;
}

// --- the official table ---

struct TableMonth {
    std::int32_t year;
    std::int8_t month;
    bool leap;
    std::int8_t length;
};

struct OfficialTable {
    std::vector<std::int64_t> starts; // day numbers, one per month, plus the day after the last
    std::vector<TableMonth> months;
    std::vector<int> first_of_year; // index into months of each year's first month
};

const OfficialTable& official() {
    static const OfficialTable table = [] {
        OfficialTable t;
        t.starts.reserve(kLunarTableMonths + 1);
        t.months.reserve(kLunarTableMonths);
        std::int64_t dn = day_number(kLunarTableStartYear, kLunarTableStartMonth, kLunarTableStartDay);
        for (std::size_t yi = 0; yi < std::size(kLunarTableYears); ++yi) {
            const std::uint32_t w = kLunarTableYears[yi];
            const int leap_month = int((w >> 13) & 0xF);
            const int count = int((w >> 17) & 0xF);
            t.first_of_year.push_back(int(t.months.size()));
            int month = 0;
            bool leap_seen = false;
            for (int i = 0; i < count; ++i) {
                // The leap month comes right after the ordinary month of its number.
                const bool leap = i > 0 && month == leap_month && !leap_seen;
                if (leap)
                    leap_seen = true;
                else
                    ++month;
                const int length = (w >> i) & 1 ? 30 : 29;
                t.months.push_back(
                    {kLunarTableFirstYear + std::int32_t(yi), std::int8_t(month), leap, std::int8_t(length)});
                t.starts.push_back(dn);
                dn += length;
            }
        }
        t.starts.push_back(dn);
        return t;
    }();
    return table;
}

std::optional<LunarDate> official_solar_to_lunar(std::int64_t dn) {
    const OfficialTable& t = official();
    if (dn < t.starts.front() || dn >= t.starts.back())
        return std::nullopt;
    const auto it = std::upper_bound(t.starts.begin(), t.starts.end(), dn) - 1;
    const TableMonth& m = t.months[std::size_t(it - t.starts.begin())];
    return LunarDate{m.year, m.month, std::int16_t(dn - *it + 1), m.leap};
}

// The first day of (year, month), the leap month when asked for and present; nullopt when the
// table does not hold the ordinary month.
std::optional<std::int64_t> official_month_start(std::int32_t year, int month, bool leap) {
    const OfficialTable& t = official();
    const std::int64_t yi = std::int64_t(year) - kLunarTableFirstYear;
    if (yi < 0 || yi >= std::int64_t(t.first_of_year.size()))
        return std::nullopt;
    const std::size_t end =
        std::size_t(yi) + 1 < t.first_of_year.size() ? std::size_t(t.first_of_year[yi + 1]) : t.months.size();
    std::optional<std::int64_t> ordinary;
    for (std::size_t i = std::size_t(t.first_of_year[yi]); i < end; ++i) {
        if (t.months[i].month != month)
            continue;
        if (!t.months[i].leap)
            ordinary = t.starts[i];
        else if (leap && ordinary)
            return t.starts[i];
    }
    return ordinary;
}

} // namespace

int month_length(std::int32_t year, int month) {
    return month >= 1 && month <= 12 ? month_length_wide(year, month) : 0;
}

std::int16_t day_of_year(std::int32_t year, int month, int day) {
    return std::int16_t(day_number(year, month, day) - days_before_year(year));
}

std::int32_t days_between(const Moment& a, const Moment& b) {
    return std::int32_t(day_number(a) - day_number(b));
}

std::int64_t minutes_between(const Moment& a, const Moment& b) {
    return std::int64_t(days_between(a, b)) * 1440 + (a.hour - b.hour) * 60 + (a.minute - b.minute);
}

Moment moment_from_minutes(const Moment& base, std::int64_t t) {
    const std::int64_t total = day_number(base) * 1440 + base.hour * 60 + base.minute - t;
    const std::int64_t dn = floor_div(total, 1440);
    const std::int64_t rest = total - dn * 1440;
    Moment m = date_of_day_number(dn);
    m.hour = std::int16_t(rest / 60);
    m.minute = std::int16_t(rest % 60);
    return m;
}

Moment add_days(const Moment& date, std::int64_t days) {
    return date_of_day_number(day_number(date) + days);
}

int weekday_of(std::int32_t year, int month, int day) {
    // 2000-01-02 was a Sunday.
    static const std::int64_t sunday = day_number(2000, 1, 2);
    std::int64_t r = (day_number(year, month, day) - sunday) % 7;
    if (r < 0)
        r += 7;
    return int(r) + 1;
}

SexagenaryIndices sexagenary_of_moment(const Moment& m) {
    const std::int64_t T = minutes_between(base_moment, m);
    const std::int64_t t = minutes_into_solar_year(T);
    SexagenaryIndices s;
    s.solar_year_count = T / mean_year_minutes + (T >= 0 ? 1 : 0);
    s.year = bring_into_cycle(12 - int(s.solar_year_count % 60));
    s.month = solar_month_index(t) + 12 * ((s.year % 10) % 5) + 2;
    if (s.month > 59)
        s.month -= 60;
    const std::int32_t D = days_between(Moment{1996, 2, 4, 0, 0}, m);
    s.day = bring_into_cycle(7 - int(D % 60));
    const int hm = m.hour * 60 + m.minute;
    const int branch = ((hm + 30) / 120) % 12;
    if (hm >= 23 * 60 + 30)
        s.day = s.day == 59 ? 0 : s.day + 1;
    s.hour = 12 * ((s.day % 10) % 5) + branch;
    return s;
}

std::array<SolarTerm, 3> solar_terms_around(const Moment& m) {
    const std::int64_t T = minutes_between(base_moment, m);
    const std::int64_t t = minutes_into_solar_year(T);
    const int i = solar_month_index(t);
    std::array<SolarTerm, 3> terms;
    for (int k = 0; k < 3; ++k) {
        const int j = 2 * i + k;
        terms[k] = SolarTerm{j, moment_from_minutes(base_moment, T + t - solar_term_minutes[j])};
    }
    return terms;
}

namespace {
long double normalize_degrees(long double x) {
    // Whole turns of the truncated angle, as the tables were computed; fmod would differ in the last bit.
    x -= 360 * (static_cast<std::int64_t>(x) / 360); // NOLINT(bugprone-integer-division)
    while (x >= 360 || x < 0) {
        if (x > 0)
            x -= 360;
        else
            x += 360;
    }
    return x;
}
} // namespace

long double moon_sun_elongation(long double x) {
    constexpr long double pi = std::numbers::pi_v<long double>;
    const long double ls = 0.98564736L * x + 278.956807L;
    const long double ps = 0.00004708L * x + 282.869498L;
    const long double ms = (ls - ps) * pi / 180;
    const long double sun = normalize_degrees(ls + 1.919L * sinl(ms) + 0.02L * sinl(2 * ms));

    const long double lm = 13.17639648L * x + 27.836584L;
    const long double pm = 0.11140356L * x + 280.425774L;
    const long double nm = 202.489407L - 0.05295377L * x;
    const long double mm = (lm - pm) * pi / 180;
    const long double f = (lm - nm) * pi / 180;
    const long double s = 5.068889L * sinl(mm) + 0.146111L * sinl(2 * mm) + 0.01L * sinl(3 * mm) -
                          0.238056L * sinl(ms) - 0.087778L * sinl(mm + ms) + 0.048889L * sinl(mm - ms) -
                          0.129722L * sinl(2 * f) - 0.011111L * sinl(2 * f - mm) - 0.012778L * sinl(2 * f + mm);
    const long double moon = normalize_degrees(lm + s);
    return normalize_degrees(moon - sun);
}

NewMoons find_new_moons(const Moment& date) {
    const auto e = moon_sun_elongation;
    const long double t0 = days_between(date, model_epoch);
    constexpr long double hour = 0.04166666666L;
    constexpr long double minute = 0.000694444L;

    long double t = t0;
    while (e(t) > 13.5L)
        t -= 1;
    while (e(t) > 1)
        t -= hour;
    while (e(t) < 359.99L)
        t -= minute;
    NewMoons r;
    r.previous = local_moment_of(t);

    t = t0;
    while (e(t) < 346.5L)
        t += 1;
    while (e(t) < 359)
        t += hour;
    while (e(t) > 0.01L)
        t += minute;
    r.next = local_moment_of(t);

    if (r.next.month == date.month && r.next.day == date.day) {
        // The new moon comes later on the same day: that day already opens the month.
        r.previous = r.next;
        while (e(t) < 347)
            t += 1;
        while (e(t) < 359)
            t += hour;
        while (e(t) > 0.01L)
            t += minute;
        r.next = local_moment_of(t);
    }
    return r;
}

namespace {
bool before_in_month(const Moment& x, const Moment& limit) {
    return x.month == limit.month && x.day < limit.day;
}
bool on_or_after_in_month(const Moment& x, const Moment& start) {
    return x.month == start.month && x.day >= start.day;
}
} // namespace

LunarDate model_solar_to_lunar(const Moment& date) {
    const NewMoons nm = find_new_moons(date);
    const Moment& P = nm.previous;
    const Moment& N = nm.next;
    LunarDate r;
    r.day = std::int16_t(days_between(date, date_only(P)) + 1);

    const SolarTerm principal = solar_terms_around(P)[1];
    const int k0 = principal.index;
    const Moment& q0 = principal.moment;
    int k = k0 + 2;
    if (k > 24)
        k = 1;
    std::int64_t d = solar_term_minutes[k] - solar_term_minutes[k0];
    if (d < 0)
        d += mean_year_minutes;
    const Moment q1 = moment_from_minutes(q0, -d);

    const int month_k0 = (k0 - 1) / 2 + 1;
    const int month_k = (k - 1) / 2 + 1;
    if (on_or_after_in_month(q0, P) || before_in_month(q0, N)) {
        r.month = std::int16_t(month_k0);
    } else if (before_in_month(q1, N) || on_or_after_in_month(q1, P) || (P.month < q1.month && q1.month < N.month)) {
        r.month = std::int16_t(month_k);
    } else {
        r.month = std::int16_t(month_k0);
        r.leap = true;
    }

    r.year = P.year;
    if (r.month == 12 && P.month == 1)
        --r.year;

    if (r.month == 12 || r.month < 6 || (r.month == 11 && r.leap)) {
        const int pm = model_solar_to_lunar(date_only(moment_from_minutes(P, 2880))).month;
        const int expected = r.month == 1 ? 12 : r.month - 1;
        bool decrease = false;
        if (expected == pm) {
            r.leap = false;
        } else if (r.leap) {
            if (r.month != pm) {
                decrease = true;
                r.leap = false;
            }
        } else if (r.month == pm) {
            r.leap = true;
        } else {
            decrease = true;
        }
        if (decrease) {
            if (r.month == 1) {
                r.month = 12;
                --r.year;
            } else {
                --r.month;
            }
        }
    }
    return r;
}

namespace {
// 23:50 of the day ld - 1 days after the date, as the date part.
Moment lunar_day_after(const Moment& start, int ld) {
    return date_only(moment_from_minutes(date_only(start), 10 - 1440 * std::int64_t(ld)));
}
} // namespace

std::optional<Moment> model_lunar_to_solar(std::int32_t year, int month, int day, bool leap) {
    if (month < 1 || month > 12)
        return std::nullopt;
    const Moment spring = solar_terms_around(Moment{year, 2, 15, 0, 0})[0].moment;
    const Moment z = moment_from_minutes(spring, -std::int64_t(solar_term_minutes[2 * month - 1]));
    const NewMoons nm = find_new_moons(date_only(z));
    const auto is_wanted = [&](const Moment& m) {
        const LunarDate l = model_solar_to_lunar(date_only(m));
        return l.year == year && l.month == month;
    };
    if (is_wanted(nm.previous)) {
        if (leap && is_wanted(nm.next))
            return lunar_day_after(nm.next, day);
        return lunar_day_after(nm.previous, day);
    }
    if (is_wanted(nm.next))
        return lunar_day_after(nm.next, day);
    return std::nullopt;
}

LunarDate solar_to_lunar(const Moment& date) {
    if (const auto official_date = official_solar_to_lunar(day_number(date)))
        return *official_date;
    return model_solar_to_lunar(date);
}

std::optional<Moment> lunar_to_solar(std::int32_t year, int month, int day, bool leap) {
    if (const auto start = official_month_start(year, month, leap))
        return date_of_day_number(*start + day - 1);
    return model_lunar_to_solar(year, month, day, leap);
}

std::optional<SolarDate16> lunar_to_solar_plain(std::int16_t year, std::int16_t month, std::int16_t day) {
    const auto m = lunar_to_solar(year, month, day, false);
    if (!m)
        return std::nullopt;
    return SolarDate16{std::int16_t(m->year), m->month, m->day, false};
}

LunarLabel lunar_day_label(std::int16_t year, std::int16_t month, std::int16_t day) {
    const LunarDate l = solar_to_lunar(Moment{year, month, day, 0, 0});
    LunarLabel r{std::int16_t(l.year), l.month, l.day, {}};
    if (l.day == 1 || l.day == 15) {
        // Formatted in place: GCC 12 at -O3 reports a false -Wrestrict on chained string concatenation.
        char buf[32];
        std::snprintf(buf, sizeof buf, "(%d.%d)", int(l.month), int(l.day));
        r.text = buf;
    }
    return r;
}

int lunar_table_size() {
    return int(official().months.size());
}

LunarMonthRow lunar_table_row(int i) {
    const OfficialTable& t = official();
    const TableMonth& m = t.months.at(std::size_t(i));
    return LunarMonthRow{m.year, m.month, m.leap, date_of_day_number(t.starts[std::size_t(i)]), m.length};
}

Moment lunar_table_first_day() {
    return date_of_day_number(official().starts.front());
}

Moment lunar_table_last_day() {
    return date_of_day_number(official().starts.back() - 1);
}

} // namespace cw
