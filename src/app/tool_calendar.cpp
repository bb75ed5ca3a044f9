/*
 * Runs the calendar command-line tools. lunar converts solar dates to lunar ones, solar converts
 * the other way, today prints the today window's lines from a data folder's diary, and holidays
 * lists a year's public holidays. run_calendar_tool picks one by args[0]. Each run function checks
 * its own arguments, writes results to out and problems to err, and returns the exit status.
 * Argument errors go through usage, which returns 2.
 */
#include "app/tool_calendar.h"
#include "app/tools.h"
#include "build_paths.h"

#include "calendar/lunar_engine.h"
#include "calendar/public_holidays.h"
#include "calendar/today_info.h"
#include "clock.h"
#include "settings/config_files.h"
#include "settings/language_table.h"
#include "settings/tool_texts.h"

#include <QRegularExpression>
#include <optional>

using namespace Qt::StringLiterals;

namespace cw {

namespace {

// This returns 2, so callers can return its result as their exit status.
int usage(QTextStream& err, const QString& problem) {
    err << u"chimewick: "_s << problem << u'\n'
        << usage_lines({u"chimewick lunar YYYY-MM-DD [YYYY-MM-DD]"_s, u"chimewick solar Y M D [--leap]"_s,
                        u"chimewick today [--date YYYY-MM-DD]"_s, u"chimewick holidays YEAR"_s});
    return 2;
}

// A range of this many days or more is refused; 3660 days is a little over ten years.
constexpr int kMaxLunarRangeDays = 3660;

std::optional<Moment> parse_date(const QString& text) {
    // The form is strict: "2024-2-10" and " 2024-02-10" do not match.
    static const QRegularExpression form(u"^(\\d{4})-(\\d{2})-(\\d{2})$"_s);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int y = m.captured(1).toInt(), mo = m.captured(2).toInt(), d = m.captured(3).toInt();
    // month_length refuses days that do not exist, such as 2023-02-29.
    if (mo < 1 || mo > 12 || d < 1 || d > month_length(y, mo))
        return std::nullopt;
    return Moment{y, std::int16_t(mo), std::int16_t(d), 0, 0};
}

QString solar_text(const Moment& m) {
    return QString::asprintf("%04d-%02d-%02d", m.year, m.month, m.day);
}

QString lunar_text(const LunarDate& l) {
    // For example, the first day of a leap fourth month reads "2024/4/1 leap".
    return u"%1/%2/%3"_s.arg(l.year).arg(l.month).arg(l.day) + (l.leap ? u" leap"_s : QString());
}

int run_lunar(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2 && args.size() != 3)
        return usage(err, L(ToolText::LunarArgs));
    const auto from = parse_date(args[1]);
    // With one date, to equals from, so the checks below pass and a single line is printed.
    const auto to = args.size() == 3 ? parse_date(args[2]) : from;
    if (!from || !to)
        return usage(err, L(ToolText::NotADate).arg(!from ? args[1] : args[2]));
    // days_between(a, b) is read as a minus b here, so a negative value means TO comes before
    // FROM.
    if (days_between(*to, *from) < 0)
        return usage(err, L(ToolText::DateBefore).arg(args[2], args[1]));
    // Each day costs the engine about a millisecond: two centuries took over a minute.
    if (days_between(*to, *from) >= kMaxLunarRangeDays)
        return usage(err, L(ToolText::LunarRange).arg(kMaxLunarRangeDays));
    if (args.size() == 2) {
        out << lunar_text(solar_to_lunar(*from)) << u'\n';
        return 0;
    }
    // Both ends are included: 2024-01-30 to 2024-02-01 gives three lines, each with its solar date
    // first.
    for (Moment d = *from; days_between(d, *to) <= 0; d = add_days(d, 1))
        out << solar_text(d) << u' ' << lunar_text(solar_to_lunar(d)) << u'\n';
    return 0;
}

int run_solar(const QStringList& args, QTextStream& out, QTextStream& err) {
    // --leap is accepted only as the fifth argument.
    const bool leap = args.size() == 5 && args[4] == u"--leap";
    if (args.size() != 4 && !leap)
        return usage(err, L(ToolText::SolarArgs));
    bool ok_y = false, ok_m = false, ok_d = false;
    const int y = args[1].toInt(&ok_y), m = args[2].toInt(&ok_m), d = args[3].toInt(&ok_d);
    // The day is limited to 30, the longest a lunar month runs; whether that day exists in the
    // month is checked below.
    if (!ok_y || !ok_m || !ok_d || y < 0 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 30)
        return usage(err, L(ToolText::SolarRange));

    const auto first = lunar_to_solar(y, m, 1, leap);
    // A leap request falls back to the ordinary month in the engine; here it must be the leap month.
    const bool exists = first && (!leap || solar_to_lunar(*first) == LunarDate{y, std::int16_t(m), 1, true});
    if (!exists) {
        // A date that does not exist exits with 1 and no usage text, since the arguments were well
        // formed.
        err << u"chimewick: "_s << L(leap ? ToolText::SolarNoLeapMonth : ToolText::SolarNoMonth).arg(y).arg(m) << u'\n';
        return 1;
    }
    // The engine lets a day run into the next month; a date that does not exist is refused here.
    const auto date = lunar_to_solar(y, m, d, leap);
    if (!date || solar_to_lunar(*date) != LunarDate{y, std::int16_t(m), std::int16_t(d), leap}) {
        err << u"chimewick: "_s << L(leap ? ToolText::SolarNoLeapDay : ToolText::SolarNoDay).arg(y).arg(m).arg(d)
            << u'\n';
        return 1;
    }
    out << solar_text(*date) << u'\n';
    return 0;
}

// Control characters of the diary's texts are shown escaped, so a memo cannot forge a line or
// send terminal codes.
QString printable(const QString& line) {
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        // A tab becomes "\x09". The backslash is doubled so that such an escape in the text itself
        // cannot pass for one.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += u"\\x%1"_s.arg(c.unicode(), 2, 16, QChar(u'0'));
        else if (c == u'\\')
            out += u"\\\\"_s;
        else
            out += c;
    }
    return out;
}

int run_today(const QStringList& args, QTextStream& out, QTextStream& err, const QString& data_dir) {
    QDate date = Clock::current().date();
    // --date is accepted only as the single option.
    if (args.size() == 3 && args[1] == u"--date") {
        const auto m = parse_date(args[2]);
        if (!m)
            return usage(err, L(ToolText::NotADate).arg(args[2]));
        date = QDate(m->year, m->month, m->day);
    } else if (args.size() != 1) {
        return usage(err, L(ToolText::TodayArgs));
    }
    QString lang_name = read_config_lang_name(data_dir + u"/config.txt"_s);
    // The words go into a local table, not into the one language() returns.
    LanguageTable words;
    load_language(words, lang_name,
                  {data_dir + u"/lang"_s, QStringLiteral(CW_SHARE_DIR) + u"/lang"_s,
                   QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang"_s},
                  system_language());
    const TodayInfo info =
        today_info(data_dir, lang_name, date, QLocale::system(), words.entry(0, 71), words.entry(0, 72), false);
    // The window shows the notes of damaged rows among the day's lines; here they are errors,
    // after the day as the rows that could be read give it.
    const QStringList lines = info.lines.mid(0, info.lines.size() - info.errors.size());
    out << printable(info.heading) << u'\n';
    for (const QString& line : lines)
        out << printable(line) << u'\n';
    for (const DiaryReadError& e : info.errors)
        err << u"chimewick today: "_s << printable(e.message()) << u'\n';
    // The day is still printed when rows are damaged, but the exit status is then 1.
    return info.errors.isEmpty() ? 0 : 1;
}

int run_holidays(const QStringList& args, QTextStream& out, QTextStream& err) {
    bool ok = false;
    // ok stays false unless there is exactly one argument and it parses as a base-10 integer.
    const int year = args.size() == 2 ? args[1].toInt(&ok, 10) : 0;
    if (!ok)
        return usage(err, L(ToolText::HolidaysArgs));
    const auto days = public_holidays(year);
    // No list means the year lies outside the range the tables cover; the message gives the first
    // year, the last year and the year asked.
    if (!days) {
        err << u"chimewick: "_s
            << L(ToolText::HolidaysRange).arg(public_holidays_first_year()).arg(public_holidays_last_year()).arg(year)
            << u'\n';
        return 1;
    }
    for (const PublicHoliday& h : *days)
        out << h.date.toString(u"yyyy-MM-dd"_s) << u' ' << h.name << u'\n';
    return 0;
}

} // namespace

int run_calendar_tool(const QStringList& args, QTextStream& out, QTextStream& err, const QString& data_dir) {
    // -1 tells the caller that args names none of these tools, so another tool can be tried.
    if (args.isEmpty())
        return -1;
    if (args[0] == u"today")
        return run_today(args, out, err, data_dir);
    if (args[0] == u"lunar")
        return run_lunar(args, out, err);
    if (args[0] == u"solar")
        return run_solar(args, out, err);
    if (args[0] == u"holidays")
        return run_holidays(args, out, err);
    return -1;
}

} // namespace cw
