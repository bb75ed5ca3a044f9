// Speed of the lunar conversions and of the month grid.
//
//   bench_calendar              timings (a few seconds)
//   bench_calendar --agreement  also counts the days on which the astronomical model and the
//                               official table disagree, 1900-01-31 to 2050-12-31 (slow: minutes)
//
// Ratios are against QDate's own day arithmetic measured in the same run, and against the targets:
// 1,000,000 official conversions per second, 0.2 ms per month grid.
#include "calendar/lunar_engine.h"
#include "calendar/month_grid.h"
#include "text/text_file.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using cw::Moment;
using Clock = std::chrono::steady_clock;

namespace {

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<Moment> days_from(Moment first, int count, int step) {
    std::vector<Moment> days;
    for (int i = 0; i < count; ++i)
        days.push_back(cw::add_days(first, std::int64_t(i) * step));
    return days;
}

// Calls per second of f over the days, repeated until at least min_seconds have passed.
template <typename F> double calls_per_second(const std::vector<Moment>& days, double min_seconds, F f) {
    long long calls = 0;
    const auto start = Clock::now();
    do {
        for (const Moment& d : days)
            f(d);
        calls += static_cast<long long>(days.size());
    } while (seconds_since(start) < min_seconds);
    return double(calls) / seconds_since(start);
}

volatile long long g_sink = 0;

} // namespace

int main(int argc, char** argv) {
    const bool agreement = argc > 1 && std::strcmp(argv[1], "--agreement") == 0;

    // Baseline: a QDate round trip through its day number.
    const std::vector<Moment> table_days = days_from(cw::lunar_table_first_day(), 55000, 1);
    const double qdate_rate = calls_per_second(table_days, 1.0, [](const Moment& d) {
        const QDate q(d.year, d.month, d.day);
        g_sink = g_sink + QDate::fromJulianDay(q.toJulianDay() + 1).day();
    });
    const double table_rate =
        calls_per_second(table_days, 1.0, [](const Moment& d) { g_sink = g_sink + cw::solar_to_lunar(d).day; });
    // The model path: days beyond the table through the public conversion, and the model itself
    // on days inside the table.
    const std::vector<Moment> late_days = days_from(Moment{2051, 1, 1, 0, 0}, 300, 7);
    const double beyond_rate =
        calls_per_second(late_days, 2.0, [](const Moment& d) { g_sink = g_sink + cw::solar_to_lunar(d).day; });
    const std::vector<Moment> model_days = days_from(Moment{1995, 1, 1, 0, 0}, 300, 59);
    const double model_rate =
        calls_per_second(model_days, 2.0, [](const Moment& d) { g_sink = g_sink + cw::model_solar_to_lunar(d).day; });

    std::printf("QDate day round trip (baseline)        %12.0f calls/s\n", qdate_rate);
    std::printf(
        "solar_to_lunar, official table         %12.0f calls/s  (%.2fx baseline time, %.1fx the 1,000,000/s target)\n",
        table_rate, qdate_rate / table_rate, table_rate / 1e6);
    std::printf("solar_to_lunar, model path (2051-2056) %12.0f calls/s\n", beyond_rate);
    std::printf("model_solar_to_lunar (1995-2043)       %12.0f calls/s  (table path is %.0fx faster)\n", model_rate,
                table_rate / model_rate);

    // Month grid: every month 1995-2043 with the default Korean holidays, a memorial list and memos.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString data = dir.path();
    QStringList memorial;
    for (int i = 1; i <= 24; ++i)
        memorial << QStringLiteral("%1;%2;%3;memorial %4;%5;")
                        .arg(i % 2 ? QStringLiteral("양") : QStringLiteral("음"))
                        .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                        .arg(i + 5, 2, 10, QLatin1Char('0'))
                        .arg(i)
                        .arg(i % 3 == 0);
    QDir().mkpath(data + QStringLiteral("/date"));
    cw::write_lines(data + QStringLiteral("/date/memorial.txt"), memorial);
    QStringList memos(37);
    memos[10] = QString(150, QLatin1Char('m'));
    memos[20] = QStringLiteral("점심 약속\r\n12시");
    for (int y = 1995; y <= 2043; ++y)
        for (int m = 1; m <= 12; m += 3)
            cw::save_month_memos(data, y, m, memos);

    const QDate today(2021, 2, 12);
    int months = 0;
    double grid_seconds = 0;
    int rounds = 0;
    do {
        const auto start = Clock::now();
        for (int y = 1995; y <= 2043; ++y) {
            for (int m = 1; m <= 12; ++m) {
                const cw::MonthGrid g = cw::rebuild_month(data, QStringLiteral("korean"), y, m, today);
                g_sink = g_sink + g.cells[20].lunar_day;
                ++months;
            }
        }
        grid_seconds += seconds_since(start);
        ++rounds;
    } while (grid_seconds < 2.0);
    const double per_month_ms = grid_seconds * 1000 / months;
    std::printf(
        "month grid with memos, 1995-2043       %12.4f ms per month (%d rounds of 588; %.2fx the 0.2 ms target)\n",
        per_month_ms, rounds, per_month_ms / 0.2);

    if (agreement) {
        int total = 0, differ = 0, differ_1995_2043 = 0;
        const Moment end{2050, 12, 31, 0, 0};
        for (Moment d = cw::lunar_table_first_day(); cw::days_between(d, end) <= 0; d = cw::add_days(d, 1)) {
            ++total;
            if (!(cw::model_solar_to_lunar(d) == cw::solar_to_lunar(d))) {
                ++differ;
                if (d.year >= 1995 && d.year <= 2043)
                    ++differ_1995_2043;
            }
        }
        std::printf("model differs from the official calendar on %d of %d days (1900-01-31..2050-12-31), %d of them in "
                    "1995-2043\n",
                    differ, total, differ_1995_2043);
    }
    return 0;
}
