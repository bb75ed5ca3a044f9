// The `lunar`, `solar`, `today` and `holidays` command-line tools.
#include "app/tool_calendar.h"
#include "clock.h"
#include "file_helpers.h"
#include "text/cp949.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCalendarTool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Expected exit status: 0 on success; 1 when the input parses but the calendar has no such
    // date or the year lies outside the holiday list; 2 on a usage error. The out column must
    // match exactly.
    void tools_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err"); // a part of the error text; empty: no error text at all
        // A single date prints only its lunar date, as year/month/day, with " leap" added for a
        // leap month.
        QTest::newRow("lunar: seollal 2016, official")
            << QStringList{u"lunar"_s, u"2016-02-08"_s} << 0 << u"2016/1/1\n"_s << QString();
        QTest::newRow("lunar: leap month")
            << QStringList{u"lunar"_s, u"2020-05-23"_s} << 0 << u"2020/4/1 leap\n"_s << QString();
        QTest::newRow("lunar: beyond the table")
            << QStringList{u"lunar"_s, u"2050-12-14"_s} << 0 << u"2050/11/1\n"_s << QString();
        // A range prints one line a day, the solar date and then the lunar date. Lunar 2020/12
        // reaches day 30 on 2021-02-11, and the next day is 2021/1/1.
        QTest::newRow("lunar: range across seollal")
            << QStringList{u"lunar"_s, u"2021-02-10"_s, u"2021-02-13"_s} << 0
            << u"2021-02-10 2020/12/29\n2021-02-11 2020/12/30\n2021-02-12 2021/1/1\n2021-02-13 2021/1/2\n"_s
            << QString();
        QTest::newRow("lunar: range of one day") << QStringList{u"lunar"_s, u"2020-05-23"_s, u"2020-05-23"_s} << 0
                                                 << u"2020-05-23 2020/4/1 leap\n"_s << QString();
        QTest::newRow("solar: chuseok") << QStringList{u"solar"_s, u"2021"_s, u"8"_s, u"15"_s} << 0 << u"2021-09-21\n"_s
                                        << QString();
        QTest::newRow("solar: leap month")
            << QStringList{u"solar"_s, u"2020"_s, u"4"_s, u"1"_s, u"--leap"_s} << 0 << u"2020-05-23\n"_s << QString();
        QTest::newRow("solar: official leap 11th of 2033")
            << QStringList{u"solar"_s, u"2033"_s, u"11"_s, u"1"_s, u"--leap"_s} << 0 << u"2033-12-22\n"_s << QString();
        QTest::newRow("solar: no leap month") << QStringList{u"solar"_s, u"2033"_s, u"7"_s, u"1"_s, u"--leap"_s} << 1
                                              << QString() << u"no leap month 7"_s;
        // Lunar 2021/12 has 29 days, so day 30 fails with status 1 while day 29 gives 2022-01-31.
        // Lunar 2021/11 has 30 days, so its day 30 is accepted.
        QTest::newRow("solar: day 30 of a 29-day month") << QStringList{u"solar"_s, u"2021"_s, u"12"_s, u"30"_s} << 1
                                                         << QString() << u"month 12 of lunar year 2021 has no day 30"_s;
        QTest::newRow("solar: day 29 of that month")
            << QStringList{u"solar"_s, u"2021"_s, u"12"_s, u"29"_s} << 0 << u"2022-01-31\n"_s << QString();
        QTest::newRow("solar: day 30 of a 30-day month")
            << QStringList{u"solar"_s, u"2021"_s, u"11"_s, u"30"_s} << 0 << u"2022-01-02\n"_s << QString();
        QTest::newRow("solar: day 30 of a 29-day leap month")
            << QStringList{u"solar"_s, u"2020"_s, u"4"_s, u"30"_s, u"--leap"_s} << 1 << QString()
            << u"leap month 4 of lunar year 2020 has no day 30"_s;
        QTest::newRow("solar: no leap month, model years")
            << QStringList{u"solar"_s, u"2100"_s, u"12"_s, u"1"_s, u"--leap"_s} << 1 << QString()
            << u"no leap month 12"_s;

        const QString usage = u"usage: chimewick"_s;
        QTest::newRow("lunar: no date") << QStringList{u"lunar"_s} << 2 << QString() << usage;
        QTest::newRow("lunar: three dates")
            << QStringList{u"lunar"_s, u"2021-01-01"_s, u"2021-01-02"_s, u"x"_s} << 2 << QString() << usage;
        // Impossible or badly written dates are usage errors with status 2: month 13, February 29
        // in a common year, a form without zero padding, a reversed range.
        QTest::newRow("lunar: month 13") << QStringList{u"lunar"_s, u"2021-13-01"_s} << 2 << QString() << usage;
        QTest::newRow("lunar: february 29 of a common year")
            << QStringList{u"lunar"_s, u"2021-02-29"_s} << 2 << QString() << usage;
        QTest::newRow("lunar: short form") << QStringList{u"lunar"_s, u"2021-2-1"_s} << 2 << QString() << usage;
        QTest::newRow("lunar: range backwards")
            << QStringList{u"lunar"_s, u"2021-02-13"_s, u"2021-02-10"_s} << 2 << QString() << usage;
        // 2021-01-01 to 2031-01-01 inclusive is 3653 days, counting leap days in 2024 and 2028.
        // Ending on 2031-01-08 adds 7 days for 3660, the limit, so 2031-01-09 is one day over. An
        // over-long range still gives status 2, but with its own message instead of the usage
        // text.
        QTest::newRow("lunar: range of two centuries") << QStringList{u"lunar"_s, u"1900-01-01"_s, u"2099-12-31"_s} << 2
                                                       << QString() << u"a range covers at most 3660 days"_s;
        QTest::newRow("lunar: range one day too long") << QStringList{u"lunar"_s, u"2021-01-01"_s, u"2031-01-09"_s} << 2
                                                       << QString() << u"a range covers at most 3660 days"_s;
        QTest::newRow("solar: missing day") << QStringList{u"solar"_s, u"2021"_s, u"1"_s} << 2 << QString() << usage;
        QTest::newRow("solar: month 13") << QStringList{u"solar"_s, u"2021"_s, u"13"_s, u"1"_s} << 2 << QString()
                                         << usage;
        // Lunar months have at most 30 days, so day 31 is a usage error, not a calendar error.
        QTest::newRow("solar: day 31") << QStringList{u"solar"_s, u"2021"_s, u"1"_s, u"31"_s} << 2 << QString()
                                       << usage;
        QTest::newRow("solar: not a number")
            << QStringList{u"solar"_s, u"2021"_s, u"x"_s, u"1"_s} << 2 << QString() << usage;
        QTest::newRow("solar: unknown flag")
            << QStringList{u"solar"_s, u"2021"_s, u"1"_s, u"1"_s, u"--lep"_s} << 2 << QString() << usage;

        // The gazette's 2025 (tests/data/korean_public_holidays.tsv): a temporary day, a day with two
        // names, substitute days.
        QTest::newRow("holidays: 2025 from the list")
            << QStringList{u"holidays"_s, u"2025"_s} << 0
            << u"2025-01-01 1월 1일\n2025-01-27 임시공휴일\n2025-01-28 설날 전날\n2025-01-29 설날\n"
               u"2025-01-30 설날 다음 날\n2025-03-01 3ㆍ1절\n2025-03-03 대체공휴일(3ㆍ1절)\n2025-05-05 어린이날\n"
               u"2025-05-05 부처님 오신 날\n2025-05-06 대체공휴일(부처님 오신 날)\n"
               u"2025-06-03 임시공휴일(대통령선거)\n2025-06-06 현충일\n2025-08-15 광복절\n2025-10-03 개천절\n"
               u"2025-10-05 추석 전날\n2025-10-06 추석\n2025-10-07 추석 다음 날\n2025-10-08 대체공휴일(추석)\n"
               u"2025-10-09 한글날\n2025-12-25 기독탄신일\n"_s
            << QString();
        // The holiday list covers only 2018 to 2050. A year outside it gives status 1 and a
        // message naming that year.
        QTest::newRow("holidays: before the list")
            << QStringList{u"holidays"_s, u"2017"_s} << 1 << QString()
            << u"chimewick: official holidays are known for 2018 to 2050 only, not for 2017"_s;
        QTest::newRow("holidays: past the official lunar table")
            << QStringList{u"holidays"_s, u"2051"_s} << 1 << QString() << u"2018 to 2050 only"_s;
        QTest::newRow("holidays: no year") << QStringList{u"holidays"_s} << 2 << QString() << usage;
        QTest::newRow("holidays: not a year") << QStringList{u"holidays"_s, u"next"_s} << 2 << QString() << usage;
    }
    // The streams live in an inner block. They are destroyed, and so flush their buffers into
    // out_text and err_text, before the strings are compared.
    void tools() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QString out_text, err_text;
        {
            QTextStream o(&out_text), e(&err_text);
            QCOMPARE(cw::run_calendar_tool(args, o, e), status);
        }
        QCOMPARE(out_text, out);
        if (err.isEmpty())
            QVERIFY(err_text.isEmpty());
        else
            QVERIFY2(err_text.contains(err), qPrintable(err_text));
    }

    // What the today window would show, from a diary folder written as a Windows copy writes it.
    void today_prints_the_day_from_the_diary() {
        // The diary folder is written in CP949 with CR LF endings. holiday.txt ends with a blank
        // line, and memorial.txt uses the kind word "solar" in place of 양.
        QTemporaryDir dir;
        const QString d = dir.path();
        cwtest::put(d + u"/date/holiday.txt"_s, cw::to_cp949(u"양;01;01;신정;1;\r\n음;01;01;설날;1;\r\n\r\n"_s));
        cwtest::put(d + u"/date/memorial.txt"_s, cw::to_cp949(u"solar;02;12;엄마 생신;0;\r\n"_s));
        // February 2021 starts on a Monday: the 12th is cell 13.
        QByteArray memo;
        for (int k = 1; k <= 37; ++k)
            memo += (k == 13 ? cw::to_cp949(u"떡국\u0002\u0001\u001b[31mred"_s) : QByteArray()) + "\r\n";
        cwtest::put(d + u"/date/2021/20212.txt"_s, memo);

        QString out, err;
        QTextStream o(&out), e(&err);
        QCOMPARE(cw::run_calendar_tool({u"today"_s, u"--date"_s, u"2021-02-12"_s}, o, e, d), 0);
        // QTextStream buffers its text, so it must be flushed before out is read.
        o.flush();
        // The escape character of the memo is shown, never sent to the terminal.
        QCOMPARE(out, u"2/12 (Fri) (Lunar1/1)\n설날\n엄마 생신\n**************\n떡국\n\\x1b[31mred\n"_s);
        QVERIFY(err.isEmpty());

        // A day with nothing (the first after the Seollal holidays): only the built-in lines; with an
        // intro message, that message.
        out.clear();
        // Without --date the tool asks the installed clock; the mock pins it to 2021-02-15 08:00.
        const cw::MockClock clock(QDateTime(QDate(2021, 2, 15), QTime(8, 0)));
        cw::Clock::install(&clock);
        QCOMPARE(cw::run_calendar_tool({u"today"_s}, o, e, d), 0);
        o.flush();
        QCOMPARE(out, u"2/15 (Mon) (Lunar1/4)\nToday has no infomation.\n\nGood Luck!\nHave a nice day!\n"_s);
        out.clear();
        // Once everyday.txt exists, its text replaces the built-in lines.
        cwtest::put(d + u"/date/everyday.txt"_s, cw::to_cp949(u"좋은 하루\r\n"_s));
        QCOMPARE(cw::run_calendar_tool({u"today"_s}, o, e, d), 0);
        o.flush();
        // The clock is uninstalled before the last compare, so a failure there leaves no pointer
        // to this local clock installed.
        cw::Clock::install(nullptr);
        QCOMPARE(out, u"2/15 (Mon) (Lunar1/4)\n좋은 하루\n"_s);
    }

    void today_reads_without_writing() {
        QTemporaryDir dir;
        QString out, err;
        QTextStream o(&out), e(&err);
        QCOMPARE(cw::run_calendar_tool({u"today"_s, u"--date"_s, u"2021-12-25"_s}, o, e, dir.path()), 0);
        o.flush();
        // The default holidays apply, but no file is made for them; the official name follows.
        QCOMPARE(out, u"12/25 (Sat) (Lunar11/22)\nX-MAS\n기독탄신일\n**************\n"_s);
        // The folder must still be empty: running today reads the diary and creates nothing.
        QVERIFY(QDir(dir.path()).isEmpty());
        // A date without zero padding and a date given without --date both end with status 2.
        QCOMPARE(cw::run_calendar_tool({u"today"_s, u"--date"_s, u"2021-2-1"_s}, o, e, dir.path()), 2);
        QCOMPARE(cw::run_calendar_tool({u"today"_s, u"2021-02-01"_s}, o, e, dir.path()), 2);
    }

    void today_notes_a_damaged_row() {
        QTemporaryDir dir;
        // Raw ASCII rows: row 2 has the month "1x", and row 3 names 12/25 again.
        cwtest::put(dir.path() + u"/date/holiday.txt"_s, "solar;12;25;X-MAS;1;\r\nsolar;1x;01;Bad;1;\r\n"
                                                         "solar;12;25;Later;1;\r\n");
        QString out, err;
        QTextStream o(&out), e(&err);
        // The day is printed from the rows that could be read; the damage goes to the error stream
        // and the exit status says so, so a script sees it.
        QCOMPARE(cw::run_calendar_tool({u"today"_s, u"--date"_s, u"2021-12-25"_s}, o, e, dir.path()), 1);
        o.flush();
        e.flush();
        QCOMPARE(out, u"12/25 (Sat) (Lunar11/22)\nX-MAS\n기독탄신일\n**************\n"_s);
        // The error names the tool and the bad field, then the file and its 1-based line.
        QVERIFY2(err.startsWith(u"chimewick today: '1x' is not a valid integer"_s), qPrintable(err));
        QVERIFY2(err.contains(u"holiday.txt, line 2)"_s), qPrintable(err));
    }

    // The longest range allowed is printed whole, a line a day.
    void longest_lunar_range() {
        QString out, err;
        QTextStream o(&out), e(&err);
        // This range is exactly the 3660-day limit, so all 3660 lines must appear.
        QCOMPARE(cw::run_calendar_tool({u"lunar"_s, u"2021-01-01"_s, u"2031-01-08"_s}, o, e), 0);
        o.flush();
        QCOMPARE(out.count(u'\n'), 3660);
        // The output ends with a newline, so section -2 is the last printed line, and it must
        // start with the end date.
        QVERIFY(out.section(u'\n', -2, -2).startsWith(u"2031-01-08 "_s));
        QVERIFY(err.isEmpty());
    }

    // Status -1 means the first argument names no calendar tool, which includes an empty list.
    // Both streams write into the same string, so one isEmpty check proves neither wrote anything.
    void other_names_are_not_calendar_tools() {
        QString text;
        QTextStream o(&text), e(&text);
        QCOMPARE(cw::run_calendar_tool({u"send"_s, u"x"_s}, o, e), -1);
        QCOMPARE(cw::run_calendar_tool({}, o, e), -1);
        QVERIFY(text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCalendarTool)
#include "test_calendar_tool.moc"
