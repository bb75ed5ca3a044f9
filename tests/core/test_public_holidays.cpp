// The official public holidays: the compiled-in gazette list through the calendar's day rule, the
// substitute-holiday rules against that list, and the user's holiday rows beside the official names.
// Reference: tests/data/korean_public_holidays.tsv, a copy of the gazette list in ../shared/data.
#include "calendar/month_grid.h"
#include "calendar/public_holidays.h"
#include "calendar/today_info.h"
#include "file_helpers.h"
#include "text/cp949.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// date -> names, read straight from the reference file (not through the generated table).
QMap<QDate, QStringList> reference_list() {
    QMap<QDate, QStringList> days;
    // A missing reference file stops the whole run through qFatal, instead of every comparison
    // failing one by one.
    QFile f(QStringLiteral(CW_HOLIDAY_TSV));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", CW_HOLIDAY_TSV);
    while (!f.atEnd()) {
        // Text mode plus trimmed drops the line end, so CRLF and LF files parse the same way.
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const QStringList fields = line.split(u'\t');
        const QDate date = QDate::fromString(fields.value(0), Qt::ISODate);
        // Only lines with exactly two fields and a valid ISO date count; the names of one day are
        // separated by '|'.
        if (fields.size() == 2 && date.isValid())
            days[date] = fields[1].split(u'|');
    }
    return days;
}

// Substitute days carry a fixed prefix with the original holiday in parentheses, as the expected
// rows below show.
bool is_substitute(const QString& name) {
    return name.startsWith(u"대체공휴일("_s);
}

// Encodes each line in CP949 and ends it with CRLF. An empty QString becomes a bare CRLF, which
// gives the file a blank last line.
void put_rows(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += cw::to_cp949(l) + "\r\n";
    cwtest::put(path, bytes);
}

// Builds a FixedHoliday list from date and kind pairs, so the data rows stay short literals.
QList<cw::FixedHoliday> fixed(std::initializer_list<std::pair<QDate, cw::HolidayKind>> days) {
    QList<cw::FixedHoliday> list;
    for (const auto& [d, k] : days)
        list.append({d, k});
    return list;
}

} // namespace

using Fixed = QList<cw::FixedHoliday>;
using Days = QList<cw::PublicHoliday>;
// Registers both list types so QTest columns and QFETCH can carry them.
Q_DECLARE_METATYPE(Fixed)
Q_DECLARE_METATYPE(Days)

class TestPublicHolidays : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private Q_SLOTS:
    // For every day of the list years, the month grid and today_info must show exactly the
    // reference names. The first name is the cell's name line, the others go into the memo before
    // the asterisk line, and holidays and Sundays get red captions.
    void every_day_of_the_list_years_through_the_day_rule() {
        const QMap<QDate, QStringList> ref = reference_list();
        QCOMPARE(ref.firstKey(), QDate(2018, 1, 1));
        QCOMPARE(ref.lastKey().year(), 2027);
        QCOMPARE(cw::public_holiday_list_first_year(), 2018);
        QCOMPARE(cw::public_holiday_list_last_year(), 2027);

        // An empty holiday.txt and no memorial days: whatever is red or named comes from the list.
        const QString data = m_tmp.path() + u"/list"_s;
        // An empty holiday.txt means no user rows, so every name seen must come from the
        // compiled-in list.
        cwtest::put(data + u"/date/holiday.txt"_s, QByteArray());
        int holidays_seen = 0;
        for (int y = 2018; y <= 2027; ++y) {
            for (int m = 1; m <= 12; ++m) {
                const cw::MonthGrid grid = cw::build_month_grid(data, u"korean"_s, y, m, QDate(2000, 1, 1));
                QVERIFY(grid.errors.isEmpty());
                for (int k = 1; k <= cw::kGridCells; ++k) {
                    const cw::DayCell& cell = grid.cells[std::size_t(k - 1)];
                    // Cells with day 0 belong to no day of this month and are skipped.
                    if (cell.sol_d == 0)
                        continue;
                    const QDate date(y, m, cell.sol_d);
                    const QStringList names = ref.value(date);
                    const QString where = date.toString(Qt::ISODate);
                    // For an ordinary day names.value(0) is empty, so the name line must be empty
                    // too.
                    QVERIFY2(cell.name_line == names.value(0), qPrintable(where + u' ' + cell.name_line));
                    QString memo;
                    if (names.size() > 1)
                        memo = names.sliced(1).join(u"\r\n"_s) + u"\r\n"_s + cw::kMemoAsterisks + u"\r\n"_s;
                    QVERIFY2(cell.memo == memo, qPrintable(where));
                    // Qt numbers Sunday 7, and Sunday is red whether or not it is a holiday.
                    QVERIFY2(cell.caption_red == (!names.isEmpty() || date.dayOfWeek() == 7), qPrintable(where));
                    QCOMPARE(cw::public_holiday_names(date), names);

                    const cw::TodayInfo today =
                        cw::today_info(data, u"korean"_s, date, QLocale::c(), u"Lunar"_s, u"none"_s, false);
                    // no_day_info must be set exactly when the reference has no names for the
                    // date.
                    QVERIFY2(today.no_day_info == names.isEmpty(), qPrintable(where));
                    if (!names.isEmpty()) {
                        QCOMPARE(today.lines, names + QStringList{QString(cw::kMemoAsterisks)});
                        ++holidays_seen;
                    }
                }
            }
        }
        // Each reference date is counted once, in the month it belongs to, so the count must reach
        // the number of reference dates.
        QCOMPARE(holidays_seen, int(ref.size()));
    }

    // From the fixed holidays alone (lunar ones through the lunar engine) the rules give exactly the
    // substitute days of the gazette list.
    void rules_reproduce_the_substitute_days_of_the_list() {
        const QMap<QDate, QStringList> ref = reference_list();
        int substitutes = 0;
        // For each year the reference names split into substitute days and the rest. The rest must
        // match fixed_public_holidays, except days whose names contain the election or
        // temporary-day words. substitute_holidays, fed the computed fixed days, must then give
        // exactly the reference substitutes.
        for (int y = 2018; y <= 2027; ++y) {
            QMap<QDate, QStringList> expected_fixed;
            Days expected_subs;
            // The map is ordered by date, so starting at January 1 and stopping at the first key
            // of another year walks exactly one year.
            for (auto it = ref.lowerBound(QDate(y, 1, 1)); it != ref.end() && it.key().year() == y; ++it) {
                for (const QString& name : it.value()) {
                    if (is_substitute(name))
                        expected_subs.append({it.key(), name});
                    else
                        expected_fixed[it.key()].append(name);
                }
            }
            const Fixed days = cw::fixed_public_holidays(y);
            QMap<QDate, QStringList> got_fixed;
            // holiday_kind_name yields the same text the reference file uses, so the two sides
            // compare as strings.
            for (const cw::FixedHoliday& h : days)
                got_fixed[h.date].append(cw::holiday_kind_name(h.kind));
            // Every fixed holiday is in the list; what the list has besides are elections and
            // temporary days, which no rule knows.
            for (auto it = expected_fixed.begin(); it != expected_fixed.end(); ++it) {
                const QStringList got = got_fixed.value(it.key());
                if (got.isEmpty()) {
                    QVERIFY2(it.value().join(u' ').contains(u"선거"_s) || it.value().join(u' ').contains(u"임시"_s),
                             qPrintable(it.key().toString(Qt::ISODate)));
                } else {
                    // QStringList comparison is order-sensitive, so two holidays on one day must
                    // come out in the reference's order.
                    QCOMPARE(got, it.value());
                }
            }
            // The other direction: the rules may not produce a day that the list lacks.
            for (auto it = got_fixed.begin(); it != got_fixed.end(); ++it)
                QVERIFY2(expected_fixed.contains(it.key()), qPrintable(it.key().toString(Qt::ISODate)));

            const Days subs = cw::substitute_holidays(y, days);
            QCOMPARE(subs, expected_subs);
            substitutes += int(subs.size());
        }
        // 27 is the number of substitute days in the reference across all list years.
        QCOMPARE(substitutes, 27);
    }

    void substitute_rules_data() {
        using K = cw::HolidayKind;
        QTest::addColumn<int>("year");
        QTest::addColumn<Fixed>("fixed");
        QTest::addColumn<Days>("substitutes");
        const auto d = [](int y, int m, int day) { return QDate(y, m, day); };
        // Weekdays: 2029-05-05 Sat, 2022-05-05 Thu, 2033-10-02 Sun, 2030-02-02 Sat, 2031-01-25 Sat,
        // 2034-01-01 and 2032-06-06 Sun, 2020-03-01 Sun, 2026-05-24 Sun, 2021-12-25 Sat, 2032-05-01 Sat.
        QTest::newRow("children's day and buddha's birthday on a saturday: two days")
            << 2029 << fixed({{d(2029, 5, 5), K::Children}, {d(2029, 5, 5), K::Buddha}})
            << Days{{d(2029, 5, 7), u"대체공휴일(어린이날)"_s}, {d(2029, 5, 8), u"대체공휴일(부처님 오신 날)"_s}};
        // The fixed days come as Buddha then Children, yet the single substitute is named for
        // children's day, on Friday the 6th, so input order does not choose the name.
        QTest::newRow("buddha's birthday shares a thursday before 2023: by children's day's rule")
            << 2022 << fixed({{d(2022, 5, 5), K::Buddha}, {d(2022, 5, 5), K::Children}})
            << Days{{d(2022, 5, 6), u"대체공휴일(어린이날)"_s}};
        // Trace: Sunday the 2nd falls inside the chuseok run and the 3rd doubles with foundation
        // day, so two days are owed. The 5th is hangul day and is passed over, which leaves the
        // 6th and the 7th.
        QTest::newRow("chuseok from a sunday and on foundation day: two days after the three, not on hangul day")
            << 2033
            << fixed({{d(2033, 10, 2), K::ChuseokEve},
                      {d(2033, 10, 3), K::Chuseok},
                      {d(2033, 10, 3), K::Foundation},
                      {d(2033, 10, 4), K::ChuseokAfter},
                      {d(2033, 10, 5), K::Hangul}})
            << Days{{d(2033, 10, 6), u"대체공휴일(추석)"_s}, {d(2033, 10, 7), u"대체공휴일(추석)"_s}};
        // Of the seollal run, only the Sunday on the 3rd earns a day, and it goes to Monday the
        // 4th; Saturday the 2nd earns nothing.
        QTest::newRow("seollal's sunday counts, its saturday does not")
            << 2030
            << fixed({{d(2030, 2, 1), K::SeollalEve}, {d(2030, 2, 2), K::Seollal}, {d(2030, 2, 3), K::SeollalAfter}})
            << Days{{d(2030, 2, 4), u"대체공휴일(설날)"_s}};
        // The 23rd to the 25th run Thursday to Saturday, with no Sunday, so there is no
        // substitute.
        QTest::newRow("seollal ending on a saturday: none")
            << 2031
            << fixed({{d(2031, 1, 23), K::SeollalEve}, {d(2031, 1, 24), K::Seollal}, {d(2031, 1, 25), K::SeollalAfter}})
            << Days{};
        // Neither kind gets a substitute when it falls on a Sunday.
        QTest::newRow("new year's day and memorial day on a sunday: none")
            << 2034 << fixed({{d(2034, 1, 1), K::NewYear}, {d(2032, 6, 6), K::Memorial}}) << Days{};
        // The expected result depends on the year: in 2020 independence day on a Sunday had no
        // substitute.
        QTest::newRow("independence day on a sunday in 2020: none yet")
            << 2020 << fixed({{d(2020, 3, 1), K::Independence}}) << Days{};
        QTest::newRow("buddha's birthday on a sunday from 2023")
            << 2026 << fixed({{d(2026, 5, 24), K::Buddha}}) << Days{{d(2026, 5, 25), u"대체공휴일(부처님 오신 날)"_s}};
        QTest::newRow("christmas on a saturday in 2021: none yet")
            << 2021 << fixed({{d(2021, 12, 25), K::Christmas}}) << Days{};
        // Saturday the 1st moves to Monday the 3rd, skipping Sunday the 2nd.
        QTest::newRow("labour day on a saturday from 2026")
            << 2032 << fixed({{d(2032, 5, 1), K::Labour}}) << Days{{d(2032, 5, 3), u"대체공휴일(노동절)"_s}};
    }

    // Each row feeds its fixed days straight to the rules, apart from the compiled-in list.
    void substitute_rules() {
        QFETCH(int, year);
        QFETCH(Fixed, fixed);
        QFETCH(Days, substitutes);
        QCOMPARE(cw::substitute_holidays(year, fixed), substitutes);
    }

    // Years after the list: fixed holidays from the lunar engine plus the computed substitutes.
    void later_years_come_from_the_rules() {
        // 2028 lies after the list years, so these names come from the lunar engine and the rules.
        const auto y2028 = cw::public_holidays(2028);
        QVERIFY(y2028.has_value());
        const QStringList oct3 = cw::public_holiday_names(QDate(2028, 10, 3));
        QCOMPARE(oct3, (QStringList{u"추석"_s, u"개천절"_s}));
        // Chuseok doubles with foundation day on the 3rd, so a day is owed; the first free day
        // after the run of the 2nd to the 4th is the 5th.
        QCOMPARE(cw::public_holiday_names(QDate(2028, 10, 5)), QStringList{u"대체공휴일(추석)"_s});
        // Seollal 2028 is January 27 in the official lunar table (tests/data/korean_lunar_months.tsv).
        QCOMPARE(cw::public_holiday_names(QDate(2028, 1, 27)), QStringList{u"설날"_s});
        // Two ranges: the compiled list covers 2018 to 2027 and the computed one 2018 to 2050.
        // Outside the computed range, public_holidays is empty and the names list is empty.
        QCOMPARE(cw::public_holidays_first_year(), 2018);
        QCOMPARE(cw::public_holidays_last_year(), 2050);
        QVERIFY(cw::public_holidays(2050).has_value());
        QVERIFY(!cw::public_holidays(2017).has_value());
        QVERIFY(!cw::public_holidays(2051).has_value());
        QVERIFY(cw::public_holiday_names(QDate(2017, 1, 1)).isEmpty());
        // Sorted by date, every day inside its year.
        for (qsizetype i = 1; i < y2028->size(); ++i)
            QVERIFY(y2028->at(i - 1).date <= y2028->at(i).date);
    }

    // The user's rows keep working beside the official list: both names, the row's first, a name
    // already given by the row not repeated, memorial days after them.
    void user_rows_and_official_names_together() {
        // A folder of its own, so these user rows stay out of the first test's empty-holiday data.
        const QString data = m_tmp.path() + u"/user"_s;
        // Rows are calendar; month; day; name; flag; with a blank line last. The first field picks
        // solar or lunar dates, as the cases below show, and each row lands on an official
        // holiday.
        put_rows(data + u"/date/holiday.txt"_s,
                 {u"양;05;01;근로자의 날;1;"_s, u"음;01;01;설날;1;"_s, u"음;12;31;설날연휴;1;"_s, QString()});
        put_rows(data + u"/date/memorial.txt"_s, {u"양;05;01;결혼기념일;0;"_s});

        struct Case {
            QDate date;
            QStringList names;
        };
        // Expected names put the user row first, then any official name it does not already give,
        // then memorial days.
        const Case cases[] = {
            {QDate(2026, 5, 1), {u"근로자의 날"_s, u"노동절"_s, u"결혼기념일"_s}},
            {QDate(2024, 2, 10), {u"설날"_s}},
            {QDate(2024, 2, 9), {u"설날연휴"_s, u"설날 전날"_s}},
            {QDate(2025, 5, 1), {u"근로자의 날"_s, u"결혼기념일"_s}}, // no public holiday before 2026
            {QDate(2025, 5, 5), {u"어린이날"_s, u"부처님 오신 날"_s}},
        };
        for (const Case& c : cases) {
            const QString where = c.date.toString(Qt::ISODate);
            const cw::MonthGrid grid =
                cw::build_month_grid(data, u"korean"_s, c.date.year(), c.date.month(), QDate(2000, 1, 1));
            const cw::DayCell& cell =
                grid.cells[std::size_t(QDate(c.date.year(), c.date.month(), 1).dayOfWeek() % 7 + c.date.day() - 1)];
            // Confirms the index formula: the cell found must really be that day.
            QCOMPARE(cell.sol_d, c.date.day());
            QVERIFY2(cell.name_line == c.names.first(), qPrintable(where));
            // Every case here is a holiday, so every caption must be red.
            QVERIFY2(cell.caption_red, qPrintable(where));
            QString memo;
            if (c.names.size() > 1)
                memo = c.names.sliced(1).join(u"\r\n"_s) + u"\r\n"_s + cw::kMemoAsterisks + u"\r\n"_s;
            QVERIFY2(cell.memo == memo, qPrintable(where + u' ' + cell.memo));

            const cw::TodayInfo today =
                cw::today_info(data, u"korean"_s, c.date, QLocale::c(), u"Lunar"_s, u"none"_s, false);
            QCOMPARE(today.lines, c.names + QStringList{QString(cw::kMemoAsterisks)});
        }
        // The official list never writes into the user's files.
        QCOMPARE(cwtest::bytes_of(data + u"/date/holiday.txt"_s),
                 cw::to_cp949(u"양;05;01;근로자의 날;1;\r\n음;01;01;설날;1;\r\n음;12;31;설날연휴;1;\r\n\r\n"_s));
    }
};

QTEST_GUILESS_MAIN(TestPublicHolidays)
#include "test_public_holidays.moc"
