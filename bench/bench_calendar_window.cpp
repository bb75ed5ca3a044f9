// Time the month calendar window takes to open and to move by one month.
//
//   QT_QPA_PLATFORM=offscreen bench_calendar_window
//
// Targets: opening and moving one month each under 50 ms for every month 1995-2043; months far
// outside the official lunar table (the astronomical model's path) under 100 ms. The figures are
// per month, in milliseconds, with a diary of the default Korean holidays and a few memorial days.
// Wall times count the whole machine's load; the targets are checked against the thread's CPU time.
#include "clock.h"
#include "gui/calendar_window.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "text/text_file.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;
using Steady = std::chrono::steady_clock;

namespace {

// CPU time of this thread: on a shared machine the wall clock also counts other programs' turns.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ms_since(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

struct Span {
    Steady::time_point wall = Steady::now();
    double cpu = cpu_ms();
};

struct Figures {
    std::vector<double> wall, cpu;
    void add(const Span& s) {
        wall.push_back(ms_since(s.wall));
        cpu.push_back(cpu_ms() - s.cpu);
    }
    static double at(std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
    }
};

bool report(const char* what, const Figures& f, double target) {
    const double worst_cpu = Figures::at(f.cpu, 1.0);
    std::printf("%-40s %4zu  wall median %5.1f p95 %5.1f worst %6.1f | cpu median %5.1f worst %5.1f ms"
                "  cpu worst/target %.2f %s\n",
                what, f.wall.size(), Figures::at(f.wall, 0.5), Figures::at(f.wall, 0.95), Figures::at(f.wall, 1.0),
                Figures::at(f.cpu, 0.5), worst_cpu, worst_cpu / target, worst_cpu < target ? "ok" : "OVER");
    return worst_cpu < target;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    cw::language().read_default_language();
    cw::Dialogs::set_unattended(true);
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + u"/date"_s);
    cw::write_lines(dir.path() + u"/date/memorial.txt"_s,
                    {u"solar;05;08;어버이날;0;"_s, u"lunar;03;24;결혼기념일;1;"_s, u"lunar;12;30;그믐;0;"_s});

    cw::MockClock clock(QDateTime(QDate(1995, 1, 15), QTime(9, 0)));
    cw::Clock::install(&clock);

    const Span create;
    cw::TForm6 window(dir.path(), u"korean"_s, 1024);
    const double create_ms = ms_since(create.wall);

    // Opening: each showing starts at the clock's month.
    Figures open;
    for (int y = 1995; y <= 2043; ++y) {
        for (int m = 1; m <= 12; ++m) {
            clock.set(QDateTime(QDate(y, m, 15), QTime(9, 0)));
            window.OnShowflag = true;
            const Span span;
            window.show();
            QCoreApplication::processEvents();
            open.add(span);
            window.hide();
        }
    }

    // Moving: the month up-down from December 1994 on, one month per click.
    Figures move;
    window.Edit38->setText(u"1994"_s);
    window.Edit39->setText(u"12"_s);
    window.show();
    while (window.grid().year < 2043 || window.grid().month < 12) {
        const Span span;
        window.UpDown2->upButton()->click();
        QCoreApplication::processEvents();
        move.add(span);
    }

    // The model's path: moving through years outside the official table, and typed years.
    Figures far;
    window.Edit38->setText(u"2050"_s);
    window.Edit39->setText(u"12"_s);
    while (window.grid().year < 2060) {
        const Span span;
        window.UpDown2->upButton()->click();
        QCoreApplication::processEvents();
        far.add(span);
    }
    for (const char* year : {"1", "2", "20", "202", "1700", "1899", "2500", "9999"}) {
        const Span span;
        window.Edit38->setText(QString::fromLatin1(year));
        QCoreApplication::processEvents();
        far.add(span);
    }
    window.hide();

    std::printf("creating the window (once)                   %.2f ms\n", create_ms);
    bool ok = report("opening at a month of 1995-2043", open, 50);
    ok = report("moving one month, 1995-2043", move, 50) && ok;
    ok = report("model path: 2051-2060 and typed years", far, 100) && ok;
    cw::Clock::install(nullptr);
    return ok ? 0 : 1;
}
