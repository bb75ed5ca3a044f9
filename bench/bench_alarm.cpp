// Cost of the alarm check per tick with 1,000 entries in the list.
//
//   bench_alarm [entries]     (default 1000; runs offscreen)
//
// Walks a whole day tick by tick (86,400 ticks of the settable clock) twice: through the core
// check over a plain list, and through the alarm window's check, which reads the live list box.
// Entries are spread over the day, so some ticks ring (muted, with a notice that does nothing).
// Ratios are against the 1 ms per tick target, and against copying the list's texts alone,
// measured in the same run.
#include "alarm/alarm_check.h"
#include "clock.h"
#include "gui/alarm_window.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using Steady = std::chrono::steady_clock;

namespace {

struct Stats {
    double mean_us, p99_us, max_us;
};

Stats stats(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us)
        sum += v;
    return {sum / double(us.size()), us[us.size() * 99 / 100], us.back()};
}

QStringList entries(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) {
        const int minute_of_day = (i * 1439 / std::max(1, n - 1)) % 1440;
        const QTime t(minute_of_day / 60, minute_of_day % 60);
        const QString marker = t.hour() < 12 ? u"AM"_s : u"PM"_s;
        const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        out << marker + u"%1%2 memo %3 회의"_s.arg(h12, 2, 10, QChar(u'0')).arg(t.minute(), 2, 10, QChar(u'0')).arg(i);
    }
    out.sort();
    return out;
}

// One day of ticks; f(marker, hour12, minute, second, date) runs the check. Microseconds per tick.
template <typename F> std::vector<double> day_of_ticks(F f) {
    std::vector<double> us;
    us.reserve(86400);
    const QDate day(2024, 3, 15);
    for (int s = 0; s < 86400; ++s) {
        const int h = s / 3600, m = s / 60 % 60, sec = s % 60;
        const QString marker = h < 12 ? u"AM"_s : u"PM"_s;
        const int h12 = h % 12 == 0 ? 12 : h % 12;
        const auto start = Steady::now();
        f(marker, h12, m, sec, day);
        us.push_back(std::chrono::duration<double, std::micro>(Steady::now() - start).count());
    }
    return us;
}

void report(const char* what, const Stats& s, double baseline_mean) {
    std::printf("%-34s mean %7.2f us  p99 %7.2f us  max %8.2f us  mean/1ms %.4f  mean/copy %.2f\n", what, s.mean_us,
                s.p99_us, s.max_us, s.mean_us / 1000.0, s.mean_us / baseline_mean);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const QStringList list = entries(n);

    QTemporaryDir dir;
    struct NoSetter : cw::ClockSetter {
        bool set_utc(const QDateTime&, QString*) override { return false; }
    } setter;
    cw::TForm2 window(dir.path(), &setter);
    window.ListBox1->addItems(list);
    window.alarm_loop = cw::kAlarmMute;
    int notices = 0;
    // One notice lists every alarm of its minute, one a line.
    window.show_message = [&](const QString& text) { notices += int(text.count(u'\n')) + 1; };

    // Baseline: only reading the list box's texts, which the window's check must do every tick.
    const Stats copy = stats(day_of_ticks([&](const QString&, int, int, int, const QDate&) {
        QStringList texts;
        texts.reserve(window.ListBox1->count());
        for (int i = 0; i < window.ListBox1->count(); ++i)
            texts << window.ListBox1->item(i)->text();
        if (texts.size() != n)
            std::abort();
    }));

    cw::AlarmCheck core;
    int core_fired = 0;
    const Stats core_stats = stats(day_of_ticks([&](const QString& marker, int h, int m, int, const QDate& d) {
        core_fired += int(core.check(list, marker, h, m, d).size());
    }));

    const Stats window_stats = stats(day_of_ticks([&](const QString& marker, int h, int m, int s, const QDate& d) {
        window.alarm_check(QDateTime(d, QTime(h % 12 + (marker == u"PM" ? 12 : 0), m, s)));
    }));

    std::printf("alarm check, %d entries, 86400 ticks each\n", n);
    report("list box texts only (baseline)", copy, copy.mean_us);
    report("core check", core_stats, copy.mean_us);
    report("window check (list box + check)", window_stats, copy.mean_us);
    std::printf("rang: core %d, window %d (of %d entries)\n", core_fired, notices, n);
    // The target is the mean; single slow ticks on a busy machine show in p99 and max.
    return window_stats.mean_us < 1000.0 ? 0 : 1;
}
