// Diary files: holiday.txt and memorial.txt with their lookups, month memo files, everyday.txt.
#include "calendar/diary_files.h"
#include "text/cp949.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "file_helpers.h"

using namespace Qt::StringLiterals;
using cwtest::bytes_of;
using cwtest::put;

namespace {
// Each line converted to CP949 and ended with CRLF, the form the diary files take on disk; the
// expected bytes of written files are built with it.
QByteArray crlf(const QStringList& lines) {
    QByteArray b;
    for (const QString& l : lines)
        b += cw::to_cp949(l) + "\r\n";
    return b;
}
// Parse errors only warn, so the rows read before a bad one can still be looked up.
cw::HolidayTable table_of(const QStringList& lines) {
    cw::HolidayTable t;
    const auto errors = cw::parse_holiday_rows(lines, u"rows.txt"_s, t);
    if (!errors.isEmpty())
        qWarning("unexpected: %s", qPrintable(errors.first().message()));
    return t;
}
struct Lookup {
    bool holiday;
    QString name;
    quint16 red;
};
// Looks a day up in a holiday table; lunar date given by the caller as the window does.
Lookup holiday(const cw::HolidayTable& t, int mon, int day, int ly, int lm, int ld) {
    // check starts true and red at 9 so the call has to set them: a check that disagrees with the
    // returned result is reported by a warning, and holiday_lookup compares red only on a match.
    bool check = true;
    QString name;
    quint16 red = 9;
    // The solar year is fixed at 2021; a row for another year supplies that year only through the
    // lunar date.
    const bool found = cw::read_day_info_with_lunar(2021, mon, day, ly, lm, ld, &check, &name, &red, t);
    if (found != check)
        qWarning("check and result disagree");
    return {found, name, red};
}
} // namespace

class TestCalendarDiary : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString m_data;

private Q_SLOTS:
    void init() {
        QVERIFY(m_tmp.isValid());
        // One folder for each test function and data row, so files written for one row are never
        // found by the next.
        m_data = m_tmp.path() + u"/data-"_s + QString::fromLatin1(QTest::currentTestFunction()) + u'-' +
                 QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(m_data));
    }

    // With no holiday.txt, ReadHolidayMemorial writes a default one: the Korean rows only for the
    // language exactly "korean", the English rows for anything else, "Korean" and an empty
    // language included.
    void default_holiday_file_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("korean") << u"korean"_s
                                << QStringList{
                                       u"양;01;01;신정;1;"_s,   u"음;01;01;설날;1;"_s,       u"음;01;02;설날연휴;1;"_s,
                                       u"양;03;01;삼일절;1;"_s, u"음;04;08;석가탄신일;1;"_s, u"양;05;05;어린이날;1;"_s,
                                       u"양;06;06;현충일;1;"_s, u"양;07;17;제헌절;1;"_s,     u"음;08;14;추석연휴;1;"_s,
                                       u"음;08;15;추석;1;"_s,   u"양;08;15;광복절;1;"_s,     u"음;08;16;추석연휴;1;"_s,
                                       u"양;10;03;개천절;1;"_s, u"양;12;25;성탄절;1;"_s,     u"음;12;31;설날연휴;1;"_s};
        const QStringList english{u"solar;01;01;NewYear;1;"_s, u"solar;12;25;X-MAS;1;"_s};
        QTest::newRow("english") << u"english"_s << english;
        QTest::newRow("Korean with a capital is not korean") << u"Korean"_s << english;
        QTest::newRow("no language yet") << QString() << english;
    }
    void default_holiday_file() {
        QFETCH(QString, lang);
        QFETCH(QStringList, rows);
        cw::HolidayTable h, m;
        QVERIFY(cw::ReadHolidayMemorial(m_data, lang, h, m).isEmpty());
        // The rows, then one empty line: the file ends with an empty row.
        QCOMPARE(bytes_of(m_data + u"/date/holiday.txt"_s), crlf(rows) + "\r\n");
        // Records are numbered from 1; the record just past the last row has an empty marker, as
        // does the first record of the memorial table, which has no file here.
        QCOMPARE(h.record(1).solar, rows[0].section(u';', 0, 0));
        QCOMPARE(h.record(int(rows.size())).day_name, rows.last().section(u';', 3, 3));
        QVERIFY(h.record(int(rows.size()) + 1).solar.isEmpty());
        QVERIFY(m.record(1).solar.isEmpty());
    }

    void existing_holiday_file_is_kept() {
        const QByteArray mine = crlf({u"양;02;14;발렌타인;0;"_s});
        put(m_data + u"/date/holiday.txt"_s, mine);
        cw::HolidayTable h, m;
        QVERIFY(cw::ReadHolidayMemorial(m_data, u"korean"_s, h, m).isEmpty());
        // A holiday.txt already there is read and left byte for byte as it was.
        QCOMPARE(bytes_of(m_data + u"/date/holiday.txt"_s), mine);
        QCOMPARE(h.record(1).day_name, u"발렌타인"_s);
        QCOMPARE(h.record(1).r_mon, quint16(2));
        QCOMPARE(h.record(1).r_day, quint16(14));
        QCOMPARE(h.record(1).red, quint16(0));
    }

    // Fields are split on ";": marker, month, day, name, red flag. A field counts only when its
    // ";" follows, so a last field without one reads as 0 and a line with no ";" gives an empty
    // marker; missing fields read as 0 or empty, and those past the fifth are ignored.
    void row_fields_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("mon");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("red");
        QTest::newRow("full row") << u"음;08;15;추석;1;"_s << u"음"_s << 8 << 15 << u"추석"_s << 1;
        QTest::newRow("fields after the fifth ignored")
            << u"solar;12;25;X-MAS;1;x;y;"_s << u"solar"_s << 12 << 25 << u"X-MAS"_s << 1;
        QTest::newRow("last field without its semicolon")
            << u"양;01;01;신정;1"_s << u"양"_s << 1 << 1 << u"신정"_s << 0;
        QTest::newRow("fewer fields") << u"lunar;03;"_s << u"lunar"_s << 3 << 0 << QString() << 0;
        QTest::newRow("no semicolon at all") << u"양"_s << QString() << 0 << 0 << QString() << 0;
        QTest::newRow("empty name") << u"양;05;05;;0;"_s << u"양"_s << 5 << 5 << QString() << 0;
    }
    void row_fields() {
        QFETCH(QString, line);
        const cw::HolidayTable t = table_of({line});
        QTEST(t.record(1).solar, "marker");
        QTEST(int(t.record(1).r_mon), "mon");
        QTEST(int(t.record(1).r_day), "day");
        QTEST(t.record(1).day_name, "name");
        QTEST(int(t.record(1).red), "red");
    }

    // The table stops at 1024 rows: the bad month in row 1028 lies beyond it and raises no error.
    // Days cycle through 1 to 28 so every other row is valid.
    void table_holds_1024_rows() {
        QStringList lines;
        for (int i = 1; i <= 1030; ++i)
            lines << u"양;01;%1;row %2;0;"_s.arg(i % 28 + 1).arg(i);
        lines[1027] = u"양;xx;01;bad;0;"_s; // beyond the table: never read
        cw::HolidayTable t;
        QVERIFY(cw::parse_holiday_rows(lines, u"rows.txt"_s, t).isEmpty());
        QCOMPARE(t.rows.size(), std::size_t(1024));
        QCOMPARE(t.record(1024).day_name, u"row 1024"_s);
    }

    // A row whose month, day or flag is not a whole number stops the read; the error names the
    // file, the line counted from 1 and the field's text, empty for an empty day.
    void bad_rows_stop_the_read_data() {
        QTest::addColumn<QString>("bad_line");
        QTest::addColumn<QString>("field");
        QTest::newRow("month not a number") << u"양;xx;01;a;1;"_s << u"xx"_s;
        QTest::newRow("empty day") << u"음;01;;a;1;"_s << QString();
        QTest::newRow("flag not a number") << u"양;01;02;a;yes;"_s << u"yes"_s;
        QTest::newRow("month with a letter") << u"양;1a;02;a;1;"_s << u"1a"_s;
    }
    void bad_rows_stop_the_read() {
        QFETCH(QString, bad_line);
        QFETCH(QString, field);
        put(m_data + u"/date/holiday.txt"_s, crlf({u"양;03;01;삼일절;1;"_s, bad_line, u"양;12;25;성탄절;1;"_s}));
        put(m_data + u"/date/memorial.txt"_s, crlf({u"양;12;25;생일;0;"_s}));
        cw::HolidayTable h, m;
        const QList<cw::DiaryReadError> errors = cw::ReadHolidayMemorial(m_data, u"korean"_s, h, m);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0].file, m_data + u"/date/holiday.txt"_s);
        QCOMPARE(errors[0].line, 2);
        QCOMPARE(errors[0].field, field);
        QVERIFY(errors[0].message().contains(u"holiday.txt, line 2"_s));
        // The row before stays, the rows from the bad one on are not in the table.
        QVERIFY(holiday(h, 3, 1, 2021, 1, 18).holiday);
        QVERIFY(!holiday(h, 12, 25, 2021, 11, 21).holiday);
        // The other file is read all the same.
        QCOMPARE(m.record(1).day_name, u"생일"_s);
    }

    // Rows 1 and 2 of memorial.txt stay in the table and the day "x" in row 3 stops the read, its
    // error pointing at memorial.txt.
    void bad_memorial_row_names_its_file() {
        put(m_data + u"/date/memorial.txt"_s, crlf({u"양;01;01;a;1;"_s, u"양;01;01;b;1;"_s, u"음;08;x;c;0;"_s}));
        cw::HolidayTable h, m;
        const QList<cw::DiaryReadError> errors = cw::ReadHolidayMemorial(m_data, u"english"_s, h, m);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].file.endsWith(u"/date/memorial.txt"_s));
        QCOMPARE(errors[0].line, 3);
        QCOMPARE(m.record(2).day_name, u"b"_s);
        QVERIFY(m.record(3).solar.isEmpty());
    }

    void holiday_lookup_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("day"); // solar month, day; lunar year, month, day
        QTest::addColumn<QString>("name");   // empty: no match
        QTest::addColumn<int>("red");
        const QStringList defaults = cw::default_holiday_lines(u"korean"_s);
        QTest::newRow("solar row every year") << defaults << QList<int>{3, 1, 2022, 1, 29} << u"삼일절"_s << 1;
        QTest::newRow("lunar row") << defaults << QList<int>{9, 21, 2021, 8, 15} << u"추석"_s << 1;
        QTest::newRow("no match") << defaults << QList<int>{9, 23, 2021, 8, 17} << QString() << 0;
        // 2020 has a leap fourth month: solar 2020-05-30 is its eighth day, passed as month 4, and
        // the row for lunar 4/8 matches it.
        QTest::newRow("lunar row matches the leap month of its number")
            << QStringList{u"음;04;08;석가탄신일;1;"_s} << QList<int>{5, 30, 2020, 4, 8} << u"석가탄신일"_s << 1;
        // A lunar 12/31 row stands for the last day of lunar month 12: day 29 when the month has
        // 29 days, as in 2021, and day 30 when it has 30, as in 2020, where day 29 does not match.
        QTest::newRow("12/31 is the last day of a 29-day month")
            << defaults << QList<int>{1, 31, 2021, 12, 29} << u"설날연휴"_s << 1;
        QTest::newRow("12/31 is day 30 of a 30-day month")
            << defaults << QList<int>{2, 11, 2020, 12, 30} << u"설날연휴"_s << 1;
        QTest::newRow("12/31 is not day 29 of a 30-day month")
            << defaults << QList<int>{2, 10, 2020, 12, 29} << QString() << 0;
        // The lookup stops at the first matching row, so its name and flag are the ones returned.
        QTest::newRow("first match wins")
            << QStringList{u"양;05;05;a;0;"_s, u"양;05;05;b;1;"_s} << QList<int>{5, 5, 2021, 3, 24} << u"a"_s << 0;
        // An empty line ends the table, so the row after it is never looked at.
        QTest::newRow("empty line ends the table") << QStringList{u"양;01;01;a;1;"_s, QString(), u"양;05;05;b;1;"_s}
                                                   << QList<int>{5, 5, 2021, 3, 24} << QString() << 0;
        // "양력" is neither marker: that row alone is skipped and the next one matches.
        QTest::newRow("unknown marker is passed over")
            << QStringList{u"양력;05;05;a;1;"_s, u"solar;05;05;b;1;"_s} << QList<int>{5, 5, 2021, 3, 24} << u"b"_s << 1;
        // A row is matched against one date only, solar or lunar by its marker, never both.
        QTest::newRow("solar row ignores the lunar date")
            << QStringList{u"양;08;15;a;1;"_s} << QList<int>{9, 21, 2021, 8, 15} << QString() << 0;
        QTest::newRow("lunar row ignores the solar date")
            << QStringList{u"lunar;09;21;a;1;"_s} << QList<int>{9, 21, 2021, 8, 15} << QString() << 0;
    }
    void holiday_lookup() {
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, day);
        QFETCH(QString, name);
        QFETCH(int, red);
        const Lookup r = holiday(table_of(rows), day[0], day[1], day[2], day[3], day[4]);
        QCOMPARE(r.holiday, !name.isEmpty());
        if (r.holiday) {
            QCOMPARE(r.name, name);
            QCOMPARE(int(r.red), red);
        }
    }

    void memorial_lookup_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("red");
        // Every matching memorial row is appended to the list in file order.
        QTest::newRow("two rows in file order, second red")
            << QStringList{u"양;06;10;아버지 생신;0;"_s, u"음;05;01;제사;1;"_s}
            << QStringList{u"아버지 생신"_s, u"제사"_s} << 1;
        QTest::newRow("none red") << QStringList{u"음;05;01;a;0;"_s, u"양;06;10;b;0;"_s} << QStringList{u"a"_s, u"b"_s}
                                  << 0;
        // The unknown marker skips its row, "a" matches, then the empty marker ends the table
        // before "z" is reached.
        QTest::newRow("unknown marker passed over, empty marker ends")
            << QStringList{u"양력;06;10;x;1;"_s, u"양;06;10;a;0;"_s, u";06;10;y;1;"_s, u"양;06;10;z;1;"_s}
            << QStringList{u"a"_s} << 0;
    }
    void memorial_lookup() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, names);
        QFETCH(int, red);
        // 2021-06-10 is lunar 2021/5/1.
        QStringList list{u"holiday first"_s};
        bool check = false;
        quint16 flag = 9;
        const bool found =
            cw::read_memorial_info_with_lunar(2021, 6, 10, 2021, 5, 1, &check, &list, &flag, table_of(rows));
        QCOMPARE(found, !names.isEmpty());
        QCOMPARE(check, found);
        QCOMPARE(list, QStringList{u"holiday first"_s} + names);
        QCOMPARE(int(flag), red);
    }

    // A lunar 12/30 memorial falls on the month's last day: day 29 of the 29-day 2021/12, and for
    // the 30-day 2020/12 its day 30, not day 29. Each match appends a name to the same list, so it
    // ends with two.
    void memorial_last_day_rule() {
        const cw::HolidayTable t = table_of({u"음;12;30;그믐;0;"_s});
        QStringList list;
        bool check = false;
        quint16 red = 0;
        // 2021/12 has 29 days, 2020/12 has 30.
        QVERIFY(cw::read_memorial_info_with_lunar(2022, 1, 31, 2021, 12, 29, &check, &list, &red, t));
        QVERIFY(!cw::read_memorial_info_with_lunar(2021, 2, 10, 2020, 12, 29, &check, &list, &red, t));
        QVERIFY(cw::read_memorial_info_with_lunar(2021, 2, 11, 2020, 12, 30, &check, &list, &red, t));
        QCOMPARE(list.size(), 2);
    }

    // A month followed by its leap month reports the leap month's length, 2020/4 as 29; beyond the
    // table only a length of 29 or 30 is checked.
    void lunar_month_length_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("length");
        QTest::newRow("29 days") << 2021 << 12 << 29;
        QTest::newRow("30 days") << 2020 << 12 << 30;
        QTest::newRow("followed by its leap month: the leap month's length") << 2020 << 4 << 29;
        QTest::newRow("after a leap month") << 2020 << 5 << 30;
        QTest::newRow("beyond the official table") << 2100 << 3 << 0; // 0: whatever the model says
    }
    void lunar_month_length() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, length);
        const int got = cw::lunar_month_length(year, month);
        if (length != 0)
            QCOMPARE(got, length);
        QVERIFY(got == 29 || got == 30);
    }

    // Month memos live under date/<year>, the file named by year and month with no zero padding:
    // 2021 and 3 give 20213.txt.
    void month_memo_path() {
        QCOMPARE(cw::month_memo_path(u"/d"_s, 2021, 3), u"/d/date/2021/20213.txt"_s);
        QCOMPARE(cw::month_memo_path(u"/d"_s, 2021, 12), u"/d/date/2021/202112.txt"_s);
    }

    // Each of the 37 cells is one CRLF-ended line in CP949, with a CRLF inside a cell stored as
    // the bytes 2 and 1, so the file holds exactly 37 CRLFs; loading must return the texts
    // unchanged, the lone LF and CR of the last cell included.
    void month_memos_round_trip() {
        QStringList texts(37);
        texts[0] = u"a\r\nb"_s;
        texts[5] = u"회의 3시"_s;
        texts[36] = u"last\ncell\r"_s;
        QVERIFY(cw::save_month_memos(m_data, 2021, 3, texts));
        const QByteArray bytes = bytes_of(m_data + u"/date/2021/20213.txt"_s);
        QVERIFY(bytes.startsWith("a\x02\x01"
                                 "b\r\n"));
        QVERIFY(bytes.contains(cw::to_cp949(u"회의 3시"_s) + "\r\n"));
        QCOMPARE(bytes.count("\r\n"), 37);
        QCOMPARE(cw::load_month_memos(m_data, 2021, 3), texts);
    }

    // -1 writes no file. A missing file or fewer than 37 lines is padded with empty texts to 37;
    // more lines are all kept.
    void month_memos_padding_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("texts");
        QTest::newRow("missing file") << -1 << 37;
        QTest::newRow("36 lines") << 36 << 37;
        QTest::newRow("40 lines kept") << 40 << 40;
    }
    void month_memos_padding() {
        QFETCH(int, lines);
        QFETCH(int, texts);
        QStringList content;
        for (int i = 1; i <= lines; ++i)
            content << u"memo %1"_s.arg(i);
        if (lines >= 0)
            put(m_data + u"/date/2021/202112.txt"_s, crlf(content));
        const QStringList loaded = cw::load_month_memos(m_data, 2021, 12);
        QCOMPARE(loaded.size(), texts);
        QCOMPARE(loaded.mid(0, content.size()), content);
        // The last text is empty only when padding added it.
        QVERIFY(loaded.last().isEmpty() == (lines < 37));
    }

    // write_everyday does not create the date folder: without it the write fails and creates
    // nothing, and reading gives an empty list; once the folder exists the lines are written in
    // CP949 with CRLF and read back.
    void everyday_needs_the_date_folder() {
        const QStringList lines{u"오늘도 좋은 하루"_s, u"second"_s};
        QVERIFY(!cw::write_everyday(m_data, lines));
        QVERIFY(!QFileInfo::exists(m_data + u"/date"_s));
        QVERIFY(cw::read_everyday(m_data).isEmpty());
        QVERIFY(QDir().mkpath(m_data + u"/date"_s));
        QVERIFY(cw::write_everyday(m_data, lines));
        QCOMPARE(bytes_of(m_data + u"/date/everyday.txt"_s), crlf(lines));
        QCOMPARE(cw::read_everyday(m_data), lines);
    }
};

QTEST_GUILESS_MAIN(TestCalendarDiary)
#include "test_calendar_diary.moc"
