/*
 * Runs the history command-line tool. It reads its options into a query and a limit, opens the
 * history store of the data folder, and brings it up to date with sync, or with a full rebuild
 * when --rebuild is given. It then prints the matching items as blocks separated by blank lines.
 * Every text that comes from people passes through escape_controls before it is printed. Bad
 * options exit with 2; a missing folder or a store that cannot be opened or updated exits with 1.
 */
#include "app/tool_history.h"
#include "app/tools.h"

#include "history/history_store.h"
#include "settings/text_names.h"
#include "settings/tool_texts.h"
#include "text/printable.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// What peers wrote is printed escaped, as the headless copy's lines are: no terminal control
// sequence reaches the screen. A body keeps its lines.
QString body_lines(const QString& body) {
    // The body is split first, so its line breaks survive while the rest of each line is escaped.
    QStringList lines = body.split(u'\n');
    for (QString& line : lines)
        line = escape_controls(line);
    return lines.join(u'\n');
}

void print(QTextStream& out, const HistoryItem& item) {
    // A sent item names its recipients and a received one its sender.
    const QString who = item.sent ? u"to "_s + item.people.join(u", "_s) : u"from "_s + item.sender;
    out << item.at.toString(u"yyyy-MM-dd hh:mm"_s) << (item.sent ? u"  sent "_s : u"  received "_s)
        << escape_controls(who) << u'\n';
    if (!item.attachment.isEmpty())
        out << u"[FILE] "_s << escape_controls(item.attachment) << u'\n';
    if (!item.body.isEmpty())
        out << body_lines(item.body) << u'\n';
    // Only sent items have a result line.
    if (item.sent && !item.result.isEmpty())
        out << u'*' << escape_controls(item.result) << u'\n';
    out << u'\n';
}

} // namespace

int run_history_tool(const QStringList& args, QTextStream& out, QTextStream& err, const QString& data_dir) {
    // -1 means args is not a history request, so another tool can be tried.
    if (args.value(0) != u"history")
        return -1;
    HistoryQuery query;
    int limit = -1;
    bool rebuild = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option that needs a value but comes last falls through to the usage text.
        const bool has_value = i + 1 < args.size();
        if (a == u"--rebuild") {
            rebuild = true;
        } else if (a == u"--with" && has_value) {
            query.with = args[++i];
        } else if (a == u"--search" && has_value) {
            query.search = args[++i];
        } else if (a == u"--since" && has_value) {
            // A date that does not parse exits with 2.
            query.since = QDate::fromString(args[++i], u"yyyy-MM-dd"_s);
            if (!query.since.isValid()) {
                err << u"chimewick history: "_s << L(ToolText::HistorySince).arg(args[i]) << u'\n';
                return 2;
            }
        } else if (a == u"--limit" && has_value) {
            bool ok = false;
            limit = args[++i].toInt(&ok);
            // 0 is an accepted limit; negative and non-numeric values exit with 2.
            if (!ok || limit < 0) {
                err << u"chimewick history: "_s << L(ToolText::HistoryLimit).arg(args[i]) << u'\n';
                return 2;
            }
        } else {
            err << usage_lines(
                {u"chimewick history [--with NAME] [--search TEXT] [--since YYYY-MM-DD] [--limit N] [--rebuild]"_s});
            return 2;
        }
    }
    if (!QDir(data_dir).exists()) {
        err << u"chimewick history: "_s << L(ToolText::ToolNoDataFolder).arg(data_dir) << u'\n';
        return 1;
    }
    HistoryStore store(data_dir);
    if (!store.open()) {
        err << u"chimewick history: "_s << L(Text::CannotOpen).arg(store.path()) << u'\n';
        return 1;
    }
    // A negative count from sync or rebuild means the store could not be updated.
    if ((rebuild ? store.rebuild() : store.sync()) < 0) {
        err << u"chimewick history: "_s << L(ToolText::HistoryNotUpdated).arg(store.path()) << u'\n';
        return 1;
    }
    // A limit selects latest(query, limit); without one, find is given 0 and -1.
    const QList<HistoryItem> items = limit >= 0 ? store.latest(query, limit) : store.find(query, 0, -1);
    for (const HistoryItem& item : items)
        print(out, item);
    return 0;
}

} // namespace cw
