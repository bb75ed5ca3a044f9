#pragma once

// What the month calendar window shows, as data: 37 day cells (six rows of seven, Sunday first;
// the sixth row has two), each with its solar day, running lunar date, caption, names and memo.
// The window only draws it.

#include "calendar/diary_files.h"
#include "calendar/lunar_engine.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace cw {

inline constexpr int kGridCells = 37;
inline constexpr QLatin1StringView kMemoAsterisks("**************");

struct DayCell {
    int sol_d = 0; // solar day, 0 for an empty cell
    int lunar_year = 0;
    int lunar_month = 0;
    int lunar_day = 0;
    QString lun_d;            // "month.day" of the lunar date, "0.0" for an empty cell
    QString caption;          // "12 (1.1)", "13 " ...; empty for an empty cell
    bool caption_red = false; // Sunday column, or a holiday or memorial day with the flag
    QString hint;             // the button's hint: lun_d, or empty for an empty cell
    QString name_line;        // the holiday row's name, else the official holiday's, else the first memorial day's
    QString memo;             // the other names (lines ended by CR LF) and the asterisk line, then the preview
    bool today = false;       // the name line's background turns blue
    bool memo_scroll = false; // decided by the names alone, before the preview is added
};

struct MonthGrid {
    int year = 0;
    int month = 0;
    std::array<DayCell, kGridCells> cells; // cell k at index k - 1
    QStringList memos;                     // the month memo texts, text k - 1 for cell k (at least 37)
    QList<DiaryReadError> errors;          // bad rows of holiday.txt / memorial.txt; the grid is built without them
};

using LunarLabelFunction = std::function<LunarLabel(std::int16_t, std::int16_t, std::int16_t)>;

// Fills the cells of year/month: solar days from the weekday of the 1st, the lunar date taken from
// `label` for the first day and whenever the running lunar day would pass 28 (three or four calls a
// month), holiday and memorial names from the diary files of data_dir (holiday.txt is created for
// lang_name when missing) and the official holidays. Memos stay empty: see rebuild_month.
MonthGrid build_month_grid(const QString& data_dir, const QString& lang_name, int year, int month, const QDate& today,
                           int memo_scroll_lines = 5, const LunarLabelFunction& label = lunar_day_label);

// One cell: caption, colour, names and today mark. lunar_* are 0 for an empty cell (day 0).
// official_names (public_holiday_names) follow the holiday row's name and come before the memorial
// days; they make the caption red.
void fill_day_cell(DayCell& cell, int k, int year, int month, int day, int lunar_year, int lunar_month, int lunar_day,
                   const HolidayTable& pholiday, const HolidayTable& pmemorial, const QDate& today,
                   int memo_scroll_lines, const QStringList& official_names = {});

// The first 100 characters of a memo text, and the more-marker lines when it has 100 or more.
QString memo_preview(const QString& text);

// Loads the month's memo file into grid.memos and appends each preview to its cell's memo.
void apply_memo_previews(MonthGrid& grid, const QStringList& memos);

// build_month_grid, then load_month_memos and the previews: what the window shows for a month.
MonthGrid rebuild_month(const QString& data_dir, const QString& lang_name, int year, int month, const QDate& today,
                        int memo_scroll_lines = 5);

// A cell's memo after its text was edited: the lines up to and including the first asterisk line
// among the first 101 stay (each followed by CR) above the new preview; without one, the new
// preview alone.
QString memo_after_edit(const QString& memo, const QString& new_text);

} // namespace cw
