#pragma once

// Solar (proleptic, with the 4000-year rule) and Korean lunar dates.
//
// Two layers: the astronomical model (new moons from a compact moon/sun model, solar terms from a
// fixed table of mean-year offsets), and the official month table compiled in from the Korea
// Astronomy and Space Science Institute data. The public conversions use the official table inside
// its range and the model outside it; the model_* functions are the model alone.
//
// Plain C++: no Qt, no state between calls, safe from any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cw {

// A local (UTC+9) moment; a date is a moment at 00:00. Fields need not be normalised where an
// operation says so (day_of_year accepts February 31).
struct Moment {
    std::int32_t year = 0;
    std::int16_t month = 1;
    std::int16_t day = 1;
    std::int16_t hour = 0;
    std::int16_t minute = 0;

    friend bool operator==(const Moment&, const Moment&) = default;
};

struct LunarDate {
    std::int32_t year = 0;
    std::int16_t month = 0; // 1..12
    std::int16_t day = 0;
    bool leap = false;

    friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

struct SolarDate16 {
    std::int16_t year = 0;
    std::int16_t month = 0;
    std::int16_t day = 0;
    bool leap = false; // always false: the plain conversion never asks for a leap month

    friend bool operator==(const SolarDate16&, const SolarDate16&) = default;
};

struct LunarLabel {
    std::int16_t year = 0;
    std::int16_t month = 0;
    std::int16_t day = 0;
    std::string text; // "(m.d)" on lunar days 1 and 15, else empty (UTF-8)
};

struct SexagenaryIndices {
    std::int64_t solar_year_count = 0;
    int year = 0; // all indices 0..59 into sexagenary_names()
    int month = 0;
    int day = 0;
    int hour = 0;
};

struct SolarTerm {
    int index = 0; // 0..24; 24 is the next year's start of spring
    Moment moment;
};

struct NewMoons {
    Moment previous; // opens the lunar month containing the date
    Moment next;
};

inline constexpr std::int64_t mean_year_minutes = 525949;
inline constexpr Moment base_moment{1996, 2, 4, 22, 8};
extern const std::array<std::int32_t, 25> solar_term_minutes;

extern const std::array<std::string_view, 25> solar_term_names;
extern const std::array<std::string_view, 10> stem_names;
extern const std::array<std::string_view, 12> branch_names;
extern const std::array<std::string_view, 7> weekday_names; // Sunday first
extern const std::array<std::string_view, 28> mansion_names;
// Entry n is stem_names[n % 10] followed by branch_names[n % 12].
const std::array<std::string, 60>& sexagenary_names();

// Calendar rule: February has 28 days, +1 every 4 years, -1 every 100, +1 every 400, -1 every 4000.
int month_length(std::int32_t year, int month);
std::int16_t day_of_year(std::int32_t year, int month, int day);
// a - b in days, dates compared by year, month and day only.
std::int32_t days_between(const Moment& a, const Moment& b);
std::int64_t minutes_between(const Moment& a, const Moment& b);
// The moment t minutes before base (after it for negative t), normalised.
Moment moment_from_minutes(const Moment& base, std::int64_t t);
// The date `days` days after the given one (normalised).
Moment add_days(const Moment& date, std::int64_t days);
// 1 = Sunday ... 7 = Saturday.
int weekday_of(std::int32_t year, int month, int day);

SexagenaryIndices sexagenary_of_moment(const Moment& m);
std::array<SolarTerm, 3> solar_terms_around(const Moment& m);
// Degrees in [0, 360) by which the moon is ahead of the sun; x is days since 1995-12-31 00:00 UT.
long double moon_sun_elongation(long double x);
NewMoons find_new_moons(const Moment& date);

// The astronomical model alone, as the conversions were first defined.
LunarDate model_solar_to_lunar(const Moment& date);
std::optional<Moment> model_lunar_to_solar(std::int32_t year, int month, int day, bool leap);

// Official dates inside the compiled-in table's range, the model outside it.
LunarDate solar_to_lunar(const Moment& date);
// A leap request falls back to the ordinary month when the year has no leap month with that
// number. The day may exceed the month's length and then runs into the next month.
std::optional<Moment> lunar_to_solar(std::int32_t year, int month, int day, bool leap);
std::optional<SolarDate16> lunar_to_solar_plain(std::int16_t year, std::int16_t month, std::int16_t day);
LunarLabel lunar_day_label(std::int16_t year, std::int16_t month, std::int16_t day);

// The compiled-in official table: one entry per lunar month, in order.
struct LunarMonthRow {
    std::int32_t year = 0;
    int month = 0;
    bool leap = false;
    Moment first_day;
    int length = 0;
};
int lunar_table_size();
LunarMonthRow lunar_table_row(int i);
// First and last solar day the table covers.
Moment lunar_table_first_day();
Moment lunar_table_last_day();

} // namespace cw
