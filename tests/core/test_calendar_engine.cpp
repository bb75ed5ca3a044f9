// The lunar engine: the model's own operations against the worked examples they were defined
// with, and the conversions against the official Korean calendar (KASI month list in
// tests/data/korean_lunar_months.tsv).
#include "calendar/lunar_engine.h"

#include <QFile>
#include <QTest>

#include <random>

using namespace Qt::StringLiterals;
using cw::LunarDate;
using cw::Moment;

// Registering both types as metatypes is what lets them serve as QTest data columns and be read
// back with QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(Moment)
Q_DECLARE_METATYPE(LunarDate)

namespace {
// Month, day, hour and minute are narrowed to std::int16_t to fit Moment, while the year stays a
// full int. Omitting the time gives midnight, which is how every date-only row below is built.
Moment date(int y, int m, int d, int h = 0, int mi = 0) {
    return Moment{y, std::int16_t(m), std::int16_t(d), std::int16_t(h), std::int16_t(mi)};
}
LunarDate lunar(int y, int m, int d, bool leap = false) {
    return LunarDate{y, std::int16_t(m), std::int16_t(d), leap};
}
QString text(const Moment& m) {
    return QString::asprintf("%04d-%02d-%02d %02d:%02d", m.year, m.month, m.day, m.hour, m.minute);
}
// For example, the leap fourth month of 2020 prints as "2020/4/1 leap". A non-leap date has no
// suffix, which is the format the table_ends expectations rely on.
QString text(const LunarDate& l) {
    return QString::asprintf("%d/%d/%d%s", l.year, l.month, l.day, l.leap ? " leap" : "");
}
// An empty result prints as "none", so a conversion that fails to find a date shows up in the
// comparison message instead of being dereferenced.
QString text(const std::optional<Moment>& m) {
    return m ? text(*m) : u"none"_s;
}

// Days of whole years from a to b, one year at a time: the reference the fast day count must meet.
std::int64_t slow_days_between(const Moment& a, const Moment& b) {
    // Every month except February sums to 337 days, so a year has 337 + 28 = 365 or 337 + 29 = 366
    // days, whatever leap rule month_length applies.
    const auto year_length = [](std::int32_t y) { return 337 + cw::month_length(y, 2); };
    std::int64_t days = cw::day_of_year(a.year, a.month, a.day) - cw::day_of_year(b.year, b.month, b.day);
    for (std::int32_t y = std::min(a.year, b.year); y < std::max(a.year, b.year); ++y)
        days += a.year > b.year ? year_length(y) : -year_length(y);
    return days;
}

// `line` is the physical line number in the file, counting blank and comment lines, so failures
// point at the exact row of the TSV.
struct TsvRow {
    int line;
    int year, month;
    bool leap;
    Moment first;
    int length;
};

// A file that cannot be opened yields an empty vector. The size comparison and the
// more-than-1800-rows check in official_table_reproduces_every_month then report it.
std::vector<TsvRow> read_official_months() {
    std::vector<TsvRow> rows;
    QFile f(QStringLiteral(CW_LUNAR_TSV));
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    // The counter is advanced before the skip test, so skipped lines still count toward the
    // numbers reported.
    int n = 0;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        ++n;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // The columns are taken as year, month, leap flag (only the text "1" means leap), first
        // solar day as Y-M-D, and length in days. QList::value yields an empty array for a missing
        // column, and toInt of that or of malformed text gives 0, so a short row becomes zeros
        // rather than a crash.
        const QList<QByteArray> c = line.split('\t');
        const QList<QByteArray> d = c.value(3).split('-');
        rows.push_back({n, c.value(0).toInt(), c.value(1).toInt(), c.value(2) == "1",
                        date(d.value(0).toInt(), d.value(1).toInt(), d.value(2).toInt()), c.value(4).toInt()});
    }
    return rows;
}
} // namespace

// Each private slot runs as one test. A slot whose name ends in _data supplies the rows for the
// slot of the same name without the suffix.
class TestCalendarEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows pin down the leap-year rule: divisible by 4, except centuries, except multiples of
    // 400, except multiples of 4000. So 2000 and 2400 are leap years, while 1900, 4000, 8000 and
    // year 0 are not. Negative years follow the same rule (-4 is leap, -100 is not).
    void day_of_year_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("expected");
        QTest::newRow("2000 is leap") << 2000 << 3 << 1 << 61;
        QTest::newRow("1900 is not") << 1900 << 3 << 1 << 60;
        QTest::newRow("4000 is not") << 4000 << 3 << 1 << 60;
        QTest::newRow("4000 has 365 days") << 4000 << 12 << 31 << 365;
        QTest::newRow("8000 is not") << 8000 << 12 << 31 << 365;
        QTest::newRow("2400 is") << 2400 << 12 << 31 << 366;
        QTest::newRow("year 0 divisible by 4000") << 0 << 12 << 31 << 365;
        QTest::newRow("-4 is leap") << -4 << 3 << 1 << 61;
        QTest::newRow("-100 is not") << -100 << 3 << 1 << 60;
        // Day numbers are not validated but run on past the month: 31 days of January plus 31
        // gives 62, the same as March 3.
        QTest::newRow("february 31 is march 3") << 2021 << 2 << 31 << 62;
    }
    void day_of_year() {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QFETCH(int, expected);
        QCOMPARE(int(cw::day_of_year(y, m, d)), expected);
    }

    void day_and_minute_arithmetic() {
        QCOMPARE(cw::days_between(date(2000, 1, 1), date(1999, 12, 31)), 1);
        QCOMPARE(cw::days_between(date(1999, 12, 31), date(2000, 1, 1)), -1);
        QCOMPARE(cw::minutes_between(cw::base_moment, date(1996, 2, 4, 22, 7)), 1);
        QCOMPARE(text(cw::moment_from_minutes(cw::base_moment, 525949)), u"1995-02-04 16:19"_s);
        QCOMPARE(text(cw::moment_from_minutes(cw::base_moment, -525949)), u"1997-02-04 03:57"_s);
        QCOMPARE(text(cw::moment_from_minutes(date(2000, 3, 1), 1)), u"2000-02-29 23:59"_s);
        // 4000 is not a leap year, so one minute before March 1 lands on February 28. The next
        // line shows the count passing from year 1 into year 0 without skipping it.
        QCOMPARE(text(cw::moment_from_minutes(date(4000, 3, 1), 1)), u"4000-02-28 23:59"_s);
        QCOMPARE(text(cw::moment_from_minutes(date(1, 1, 1), 1)), u"0000-12-31 23:59"_s);
    }

    // The day count must equal the year-by-year sum everywhere, far years included.
    void days_between_matches_year_by_year_sum_data() {
        // The pairs run in both orders and cross negative years, the non-leap years 4000 and 8000,
        // and year 0. Any miscount of a leap day in the fast path would show as a difference of
        // one day.
        QTest::addColumn<Moment>("a");
        QTest::addColumn<Moment>("b");
        QTest::newRow("far past to now") << date(2024, 6, 15) << date(-9500, 3, 1);
        QTest::newRow("now to far past") << date(-9500, 3, 1) << date(2024, 6, 15);
        QTest::newRow("just before the shortcut year") << date(1992, 1, 1) << date(1750, 12, 31);
        QTest::newRow("early year before 1992") << date(1991, 12, 31) << date(-2001, 2, 29);
        QTest::newRow("across 4000 and 8000") << date(8001, 1, 1) << date(3999, 12, 31);
        QTest::newRow("around year 0") << date(1, 1, 1) << date(-1, 12, 31);
    }
    void days_between_matches_year_by_year_sum() {
        QFETCH(Moment, a);
        QFETCH(Moment, b);
        // The cast gives both sides the same type, which QCOMPARE needs in order to compare them.
        QCOMPARE(std::int64_t(cw::days_between(a, b)), slow_days_between(a, b));
    }

    void moment_arithmetic_round_trips() {
        // A fixed seed makes the 2000 random cases repeat identically from run to run, so any
        // failure can be reproduced.
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> year(-3000, 9000), month(1, 12), hour(0, 23), minute(0, 59);
        // The bound is 400 times 525949 minutes, about four centuries either way, added on top of
        // base years that range from -3000 to 9000.
        std::uniform_int_distribution<std::int64_t> offset(-400LL * 525949, 400LL * 525949);
        for (int i = 0; i < 2000; ++i) {
            const int y = year(rng), m = month(rng);
            // rng() % length is 0 to length-1, so adding 1 always gives a valid day of that month.
            const Moment base = date(y, m, 1 + int(rng() % unsigned(cw::month_length(y, m))), hour(rng), minute(rng));
            const std::int64_t t = offset(rng);
            const Moment moved = cw::moment_from_minutes(base, t);
            // The day check catches results that land on a day the month does not have. The
            // comparison after it checks that minutes_between exactly undoes moment_from_minutes.
            QVERIFY2(moved.day >= 1 && moved.day <= cw::month_length(moved.year, moved.month), qPrintable(text(moved)));
            QCOMPARE(cw::minutes_between(base, moved), t);
        }
    }

    // The numbering runs from Sunday = 1 to Saturday = 7. Friday 2021-02-12 gives 6, Saturday
    // 2000-01-01 gives 7, and Sunday 2023-10-01 gives 1.
    void weekdays() {
        QCOMPARE(cw::weekday_of(2021, 2, 12), 6); // a Friday
        QCOMPARE(cw::weekday_of(2000, 1, 1), 7);
        QCOMPARE(cw::weekday_of(1900, 1, 1), 2);
        QCOMPARE(cw::weekday_of(2023, 10, 1), 1);
    }

    void name_tables() {
        // Index 0 is 甲子 and index 59 is 癸亥, the ends of the sixty-name cycle. Index 37, 辛丑, is the
        // year index the sexagenary rows below give for 2021.
        QCOMPARE(cw::sexagenary_names()[0], std::string("甲子"));
        QCOMPARE(cw::sexagenary_names()[37], std::string("辛丑"));
        QCOMPARE(cw::sexagenary_names()[59], std::string("癸亥"));
        QCOMPARE(cw::solar_term_names[3], std::string_view("춘분"));
        QCOMPARE(cw::solar_term_names[24], std::string_view("입춘"));
        // Entry 24 is the start of spring one mean year after entry 0, so its minute offset equals
        // a full mean_year_minutes.
        QCOMPARE(cw::solar_term_minutes[24], std::int32_t(cw::mean_year_minutes));
        QCOMPARE(cw::weekday_names[0], std::string_view("일요일"));
        // Four mansions are stored as Hangul syllables, the rest as Hanja.
        QCOMPARE(cw::mansion_names[2], std::string_view("저"));
        QCOMPARE(cw::mansion_names[15], std::string_view("누"));
        QCOMPARE(cw::mansion_names[19], std::string_view("자"));
        QCOMPARE(cw::mansion_names[27], std::string_view("진"));
        QCOMPARE(cw::mansion_names[10], std::string_view("虛"));
    }

    void solar_terms_around() {
        // Three consecutive terms come back, starting at an even index. For noon on 2021-02-12
        // these are terms 0, 1 and 2, around the date. For 2021-01-25 they are terms 22 to 24.
        const auto t = cw::solar_terms_around(date(2021, 2, 12, 12, 0));
        QCOMPARE(t[0].index, 0);
        QCOMPARE(text(t[0].moment), u"2021-02-03 23:33"_s);
        QCOMPARE(t[1].index, 1);
        QCOMPARE(text(t[1].moment), u"2021-02-18 19:28"_s);
        QCOMPARE(t[2].index, 2);
        QCOMPARE(text(t[2].moment), u"2021-03-05 17:36"_s);
        // Last solar month of the mean year: the third term is the next start of spring.
        const auto w = cw::solar_terms_around(date(2021, 1, 25));
        QCOMPARE(w[0].index, 22);
        QCOMPARE(w[2].index, 24);
        // Term 24 of the earlier year falls on the same minute as term 0 of the following year, so
        // the index runs past 23 rather than wrapping to 0.
        QCOMPARE(text(w[2].moment), text(t[0].moment));
    }

    void sexagenary_data() {
        QTest::addColumn<Moment>("moment");
        // Each index counts along the sixty-name cycle. In the hour column, each new day adds 12:
        // the first hour of day 27 is 24, and that of day 28 is 36. Noon is six hours past the
        // first, so it gives 30.
        QTest::addColumn<QList<int>>("indices"); // year, month, day, hour
        QTest::newRow("2021-02-12 noon") << date(2021, 2, 12, 12, 0) << QList<int>{37, 26, 27, 30};
        // The first double hour starts at 23:30, so 23:30 already belongs to the next day (day 28,
        // hour 36). It lasts until 01:29, and 01:30 moves on to index 25.
        QTest::newRow("23:30 counts as the next day") << date(2021, 2, 12, 23, 30) << QList<int>{37, 26, 28, 36};
        QTest::newRow("base day before the base minute") << date(1996, 2, 4, 12, 0) << QList<int>{11, 25, 7, 30};
        QTest::newRow("01:29 still 子") << date(2021, 2, 12, 1, 29) << QList<int>{37, 26, 27, 24};
        QTest::newRow("01:30 is 丑") << date(2021, 2, 12, 1, 30) << QList<int>{37, 26, 27, 25};
    }
    void sexagenary() {
        QFETCH(Moment, moment);
        QFETCH(QList<int>, indices);
        const cw::SexagenaryIndices s = cw::sexagenary_of_moment(moment);
        QCOMPARE((QList<int>{s.year, s.month, s.day, s.hour}), indices);
    }

    void sexagenary_year_changes_at_mean_start_of_spring() {
        QCOMPARE(cw::sexagenary_of_moment(date(2021, 2, 3, 23, 32)).year, 36);
        QCOMPARE(cw::sexagenary_of_moment(date(2021, 2, 3, 23, 34)).year, 37);
        // Before the base moment the start-of-spring minute itself still belongs to the old year.
        const Moment spring_1995 = cw::moment_from_minutes(cw::base_moment, 525949);
        QCOMPARE(cw::sexagenary_of_moment(spring_1995).year, 10);
        // An offset of -1 moves one minute later. So the year turns from 10 to 11 one minute after
        // spring_1995, while spring_1995 itself stays in year 10.
        QCOMPARE(cw::sexagenary_of_moment(cw::moment_from_minutes(spring_1995, -1)).year, 11);
        // Both base_moment and the minute before it give 11.
        QCOMPARE(cw::sexagenary_of_moment(cw::base_moment).year, 11);
        QCOMPARE(cw::sexagenary_of_moment(cw::moment_from_minutes(cw::base_moment, 1)).year, 11);
    }

    // Reference values from an independent double-precision evaluation of the same formulas.
    void moon_sun_elongation_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("degrees");
        QTest::newRow("epoch") << 0.0 << 113.7126641873048;
        QTest::newRow("day and a half") << 1.5 << 131.0458740989037;
        QTest::newRow("near a new moon") << 9173.0 << 338.0304934576943;
        QTest::newRow("century before") << -36500.25 << 98.82290756576549;
        QTest::newRow("decades after") << 20000.125 << 211.6305821467904;
    }
    void moon_sun_elongation() {
        QFETCH(double, x);
        QFETCH(double, degrees);
        const long double e = cw::moon_sun_elongation(x);
        // The tolerance is 1e-7 degrees against the reference value. The message shows the
        // computed value to 17 significant digits.
        QVERIFY2(std::abs(double(e) - degrees) < 1e-7, qPrintable(QString::number(double(e), 'g', 17)));
    }

    void new_moons_bracket_the_date() {
        // The loop samples every third day from 2019-12-01 up to, but not including, 2021-02-01.
        for (Moment d = date(2019, 12, 1); cw::days_between(d, date(2021, 2, 1)) < 0; d = cw::add_days(d, 3)) {
            const cw::NewMoons nm = cw::find_new_moons(d);
            const int span = cw::days_between(nm.next, nm.previous);
            // The earlier new moon must fall on or before the date's day, and the next one
            // strictly after it. The two must be 29 or 30 days apart.
            QVERIFY2(cw::days_between(nm.previous, d) <= 0 && cw::days_between(nm.next, d) > 0, qPrintable(text(d)));
            QVERIFY2(span == 29 || span == 30, qPrintable(text(d)));
        }
        // The new moon falls in the evening of 2021-03-13, after the search's 09:00 start.
        const cw::NewMoons same_day = cw::find_new_moons(date(2021, 3, 13));
        QCOMPARE(text(same_day.previous).left(10), u"2021-03-13"_s);
        // The search date is midnight, yet a new moon later that same day is returned as the
        // earlier one. This is the case where the calendar day, not the instant, decides.
        QVERIFY(same_day.previous.hour >= 9);
        QCOMPARE(text(same_day.next).left(10), u"2021-04-12"_s);
    }

    // Worked examples of the model; the official calendar agrees with every one of them, so the
    // public conversion must give the same.
    void solar_to_lunar_examples_data() {
        QTest::addColumn<Moment>("solar");
        QTest::addColumn<LunarDate>("expected");
        QTest::newRow("seollal 2021") << date(2021, 2, 12) << lunar(2021, 1, 1);
        // 2021-02-11 is day 30 of the twelfth month of 2020, so that month has 30 days. The leap
        // month and the month after it are also covered: the fifth month of 2020 begins 29 days
        // after the leap fourth.
        QTest::newRow("day before") << date(2021, 2, 11) << lunar(2020, 12, 30);
        QTest::newRow("new moon in the evening") << date(2021, 3, 13) << lunar(2021, 2, 1);
        QTest::newRow("leap 4th 2020") << date(2020, 5, 23) << lunar(2020, 4, 1, true);
        QTest::newRow("5th after the leap") << date(2020, 6, 21) << lunar(2020, 5, 1);
        QTest::newRow("leap 2nd 2023") << date(2023, 3, 22) << lunar(2023, 2, 1, true);
        QTest::newRow("leap 5th 2017") << date(2017, 6, 24) << lunar(2017, 5, 1, true);
        QTest::newRow("base day") << date(1996, 2, 4) << lunar(1995, 12, 16);
        QTest::newRow("12th month in january") << date(2022, 1, 31) << lunar(2021, 12, 29);
    }
    void solar_to_lunar_examples() {
        QFETCH(Moment, solar);
        QFETCH(LunarDate, expected);
        QCOMPARE(text(cw::model_solar_to_lunar(solar)), text(expected));
        QCOMPARE(text(cw::solar_to_lunar(solar)), text(expected));
    }

    void lunar_to_solar_examples_data() {
        // The fourth value is passed where a bool is expected, so 0 asks for the regular month and
        // 1 asks for the leap month.
        QTest::addColumn<QList<int>>("lunar"); // year, month, day, leap request
        QTest::addColumn<QString>("expected");
        QTest::newRow("seollal 2021") << QList<int>{2021, 1, 1, 0} << u"2021-02-12 00:00"_s;
        QTest::newRow("chuseok 2021") << QList<int>{2021, 8, 15, 0} << u"2021-09-21 00:00"_s;
        QTest::newRow("4th 2020") << QList<int>{2020, 4, 1, 0} << u"2020-04-23 00:00"_s;
        QTest::newRow("leap 4th 2020") << QList<int>{2020, 4, 1, 1} << u"2020-05-23 00:00"_s;
        QTest::newRow("leap 2nd 2023") << QList<int>{2023, 2, 15, 1} << u"2023-04-05 00:00"_s;
        QTest::newRow("2nd 2023") << QList<int>{2023, 2, 15, 0} << u"2023-03-06 00:00"_s;
        QTest::newRow("day 30 of a 29-day month") << QList<int>{2021, 12, 30, 0} << u"2022-02-01 00:00"_s;
        // 2021 has no leap fifth month, and asking for one gives the regular fifth month.
        QTest::newRow("leap request without a leap month") << QList<int>{2021, 5, 1, 1} << u"2021-06-10 00:00"_s;
    }
    void lunar_to_solar_examples() {
        QFETCH(QList<int>, lunar);
        QFETCH(QString, expected);
        QCOMPARE(text(cw::model_lunar_to_solar(lunar[0], lunar[1], lunar[2], lunar[3])), expected);
        QCOMPARE(text(cw::lunar_to_solar(lunar[0], lunar[1], lunar[2], lunar[3])), expected);
    }

    void lunar_to_solar_without_a_month() {
        // Months 0 and 13 give an empty result, both from the public conversion and from the
        // model.
        QVERIFY(!cw::lunar_to_solar(2021, 0, 1, false));
        QVERIFY(!cw::lunar_to_solar(2021, 13, 1, false));
        QVERIFY(!cw::model_lunar_to_solar(2100, 13, 1, false));
        QVERIFY(!cw::lunar_to_solar_plain(2021, 13, 1));
        // The plain form returns a solar date carrying year, month, day and a leap flag. For lunar
        // 2021/8/15 this is 2021-09-21 with the flag false.
        const auto plain = cw::lunar_to_solar_plain(2021, 8, 15);
        QVERIFY(plain);
        QCOMPARE(plain->year, std::int16_t(2021));
        QCOMPARE(plain->month, std::int16_t(9));
        QCOMPARE(plain->day, std::int16_t(21));
        QVERIFY(!plain->leap);
        // The plain form never asks for the leap month.
        QCOMPARE(cw::lunar_to_solar_plain(2020, 4, 1)->month, std::int16_t(4));
    }

    void lunar_day_label_data() {
        QTest::addColumn<Moment>("solar");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("lunar_day");
        // A label appears only on lunar days 1 and 15, as "(month.day)". The lunar day number is
        // returned on every day. A leap month is labelled with its plain month number.
        QTest::newRow("first day") << date(2021, 2, 12) << u"(1.1)"_s << 1;
        QTest::newRow("fifteenth") << date(2021, 2, 26) << u"(1.15)"_s << 15;
        QTest::newRow("other day") << date(2021, 2, 13) << QString() << 2;
        QTest::newRow("leap month not shown") << date(2020, 5, 23) << u"(4.1)"_s << 1;
    }
    void lunar_day_label() {
        QFETCH(Moment, solar);
        QFETCH(QString, label);
        QFETCH(int, lunar_day);
        const cw::LunarLabel l = cw::lunar_day_label(std::int16_t(solar.year), solar.month, solar.day);
        QCOMPARE(QString::fromStdString(l.text), label);
        QCOMPARE(int(l.day), lunar_day);
    }

    // Dates on which the model and the official calendar part ways: the official one wins.
    void official_dates_mend_the_model_data() {
        QTest::addColumn<Moment>("solar");
        QTest::addColumn<LunarDate>("official");
        QTest::addColumn<LunarDate>("model");
        // Each row pairs a solar date with the official answer and the model's answer. In 2033 the
        // model places a leap month after the seventh month, while the official calendar places it
        // after the eleventh.
        QTest::newRow("seollal 2016") << date(2016, 2, 8) << lunar(2016, 1, 1) << lunar(2015, 12, 30);
        QTest::newRow("2019-11-26") << date(2019, 11, 26) << lunar(2019, 10, 30) << lunar(2019, 11, 1);
        QTest::newRow("2033 has no leap 7th") << date(2033, 8, 25) << lunar(2033, 8, 1) << lunar(2033, 7, 1, true);
        QTest::newRow("2033 leap 11th") << date(2033, 12, 22) << lunar(2033, 11, 1, true) << lunar(2033, 11, 1);
    }
    void official_dates_mend_the_model() {
        QFETCH(Moment, solar);
        QFETCH(LunarDate, official);
        QFETCH(LunarDate, model);
        QCOMPARE(text(cw::model_solar_to_lunar(solar)), text(model));
        QCOMPARE(text(cw::solar_to_lunar(solar)), text(official));
    }

    void official_lunar_to_solar_mends_the_model() {
        QCOMPARE(text(cw::lunar_to_solar(2016, 1, 1, false)), u"2016-02-08 00:00"_s);
        QCOMPARE(text(cw::lunar_to_solar(2033, 11, 1, true)), u"2033-12-22 00:00"_s);
        // The official 2033 has no leap seventh month. A leap request therefore returns the
        // regular seventh month, which starts 30 days before 2033-08-25.
        QCOMPARE(text(cw::lunar_to_solar(2033, 7, 1, true)), u"2033-07-26 00:00"_s);
        QCOMPARE(text(cw::lunar_to_solar(2033, 8, 1, false)), u"2033-08-25 00:00"_s);
        QVERIFY(text(cw::model_lunar_to_solar(2033, 8, 1, false)) != u"2033-08-25 00:00"_s);
    }

    // Every row of the official month list, from the compiled-in table and through both conversions.
    void official_table_reproduces_every_month() {
        const std::vector<TsvRow> rows = read_official_months();
        QCOMPARE(int(rows.size()), cw::lunar_table_size());
        // The floor on the row count keeps a missing or truncated file from passing with too few
        // rows.
        QVERIFY(rows.size() > 1800);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const TsvRow& r = rows[i];
            const QByteArray where = "tsv line " + QByteArray::number(r.line);
            // Row i of the compiled table is compared with row i of the file, so the table has to
            // keep the file's order.
            const cw::LunarMonthRow t = cw::lunar_table_row(int(i));
            QVERIFY2(t.year == r.year && t.month == r.month && t.leap == r.leap && t.first_day == r.first &&
                         t.length == r.length,
                     where.constData());
            // A month of length L starting on day F ends on F + L - 1. Both ends are converted in
            // each direction.
            const Moment last = cw::add_days(r.first, r.length - 1);
            QVERIFY2(cw::solar_to_lunar(r.first) == lunar(r.year, r.month, 1, r.leap), where.constData());
            QVERIFY2(cw::solar_to_lunar(last) == lunar(r.year, r.month, r.length, r.leap), where.constData());
            QVERIFY2(cw::lunar_to_solar(r.year, r.month, 1, r.leap) == r.first, where.constData());
            QVERIFY2(cw::lunar_to_solar(r.year, r.month, r.length, r.leap) == last, where.constData());
        }
        QCOMPARE(text(cw::lunar_table_first_day()), text(rows.front().first));
        // The table's last day is the last day of its final month, not that month's first day.
        QCOMPARE(text(cw::lunar_table_last_day()), text(cw::add_days(rows.back().first, rows.back().length - 1)));
    }

    // Beyond both ends the conversions are the model's.
    void outside_the_table_the_model_answers_data() {
        QTest::addColumn<Moment>("solar");
        // The rows show where the table stops. 1900-01-30 lies before it, 2050-12-14 lies after
        // it, and so does everything later.
        QTest::newRow("day before the table") << date(1900, 1, 30);
        QTest::newRow("1899 leap season") << date(1899, 6, 1);
        QTest::newRow("day after the table") << date(2050, 12, 14);
        QTest::newRow("2051 seollal") << date(2051, 2, 11);
        QTest::newRow("2100") << date(2100, 7, 20);
    }
    void outside_the_table_the_model_answers() {
        QFETCH(Moment, solar);
        QCOMPARE(text(cw::solar_to_lunar(solar)), text(cw::model_solar_to_lunar(solar)));
        const LunarDate l = cw::solar_to_lunar(solar);
        // The model's lunar date is also converted back through the public function, so that
        // direction has to fall through to the model as well.
        QCOMPARE(text(cw::lunar_to_solar(l.year, l.month, l.day, l.leap)),
                 text(cw::model_lunar_to_solar(l.year, l.month, l.day, l.leap)));
    }

    void table_ends() {
        QCOMPARE(text(cw::solar_to_lunar(date(1900, 1, 30))), u"1899/12/30"_s);
        QCOMPARE(text(cw::solar_to_lunar(date(1900, 1, 31))), u"1900/1/1"_s);
        QCOMPARE(text(cw::solar_to_lunar(date(2050, 12, 13))), u"2050/10/30"_s);
        QCOMPARE(text(cw::solar_to_lunar(date(2050, 12, 14))), u"2050/11/1"_s);
        // Lunar 1899/12/1 lies before the table, so the public conversion must give the model's
        // date. Lunar 2050/11/1 maps to 2050-12-14, the first day after the table.
        QCOMPARE(text(cw::lunar_to_solar(1899, 12, 1, false)), text(cw::model_lunar_to_solar(1899, 12, 1, false)));
        QCOMPARE(text(cw::lunar_to_solar(2050, 11, 1, false)), u"2050-12-14 00:00"_s);
    }

    // Every day of the table converts there and back.
    void every_official_day_round_trips() {
        const Moment first = cw::lunar_table_first_day();
        // The count is inclusive, so both table ends are converted.
        const int days = cw::days_between(cw::lunar_table_last_day(), first) + 1;
        LunarDate previous;
        for (int i = 0; i < days; ++i) {
            const Moment d = cw::add_days(first, i);
            const LunarDate l = cw::solar_to_lunar(d);
            // QFAIL sits inside an if, so the failure message is formatted only for a date that
            // actually fails, not on each of the many days in the loop.
            if (!(cw::lunar_to_solar(l.year, l.month, l.day, l.leap) == d))
                QFAIL(qPrintable(text(d) + u" -> "_s + text(l)));
            // Each day must either start a month at day 1 or follow the previous day by one, which
            // catches skipped or repeated lunar days. `previous` is only read from the second day
            // on.
            if (i > 0 && l.day != 1 && l.day != previous.day + 1)
                QFAIL(qPrintable(text(d)));
            previous = l;
        }
    }
};

// This supplies a main that runs the tests without a GUI application. The moc include after it is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCalendarEngine)
#include "test_calendar_engine.moc"
