// The month grid model: cells, running lunar dates, captions, names, today mark and memo previews.
#include "calendar/month_grid.h"
#include "text/cp949.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Writes each line encoded as CP949 and ended by CR LF, the form the diary files use. Parent
// folders are made first, so a path under date/ works in a fresh folder. Opening with WriteOnly
// truncates, so a second call replaces the earlier rows; memorial_days_alone relies on this.
void put_lines(const QString& path, const QStringList& lines) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const QString& l : lines)
        f.write(cw::to_cp949(l) + "\r\n");
}
// Tail that memo_preview appends after a cut text. The rows below expect it right after the first
// 100 characters: a 150-character text becomes its first 100 characters followed by this tail.
const QString kMore = u"\r**************\r더보시려면 위 날짜 버튼 클릭.."_s;
} // namespace

class TestCalendarGrid : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Diary folder of the running test, reset by init.
    QString m_data;
    // Fixed "today" passed to every build. Only the February 2021 grid contains it, so only there
    // is a cell marked today (day 12).
    const QDate m_today{2021, 2, 12};

    // Scans every cell for the given solar day. qFatal ends the whole run when no cell holds that
    // day, so a wrong layout cannot be compared against some other cell.
    const cw::DayCell& cell_of_day(const cw::MonthGrid& g, int day) {
        for (const cw::DayCell& c : g.cells)
            if (c.sol_d == day)
                return c;
        qFatal("no cell for day %d", day);
    }

private Q_SLOTS:
    // QTest calls init before each test function and before each data row. Every row therefore
    // starts with an empty folder named after its function, and a memorial.txt written by one row
    // never reaches the next; the "holiday alone" row depends on no such file existing.
    void init() {
        QVERIFY(m_tmp.isValid());
        m_data = m_tmp.path() + u'/' + QString::fromLatin1(QTest::currentTestFunction());
        QDir(m_data).removeRecursively();
        QVERIFY(QDir().mkpath(m_data));
    }

    // Cells count from 1, with Sunday in the first column. A month whose first day falls on
    // weekday w (Sunday 0) fills cells w + 1 to w + days. May 2021 starts on a Saturday (w = 6),
    // so its 31 days fill cells 7 to 37.
    void cells_of_a_month_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("first_cell");
        QTest::addColumn<int>("last_cell");
        QTest::newRow("31 days from a Saturday") << 2021 << 5 << 7 << 37;
        QTest::newRow("28 days from a Sunday") << 2015 << 2 << 1 << 28;
        QTest::newRow("leap February") << 2024 << 2 << 5 << 33;
        QTest::newRow("30 days from a Monday") << 2020 << 6 << 2 << 31;
    }
    // Each cell outside the month must be fully blank: day 0, no caption or hint, lunar text "0.0"
    // and lunar day 0. Each cell inside carries the running day number, a caption starting with
    // that number and a space, and its lunar date as the hint.
    void cells_of_a_month() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, first_cell);
        QFETCH(int, last_cell);
        const cw::MonthGrid g = cw::build_month_grid(m_data, u"english"_s, year, month, m_today);
        for (int k = 1; k <= cw::kGridCells; ++k) {
            const cw::DayCell& c = g.cells[std::size_t(k - 1)];
            if (k < first_cell || k > last_cell) {
                QCOMPARE(c.sol_d, 0);
                QVERIFY(c.caption.isEmpty());
                QVERIFY(c.hint.isEmpty());
                QCOMPARE(c.lun_d, u"0.0"_s);
                QCOMPARE(c.lunar_day, 0);
            } else {
                QCOMPARE(c.sol_d, k - first_cell + 1);
                QVERIFY(c.caption.startsWith(QString::number(c.sol_d) + u' '));
                QCOMPARE(c.hint, c.lun_d);
            }
        }
    }

    // In the Korean grid, only the cells on lunar day 1 and 15 show the lunar date in the caption;
    // the other captions keep just the day and a space. Holiday names mark the three Seollal days.
    // Holidays and the Sunday column are red, and exactly one cell is today.
    void captions_and_holidays_of_seollal_2021() {
        const cw::MonthGrid g = cw::build_month_grid(m_data, u"korean"_s, 2021, 2, m_today);
        QVERIFY(g.errors.isEmpty());
        // 2021-02-01 is a Monday: day d sits in cell d + 1.
        QCOMPARE(g.cells[12].sol_d, 12);
        QCOMPARE(g.cells[12].caption, u"12 (1.1)"_s);
        QCOMPARE(g.cells[12].lun_d, u"1.1"_s);
        QCOMPARE(g.cells[12].hint, u"1.1"_s);
        QCOMPARE(g.cells[13].caption, u"13 "_s);
        QCOMPARE(cell_of_day(g, 26).caption, u"26 (1.15)"_s);
        QCOMPARE(cell_of_day(g, 1).lun_d, u"12.20"_s);
        // Seollal and the days around it; 12/31 stands for the 30th, the last day of 2020/12.
        QCOMPARE(cell_of_day(g, 11).name_line, u"설날연휴"_s);
        QCOMPARE(cell_of_day(g, 12).name_line, u"설날"_s);
        QCOMPARE(cell_of_day(g, 13).name_line, u"설날연휴"_s);
        QVERIFY(cell_of_day(g, 11).caption_red && cell_of_day(g, 12).caption_red);
        QVERIFY(cell_of_day(g, 10).name_line.isEmpty());
        QVERIFY(!cell_of_day(g, 10).caption_red);
        QVERIFY(!cell_of_day(g, 6).caption_red); // Saturday
        QVERIFY(cell_of_day(g, 7).caption_red);  // Sunday column
        QVERIFY(cell_of_day(g, 12).today);
        QCOMPARE(std::count_if(g.cells.begin(), g.cells.end(), [](const cw::DayCell& c) { return c.today; }), 1);
    }

    // The running count must give every day the engine's own lunar date, with the engine asked
    // three or four times a month at most.
    void running_lunar_dates_match_the_engine() {
        // Covers every month from 1995 to 2043. Each filled cell's lunar year, month and day must
        // equal solar_to_lunar for the same date. The injected counting function tallies how often
        // the builder calls the engine in one month, and the largest tally over all months must
        // stay at 4 or less.
        int most_calls = 0;
        for (int year = 1995; year <= 2043; ++year) {
            for (int month = 1; month <= 12; ++month) {
                int calls = 0;
                const auto counting = [&](std::int16_t y, std::int16_t m, std::int16_t d) {
                    ++calls;
                    return cw::lunar_day_label(y, m, d);
                };
                // The 5 sits where memorial_days_alone passes 3 or 5 for its layout.
                const cw::MonthGrid g = cw::build_month_grid(m_data, u"english"_s, year, month, m_today, 5, counting);
                for (const cw::DayCell& c : g.cells) {
                    if (c.sol_d == 0)
                        continue;
                    const cw::LunarDate l =
                        cw::solar_to_lunar(cw::Moment{year, std::int16_t(month), std::int16_t(c.sol_d), 0, 0});
                    if (c.lunar_year != l.year || c.lunar_month != l.month || c.lunar_day != l.day)
                        QFAIL(qPrintable(u"%1-%2-%3: %4"_s.arg(year).arg(month).arg(c.sol_d).arg(c.lun_d)));
                }
                most_calls = std::max(most_calls, calls);
            }
        }
        QVERIFY2(most_calls <= 4, qPrintable(QString::number(most_calls)));
    }

    // Memorial rows read kind;month;day;name;red flag; with 양 for a solar date and 음 for a lunar
    // one. The memo lists each memorial name on its own CR LF line and closes with an asterisk
    // line, while the holiday keeps name_line.
    void names_and_memo_of_a_busy_day_data() {
        QTest::addColumn<QStringList>("memorials");
        QTest::addColumn<QString>("name_line");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("scroll");
        // 2010-03-01 (Monday, before the official list: only the diary's rows count): 삼일절 by the
        // default rows; lunar 2010/1/16.
        QTest::newRow("holiday and two memorial days")
            << QStringList{u"양;03;01;할머니 생신;0;"_s, u"음;01;16;제사;0;"_s} << u"삼일절"_s
            << u"할머니 생신\r\n제사\r\n**************\r\n"_s << true << false;
        QTest::newRow("holiday alone") << QStringList() << u"삼일절"_s << QString() << true << false;
        // Five names plus the asterisk line make six lines, more than the default layout of 5, so
        // a scroll bar is needed. Two names make three lines and need none.
        QTest::newRow("five memorial days need a scroll bar")
            << QStringList{u"양;03;01;a;0;"_s, u"양;03;01;b;0;"_s, u"양;03;01;c;0;"_s, u"양;03;01;d;0;"_s,
                           u"양;03;01;e;0;"_s}
            << u"삼일절"_s << u"a\r\nb\r\nc\r\nd\r\ne\r\n**************\r\n"_s << true << true;
    }
    void names_and_memo_of_a_busy_day() {
        QFETCH(QStringList, memorials);
        QFETCH(QString, name_line);
        QFETCH(QString, memo);
        QFETCH(bool, red);
        QFETCH(bool, scroll);
        // A row without memorials writes no file, so only the built-in rows apply.
        if (!memorials.isEmpty())
            put_lines(m_data + u"/date/memorial.txt"_s, memorials);
        const cw::MonthGrid g = cw::build_month_grid(m_data, u"korean"_s, 2010, 3, m_today);
        const cw::DayCell& c = cell_of_day(g, 1);
        QCOMPARE(c.name_line, name_line);
        QCOMPARE(c.memo, memo);
        QCOMPARE(c.caption_red, red);
        QCOMPARE(c.memo_scroll, scroll);
    }

    // On a day with no holiday, the flagged memorial moves up to name_line and turns the caption
    // red. The unflagged one stays in the memo.
    void memorial_days_alone() {
        // 2021-03-02: not a holiday; one red memorial day, then a second one without the flag.
        put_lines(m_data + u"/date/memorial.txt"_s, {u"양;03;02;결혼기념일;1;"_s, u"음;01;19;x;0;"_s});
        const cw::MonthGrid g = cw::build_month_grid(m_data, u"korean"_s, 2021, 3, m_today);
        const cw::DayCell& c = cell_of_day(g, 2);
        QCOMPARE(c.name_line, u"결혼기념일"_s);
        QCOMPARE(c.memo, u"x\r\n**************\r\n"_s);
        QVERIFY(c.caption_red);
        // Compact layout: three lines fit.
        put_lines(m_data + u"/date/memorial.txt"_s,
                  {u"양;03;02;a;0;"_s, u"양;03;02;b;0;"_s, u"양;03;02;c;0;"_s, u"양;03;02;d;0;"_s});
        // March 2021 starts on a Monday, so cells[2] is day 2. Four names plus the asterisk line
        // make five lines: more than a layout of 3 (scroll bar), not more than 5 (none).
        QVERIFY(cw::build_month_grid(m_data, u"korean"_s, 2021, 3, m_today, 3).cells[2].memo_scroll);
        QVERIFY(!cw::build_month_grid(m_data, u"korean"_s, 2021, 3, m_today, 5).cells[2].memo_scroll);
    }

    void bad_holiday_row_is_reported_and_the_grid_still_built() {
        // In "o2" the day field holds the letter o, so row 2 cannot be parsed.
        put_lines(m_data + u"/date/holiday.txt"_s, {u"양;03;01;삼일절;1;"_s, u"양;03;o2;x;1;"_s});
        const cw::MonthGrid g = cw::build_month_grid(m_data, u"korean"_s, 2021, 3, m_today);
        // Only the bad row is reported, with its 1-based file line. Row 1 still names day 1, and
        // the month is built to its last day.
        QCOMPARE(g.errors.size(), 1);
        QCOMPARE(g.errors[0].line, 2);
        QCOMPARE(cell_of_day(g, 1).name_line, u"삼일절"_s);
        QCOMPARE(cell_of_day(g, 31).sol_d, 31);
    }

    void memo_preview_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("preview");
        // 98 characters plus CR LF make exactly 100, which shows that line breaks count toward the
        // limit.
        const QString hundred = QString(98, u'가') + u"\r\n"_s;
        QTest::newRow("short") << u"회의"_s << u"회의"_s;
        QTest::newRow("99 characters") << QString(99, u'a') << QString(99, u'a');
        QTest::newRow("100 characters, line breaks counted") << hundred << hundred + kMore;
        QTest::newRow("150 characters") << QString(100, u'b') + QString(50, u'c') << QString(100, u'b') + kMore;
    }
    void memo_preview() {
        QFETCH(QString, text);
        QFETCH(QString, preview);
        QCOMPARE(cw::memo_preview(text), preview);
    }

    // save_month_memos stores one text per cell, with index i for cell i + 1. rebuild_month reads
    // them back into memos. Each cell's memo shows the memorial names and asterisk line first,
    // then the preview, so the 150-character text appears as 100 characters plus kMore.
    void rebuild_shows_memos_after_the_names() {
        QStringList texts(37);
        texts[1] = QString(150, u'x'); // cell 2 holds 2010-03-01, before the official list
        texts[2] = u"점심 약속\r\n12시"_s;
        QVERIFY(cw::save_month_memos(m_data, 2010, 3, texts));
        put_lines(m_data + u"/date/memorial.txt"_s, {u"양;03;01;a;0;"_s});
        const cw::MonthGrid g = cw::rebuild_month(m_data, u"korean"_s, 2010, 3, m_today);
        QCOMPARE(g.memos, texts);
        QCOMPARE(g.cells[1].memo, u"a\r\n**************\r\n"_s + QString(100, u'x') + kMore);
        QCOMPARE(g.cells[2].memo, u"점심 약속\r\n12시"_s);
        // Day 3 has neither a memorial nor a memo text, so its memo stays empty.
        QVERIFY(g.cells[3].memo.isEmpty());
    }

    // memo_after_edit keeps everything up to and including the asterisk line, rejoined with bare
    // CR, and puts the new text after it. Without an asterisk line the whole memo is replaced. In
    // the third row, the asterisk line inside kMore serves as that line.
    void memo_after_edit_data() {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("expected");
        const QString long_old = QString(100, u'o') + kMore;
        QTest::newRow("plain preview is replaced") << u"old"_s << u"new"_s;
        QTest::newRow("names stay above the new preview")
            << u"a\r\nb\r\n**************\r\nold"_s << u"a\rb\r**************\rnew"_s;
        QTest::newRow("old long preview keeps its lines up to the asterisks")
            << long_old << QString(100, u'o') + u"\r**************\rnew"_s;
    }
    void memo_after_edit() {
        QFETCH(QString, memo);
        QFETCH(QString, expected);
        QCOMPARE(cw::memo_after_edit(memo, u"new"_s), expected);
    }

    void only_the_first_101_lines_are_searched_data() {
        QTest::addColumn<int>("lines_before");
        QTest::addColumn<bool>("kept");
        QTest::newRow("asterisks on line 101") << 100 << true;
        QTest::newRow("asterisks on line 102") << 101 << false;
    }
    void only_the_first_101_lines_are_searched() {
        QFETCH(int, lines_before);
        QFETCH(bool, kept);
        QString memo;
        for (int i = 0; i < lines_before; ++i)
            memo += u"line\r\n"_s;
        const QString edited = cw::memo_after_edit(memo + u"**************"_s, u"new"_s);
        QCOMPARE(edited.endsWith(u"**************\rnew"_s), kept);
        QCOMPARE(edited == u"new"_s, !kept);
    }
};

QTEST_GUILESS_MAIN(TestCalendarGrid)
#include "test_calendar_grid.moc"
