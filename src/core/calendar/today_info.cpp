/*
 * Builds the today view for one date. It makes a heading from the solar and lunar dates, then
 * gathers holiday names from holiday.txt and the official list, memorial names, the month memo's
 * entry for the day and any file errors. If all of these are empty, it shows everyday.txt or a
 * built-in intro text.
 */
#include "calendar/today_info.h"

#include "calendar/lunar_engine.h"
#include "calendar/month_grid.h"
#include "calendar/public_holidays.h"
#include "text/text_file.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cw {

namespace {
// The separator the locale's short date form uses between its numbers.
QString date_separator(const QLocale& locale) {
    // Takes the first '/', '.' or '-' in the short date format, or '/' when there is none.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        if (c == u'/' || c == u'.' || c == u'-')
            return QString(c);
    }
    return u"/"_s;
}
} // namespace

QString today_heading(const QDate& date, int lunar_month, int lunar_day, const QString& lunar_word,
                      const QLocale& locale) {
    // Built by concatenation: a language file's word may hold a "%".
    return QString::number(date.month()) + date_separator(locale) + QString::number(date.day()) + u" ("_s +
           locale.dayName(date.dayOfWeek(), QLocale::ShortFormat) + u") ("_s + lunar_word +
           QString::number(lunar_month) + u'/' + QString::number(lunar_day) + u')';
}

TodayInfo today_info(const QString& data_dir, const QString& lang_name, const QDate& date, const QLocale& locale,
                     const QString& lunar_word, const QString& no_info_word, bool create_missing) {
    TodayInfo info;
    const int y = date.year(), m = date.month(), d = date.day();
    const LunarLabel lunar = lunar_day_label(std::int16_t(y), std::int16_t(m), std::int16_t(d));
    info.heading = today_heading(date, lunar.month, lunar.day, lunar_word, locale);

    HolidayTable pholiday;
    HolidayTable pmemorial;
    const QString holiday_path = diary_dir(data_dir) + u"/holiday.txt"_s;
    // Without create_missing and with no holiday.txt, nothing is written: the default rows are
    // parsed in memory with their errors dropped, and memorial.txt is read only if present.
    if (create_missing || QFileInfo::exists(holiday_path)) {
        info.errors = ReadHolidayMemorial(data_dir, lang_name, pholiday, pmemorial);
    } else {
        (void)parse_holiday_rows(default_holiday_lines(lang_name), holiday_path, pholiday);
        const QString memorial_path = diary_dir(data_dir) + u"/memorial.txt"_s;
        if (const auto lines = read_lines(memorial_path))
            info.errors = parse_holiday_rows(*lines, memorial_path, pmemorial);
    }
    QStringList names;
    bool check = false;
    QString holiday_name;
    quint16 red = 0;
    // The holiday.txt name comes first; official names follow only if not already listed.
    if (read_day_info_with_lunar(y, m, d, lunar.year, lunar.month, lunar.day, &check, &holiday_name, &red, pholiday))
        names.append(holiday_name);
    for (const QString& name : public_holiday_names(date)) {
        if (!names.contains(name))
            names.append(name);
    }
    // Memorial names are appended to the same list through the pointer.
    read_memorial_info_with_lunar(y, m, d, lunar.year, lunar.month, lunar.day, &check, &names, &red, pmemorial);
    if (!names.isEmpty())
        info.lines = names << QString(kMemoAsterisks);

    // A memo file shorter than today's cell reads as an empty memo for today.
    const QStringList memos = load_month_memos(data_dir, y, m);
    // If weekday_of gives 3 for the 1st, day 10 is cell 12 and memo index 11; QStringList::value
    // gives an empty string past the end.
    const int cell = weekday_of(y, m, 1) + d - 1;
    info.lines += split_lines(memos.value(cell - 1));

    for (const DiaryReadError& e : info.errors)
        info.lines.append(e.message());

    // The fallback applies only when there is no name, memo or error line; a readable everyday.txt
    // replaces the four built-in lines.
    if (info.lines.isEmpty()) {
        info.no_day_info = true;
        const auto everyday = read_lines(diary_dir(data_dir) + u"/everyday.txt"_s);
        info.lines =
            everyday ? *everyday : QStringList{no_info_word, QString(), u"Good Luck!"_s, u"Have a nice day!"_s};
    }
    return info;
}

} // namespace cw
