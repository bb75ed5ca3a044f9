#include "calendar/month_grid.h"

#include "calendar/public_holidays.h"
#include "text/text_file.h"

using namespace Qt::StringLiterals;

namespace cw {

namespace {
bool in_sunday_column(int k) {
    return (k - 1) % 7 == 0;
}
} // namespace

void fill_day_cell(DayCell& cell, int k, int year, int month, int day, int lunar_year, int lunar_month, int lunar_day,
                   const HolidayTable& pholiday, const HolidayTable& pmemorial, const QDate& today,
                   int memo_scroll_lines, const QStringList& official_names) {
    cell.caption = QString::number(day);
    cell.name_line.clear();
    cell.memo.clear();
    cell.caption_red = in_sunday_column(k);
    cell.today = false;
    int memo_lines = 0;

    if (day != 0) {
        cell.caption += u' ';
        if (lunar_day == 1 || lunar_day == 15)
            cell.caption += u"(%1.%2)"_s.arg(lunar_month).arg(lunar_day);

        QStringList names;
        bool check = false;
        QString holiday_name;
        quint16 red = 0;
        if (read_day_info_with_lunar(year, month, day, lunar_year, lunar_month, lunar_day, &check, &holiday_name, &red,
                                     pholiday)) {
            cell.caption_red = cell.caption_red || red == 1;
            names.append(holiday_name);
        }
        // An official day off is always red; a user row with the same name is not repeated.
        for (const QString& name : official_names) {
            cell.caption_red = true;
            if (!names.contains(name))
                names.append(name);
        }
        if (read_memorial_info_with_lunar(year, month, day, lunar_year, lunar_month, lunar_day, &check, &names, &red,
                                          pmemorial))
            cell.caption_red = cell.caption_red || red == 1;
        if (!names.isEmpty())
            cell.name_line = names.first();
        if (names.size() > 1) {
            for (qsizetype i = 1; i < names.size(); ++i)
                cell.memo += names[i] + u"\r\n"_s;
            cell.memo += kMemoAsterisks + u"\r\n"_s;
            memo_lines = int(names.size());
        }
    } else {
        cell.caption.clear();
    }

    cell.today = day != 0 && today.year() == year && today.month() == month && today.day() == day;
    cell.memo_scroll = memo_lines > memo_scroll_lines;
}

MonthGrid build_month_grid(const QString& data_dir, const QString& lang_name, int year, int month, const QDate& today,
                           int memo_scroll_lines, const LunarLabelFunction& label) {
    MonthGrid grid;
    grid.year = year;
    grid.month = month;
    const int first = weekday_of(year, month, 1);
    const int days = month_length(year, month);
    for (int d = 1; d <= days; ++d)
        grid.cells[std::size_t(first + d - 2)].sol_d = d;

    HolidayTable pholiday;
    HolidayTable pmemorial;
    grid.errors = ReadHolidayMemorial(data_dir, lang_name, pholiday, pmemorial);
    const QList<PublicHoliday> official = public_holidays(year).value_or(QList<PublicHoliday>());

    // Counting lunar days forward needs the engine only where a lunar month may end.
    int ly = 0, lm = 0, ld = 0;
    const auto take_label = [&](int day) {
        const LunarLabel l = label(std::int16_t(year), std::int16_t(month), std::int16_t(day));
        ly = l.year;
        lm = l.month;
        ld = l.day;
    };
    for (int k = 1; k <= kGridCells; ++k) {
        DayCell& cell = grid.cells[std::size_t(k - 1)];
        const int day = cell.sol_d;
        if (day == 0) {
            ly = lm = ld = 0;
        } else if (ld == 0 || ++ld > 28) {
            take_label(day);
        }
        QStringList official_names;
        for (const PublicHoliday& h : official) {
            if (day != 0 && h.date.month() == month && h.date.day() == day)
                official_names.append(h.name);
        }
        fill_day_cell(cell, k, year, month, day, ly, lm, ld, pholiday, pmemorial, today, memo_scroll_lines,
                      official_names);
        cell.lunar_year = ly;
        cell.lunar_month = lm;
        cell.lunar_day = ld;
        cell.lun_d = u"%1.%2"_s.arg(lm).arg(ld);
        cell.hint = day != 0 ? cell.lun_d : QString();
    }
    return grid;
}

QString memo_preview(const QString& text) {
    if (text.size() < 100)
        return text;
    return text.left(100) + u"\r"_s + kMemoAsterisks + u"\r더보시려면 위 날짜 버튼 클릭.."_s;
}

void apply_memo_previews(MonthGrid& grid, const QStringList& memos) {
    grid.memos = memos;
    for (int k = 0; k < kGridCells && k < memos.size(); ++k)
        grid.cells[std::size_t(k)].memo += memo_preview(memos[k]);
}

MonthGrid rebuild_month(const QString& data_dir, const QString& lang_name, int year, int month, const QDate& today,
                        int memo_scroll_lines) {
    MonthGrid grid = build_month_grid(data_dir, lang_name, year, month, today, memo_scroll_lines);
    apply_memo_previews(grid, load_month_memos(data_dir, year, month));
    return grid;
}

QString memo_after_edit(const QString& memo, const QString& new_text) {
    const QStringList lines = split_lines(memo);
    for (qsizetype i = 0; i < lines.size() && i < 101; ++i) {
        if (lines[i] != kMemoAsterisks)
            continue;
        QString kept;
        for (qsizetype j = 0; j <= i; ++j)
            kept += lines[j] + u'\r';
        return kept + memo_preview(new_text);
    }
    return memo_preview(new_text);
}

} // namespace cw
