/*
 * Sends a tool invocation to the calendar, history and secure handlers in turn, keeping the first
 * status that is not negative. It also builds the translated usage text that handlers print for
 * bad arguments.
 */
#include "app/tools.h"

#include "app/tool_calendar.h"
#include "app/tool_history.h"
#include "app/tool_secure.h"
#include "settings/tool_texts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace cw {

int run_tool(const Options& options, QTextStream& out, QTextStream& err) {
    if (options.tool_args.isEmpty())
        return -1;
    // Each handler returns -1 for a name it does not own, so the order only decides which handler
    // wins if two claim the same name.
    if (const int status = run_calendar_tool(options.tool_args, out, err, options.data_dir); status >= 0)
        return status;
    if (const int status = run_history_tool(options.tool_args, out, err, options.data_dir); status >= 0)
        return status;
    if (const int status = run_secure_tool(options.tool_args, out, err, options.data_dir); status >= 0)
        return status;
    // No handler claimed the name, so it is reported as unknown and exits 2, the same status as
    // bad arguments.
    err << u"chimewick: "_s << L(ToolText::ToolUnknown).arg(options.tool_args.first()) << u'\n';
    return 2;
}

namespace {

// Columns a terminal gives the text: Hangul and other East Asian wide characters take two.
qsizetype columns(QStringView text) {
    qsizetype n = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFF60);
        n += wide ? 2 : 1;
    }
    return n;
}

} // namespace

QString usage_lines(const QStringList& forms) {
    const QString first = L(ToolText::ToolUsage);
    const qsizetype at = first.indexOf(u"%1");
    // The further forms are indented by the terminal width of the text before %1 in the template,
    // so they line up under the first form: "usage: %1" gives 7 blanks. With no %1, at is -1 and
    // the indent is empty.
    const QString indent(columns(QStringView(first).left(std::max<qsizetype>(at, 0))), u' ');
    QString text = first.arg(forms.value(0)) + u'\n';
    for (qsizetype i = 1; i < forms.size(); ++i)
        text += indent + forms[i] + u'\n';
    return text;
}

} // namespace cw
