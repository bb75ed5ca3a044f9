#pragma once

// The diary's files under "date/" in the data folder: month memo files, holiday.txt, memorial.txt
// and everyday.txt, with the holiday and memorial-day lookups. Files are CP949 with CR LF.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace cw {

// One row of holiday.txt or memorial.txt: "marker;month;day;name;flag;".
struct Tholiday {
    QString solar; // "solar"/"양", "lunar"/"음"; anything else never matches; empty ends a table
    quint16 r_mon = 0;
    quint16 r_day = 0;
    QString day_name;
    quint16 red = 0; // 1: the day is shown in red
};

inline constexpr int kHolidayRows = 1024;

// Records 1..1024; line n of a file fills record n, and lines beyond the last record are ignored.
struct HolidayTable {
    std::vector<Tholiday> rows = std::vector<Tholiday>(kHolidayRows);
    const Tholiday& record(int n) const { return rows[std::size_t(n - 1)]; }
};

// A row whose month, day or flag field is not a decimal integer. Reading stops at that row: the
// rows before it are in the table, it and the ones after it are not.
struct DiaryReadError {
    QString file;  // path of the file
    int line = 0;  // 1-based
    QString field; // the text that is not a number
    // "'x' is not a valid integer value (date/holiday.txt, line 3)"
    QString message() const;
};

QString diary_dir(const QString& data_dir);
// date/<Y>/<Y><M>.txt, year and month in decimal without leading zeros (March 2021: date/2021/20213.txt).
QString month_memo_path(const QString& data_dir, int year, int month);

// The rows holiday.txt starts with when it does not exist ("korean" or any other language),
// without the empty line that follows them in the file.
QStringList default_holiday_lines(const QString& lang_name);

// Parses lines into a table (record n from line n).
[[nodiscard]] QList<DiaryReadError> parse_holiday_rows(const QStringList& lines, const QString& file,
                                                       HolidayTable& table);

// Creates date/ and, when missing, holiday.txt with the default rows for lang_name; then fills
// pholiday from holiday.txt and pmemorial from memorial.txt (empty when missing). Both tables are
// cleared first. Returns the bad rows met, at most one per file.
[[nodiscard]] QList<DiaryReadError> ReadHolidayMemorial(const QString& data_dir, const QString& lang_name,
                                                        HolidayTable& pholiday, HolidayTable& pmemorial);

// True when a holiday row matches the solar date (month and day, every year) or the lunar date
// (month and day; also the leap month of that number). The first matching row gives day_name and
// red. The scan ends at the first record with an empty marker.
bool read_day_info_with_lunar(int year, int mon, int day, int lunar_y, int lunar_m, int lunar_d, bool* check,
                              QString* day_name, quint16* red, const HolidayTable& pholiday);

// Same matching for memorial days, but every matching row's name is appended to day_name_list in
// table order, and red is 1 when any of them has the flag.
bool read_memorial_info_with_lunar(int year, int mon, int day, int lunar_y, int lunar_m, int lunar_d, bool* check,
                                   QStringList* day_name_list, quint16* red, const HolidayTable& pmemorial);

// Days of the lunar month (29 or 30): the lunar day of the day before the next month number
// starts, so a following leap month gives its own length. 0 when the next month has no date.
int lunar_month_length(int lunar_year, int lunar_month);

// The month's memo texts, one per grid cell: at least 37 (missing lines and a missing file give
// empty texts; lines after the 37th are kept). The characters 1 and 2 of the file become LF and CR.
QStringList load_month_memos(const QString& data_dir, int year, int month);
// Writes the texts as the file's lines, LF and CR stored as the characters 1 and 2; creates the
// folders. False when the file could not be written (the old one then stays).
bool save_month_memos(const QString& data_dir, int year, int month, const QStringList& texts);

// date/everyday.txt, the intro message. Reading a missing file gives no lines; writing needs the
// date folder to exist already and fails without it.
QStringList read_everyday(const QString& data_dir);
bool write_everyday(const QString& data_dir, const QStringList& lines);

} // namespace cw
