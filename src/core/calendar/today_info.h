#pragma once

// What the today window shows for a date: the heading with the lunar date, the day's holiday names
// (its holiday.txt row, then the official list) and memorial names, its memo, or the intro message
// when there is nothing for the day.

#include "calendar/diary_files.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace cw {

struct TodayInfo {
    QString heading;              // "3/15 (Mon) (Lunar2/3)"
    QStringList lines;            // names, the asterisk line, the memo; or the intro message
    bool no_day_info = false;     // nothing for the day: lines hold the intro message
    QList<DiaryReadError> errors; // bad rows of holiday.txt / memorial.txt; the rest was still used
};

// "3/15 (Mon) (Lunar2/3)": month and day with the locale's date separator and short weekday name,
// then lunar_word with the lunar month and day.
QString today_heading(const QDate& date, int lunar_month, int lunar_day, const QString& lunar_word,
                      const QLocale& locale);

// Reads the diary of data_dir for date. With create_missing, date/ and holiday.txt (default rows for
// lang_name) are created when missing, as the window does; without it nothing is written and the
// default rows are used in memory. The words are language-table entries [0][71] and [0][72].
TodayInfo today_info(const QString& data_dir, const QString& lang_name, const QDate& date, const QLocale& locale,
                     const QString& lunar_word, const QString& no_info_word, bool create_missing = true);

} // namespace cw
