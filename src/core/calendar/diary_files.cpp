/*
 * Keeps the diary's memo, intro, holiday and memorial files and answers whether a date is a
 * holiday or a memorial day. ReadHolidayMemorial loads both tables through parse_holiday_rows,
 * seeding holiday.txt with language defaults when it is missing. The lookups then walk a loaded
 * table, matching solar rows by month and day and lunar rows through lunar_month_length.
 */
#include "calendar/diary_files.h"

#include "calendar/lunar_engine.h"
#include "settings/tool_texts.h"
#include "text/text_file.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cw {

QString DiaryReadError::message() const {
    return L(ToolText::DiaryBadValue).arg(field, file, QString::number(line));
}

QString diary_dir(const QString& data_dir) {
    return data_dir + u"/date"_s;
}

QString month_memo_path(const QString& data_dir, int year, int month) {
    const QString y = QString::number(year);
    return diary_dir(data_dir) + u'/' + y + u'/' + y + QString::number(month) + u".txt"_s;
}

QStringList default_holiday_lines(const QString& lang_name) {
    if (lang_name == u"korean")
        return {u"양;01;01;신정;1;"_s,   u"음;01;01;설날;1;"_s,       u"음;01;02;설날연휴;1;"_s,
                u"양;03;01;삼일절;1;"_s, u"음;04;08;석가탄신일;1;"_s, u"양;05;05;어린이날;1;"_s,
                u"양;06;06;현충일;1;"_s, u"양;07;17;제헌절;1;"_s,     u"음;08;14;추석연휴;1;"_s,
                u"음;08;15;추석;1;"_s,   u"양;08;15;광복절;1;"_s,     u"음;08;16;추석연휴;1;"_s,
                u"양;10;03;개천절;1;"_s, u"양;12;25;성탄절;1;"_s,     u"음;12;31;설날연휴;1;"_s};
    return {u"solar;01;01;NewYear;1;"_s, u"solar;12;25;X-MAS;1;"_s};
}

QList<DiaryReadError> parse_holiday_rows(const QStringList& lines, const QString& file, HolidayTable& table) {
    // Lines past the 1024th are ignored, and records with no line keep whatever the table already
    // held.
    const qsizetype count = std::min<qsizetype>(lines.size(), kHolidayRows);
    for (qsizetype n = 0; n < count; ++n) {
        // Every field ends with ";"; text after the last one is not a field.
        const QString& line = lines[n];
        QStringList fields;
        qsizetype start = 0;
        // For example, "solar;01;01;NewYear;1;extra" gives five fields and drops "extra". A line
        // with no ';' gives no fields and an empty row, which ends every later lookup scan.
        for (qsizetype semi; (semi = line.indexOf(u';', start)) >= 0; start = semi + 1)
            fields.append(line.sliced(start, semi - start));

        Tholiday row;
        for (qsizetype f = 0; f < fields.size() && f < 5; ++f) {
            if (f == 0) {
                row.solar = fields[f];
            } else if (f == 3) {
                row.day_name = fields[f];
            } else {
                bool ok = false;
                const int v = fields[f].toInt(&ok, 10);
                if (!ok)
                    return {DiaryReadError{file, int(n + 1), fields[f]}};
                (f == 1 ? row.r_mon : f == 2 ? row.r_day : row.red) = quint16(v);
            }
        }
        table.rows[std::size_t(n)] = row;
    }
    return {};
}

namespace {
QList<DiaryReadError> read_rows_file(const QString& path, HolidayTable& table) {
    const auto lines = read_lines(path);
    // When read_lines gives nothing, the table is left as it is and no error is reported.
    if (!lines)
        return {};
    return parse_holiday_rows(*lines, path, table);
}
} // namespace

QList<DiaryReadError> ReadHolidayMemorial(const QString& data_dir, const QString& lang_name, HolidayTable& pholiday,
                                          HolidayTable& pmemorial) {
    pholiday = HolidayTable();
    pmemorial = HolidayTable();
    const QString dir = diary_dir(data_dir);
    QDir().mkpath(dir);
    const QString holiday = dir + u"/holiday.txt"_s;
    if (!QFileInfo::exists(holiday))
        write_lines(holiday, default_holiday_lines(lang_name) << QString());
    QList<DiaryReadError> errors = read_rows_file(holiday, pholiday);
    errors += read_rows_file(dir + u"/memorial.txt"_s, pmemorial);
    return errors;
}

namespace {
bool is_solar_marker(const QString& m) {
    return m == u"solar" || m == u"양";
}
bool is_lunar_marker(const QString& m) {
    return m == u"lunar" || m == u"음";
}

// A lunar row's day above 28 stands for that day or, in a shorter month, the month's last day.
// The length is only looked up when the lowered day could match at all.
bool lunar_row_matches(const Tholiday& row, int lunar_y, int lunar_m, int lunar_d) {
    if (row.r_mon != lunar_m)
        return false;
    int r_day = row.r_day;
    // For example, a row for lunar 12/30 in a year whose 12th month has 29 days: on lunar day 29
    // the length 29 is below 30, so r_day becomes 29 and the row matches. A length of 0 keeps the
    // row's day.
    if (r_day > 28 && lunar_d > 28) {
        const int length = lunar_month_length(lunar_y, row.r_mon);
        if (length > 0 && length < r_day)
            r_day = length;
    }
    return r_day == lunar_d;
}

bool row_matches(const Tholiday& row, int mon, int day, int lunar_y, int lunar_m, int lunar_d) {
    // A row with an unknown marker matches no date, but unlike an empty marker it does not end the
    // scan.
    if (is_solar_marker(row.solar))
        return row.r_mon == mon && row.r_day == day;
    if (is_lunar_marker(row.solar))
        return lunar_row_matches(row, lunar_y, lunar_m, lunar_d);
    return false;
}
} // namespace

bool read_day_info_with_lunar(int /*year*/, int mon, int day, int lunar_y, int lunar_m, int lunar_d, bool* check,
                              QString* day_name, quint16* red, const HolidayTable& pholiday) {
    *check = false;
    for (const Tholiday& row : pholiday.rows) {
        if (row.solar.isEmpty())
            break;
        // Only the first matching row counts; day_name and red are left untouched when no row
        // matches.
        if (row_matches(row, mon, day, lunar_y, lunar_m, lunar_d)) {
            *check = true;
            *day_name = row.day_name;
            *red = row.red;
            break;
        }
    }
    return *check;
}

bool read_memorial_info_with_lunar(int /*year*/, int mon, int day, int lunar_y, int lunar_m, int lunar_d, bool* check,
                                   QStringList* day_name_list, quint16* red, const HolidayTable& pmemorial) {
    *check = false;
    *red = 0;
    for (const Tholiday& row : pmemorial.rows) {
        if (row.solar.isEmpty())
            break;
        if (row_matches(row, mon, day, lunar_y, lunar_m, lunar_d)) {
            *check = true;
            day_name_list->append(row.day_name);
            if (row.red == 1)
                *red = 1;
        }
    }
    return *check;
}

int lunar_month_length(int lunar_year, int lunar_month) {
    // December wraps to month 1 of the next year; the lunar day of the last solar day before that
    // month begins is this month's length.
    const int next_year = lunar_month == 12 ? lunar_year + 1 : lunar_year;
    const int next_month = lunar_month == 12 ? 1 : lunar_month + 1;
    const auto first = lunar_to_solar_plain(std::int16_t(next_year), std::int16_t(next_month), 1);
    // lunar_to_solar_plain gives nothing for a date it cannot convert; the 0 returned then makes
    // lunar_row_matches keep the row's day.
    if (!first)
        return 0;
    const Moment before = add_days(Moment{first->year, first->month, first->day, 0, 0}, -1);
    return lunar_day_label(std::int16_t(before.year), before.month, before.day).day;
}

QStringList load_month_memos(const QString& data_dir, int year, int month) {
    QStringList texts = read_lines(month_memo_path(data_dir, year, month)).value_or(QStringList());
    while (texts.size() < 37)
        texts.append(QString());
    for (QString& t : texts)
        t.replace(QChar(1), QChar(u'\n')).replace(QChar(2), QChar(u'\r'));
    return texts;
}

bool save_month_memos(const QString& data_dir, int year, int month, const QStringList& texts) {
    const QString path = month_memo_path(data_dir, year, month);
    QDir().mkpath(QFileInfo(path).path());
    QStringList lines = texts;
    for (QString& t : lines)
        t.replace(QChar(u'\n'), QChar(1)).replace(QChar(u'\r'), QChar(2));
    return write_lines(path, lines);
}

QStringList read_everyday(const QString& data_dir) {
    return read_lines(diary_dir(data_dir) + u"/everyday.txt"_s).value_or(QStringList());
}

bool write_everyday(const QString& data_dir, const QStringList& lines) {
    if (!QFileInfo(diary_dir(data_dir)).isDir())
        return false;
    return write_lines(diary_dir(data_dir) + u"/everyday.txt"_s, lines);
}

} // namespace cw
