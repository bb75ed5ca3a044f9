/*
 * Reads the command line into Options, and provides two checks used around parsing.
 * data_dir_argument pre-scans only for the data folder, so main can load tool texts in the right
 * language before parse_options writes any message. display_available judges from the environment
 * whether a graphical session can be reached. parse_options stops at help or version, rejects
 * unknown options and non-IPv4 bind addresses, and hands every argument from the first non-option
 * one onward to tool_args.
 */
#include "app/options.h"

#include "settings/paths.h"
#include "settings/tool_texts.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace cw {

QString data_dir_argument(const QStringList& args) {
    QString dir;
    // As parse_options reads them: the last one counts, and the tool's own arguments are not options.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // --bind is skipped together with its value, so the value is not mistaken for the first
        // tool argument; flags such as --headless just move on.
        if ((a == u"--data-dir" || a == u"--bind") && i + 1 < args.size()) {
            if (a == u"--data-dir")
                dir = args[i + 1];
            ++i;
        } else if (!a.startsWith(u'-')) {
            // The first non-option argument starts the tool's arguments, so for "send x --data-dir
            // y" the --data-dir belongs to the tool and the default folder is returned.
            break;
        }
    }
    return dir.isEmpty() ? default_data_dir() : dir;
}

bool display_available() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

ParseResult parse_options(const QStringList& args, Options* out, QString* message) {
    Options o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Once a tool argument has been seen, every later one goes to the tool unread, even if it
        // starts with a dash.
        if (!o.tool_args.isEmpty()) {
            o.tool_args.append(a);
            continue;
        }
        // Takes the next argument as the option's value and moves i past it; a last option with no
        // value is an error.
        const auto value = [&](QString* dest) {
            if (i + 1 >= args.size()) {
                *message = u"chimewick: "_s + L(ToolText::ToolNeedsValue).arg(a) + u'\n' + L(ToolText::Help);
                return false;
            }
            *dest = args[++i];
            return true;
        };
        if (a == u"--help" || a == u"-h") {
            *message = L(ToolText::Help);
            return ParseResult::Exit;
        }
        if (a == u"--version") {
            *message = u"chimewick %1\n"_s.arg(QStringLiteral(CW_VERSION));
            return ParseResult::Exit;
        }
        if (a == u"--headless") {
            o.headless = true;
        } else if (a == u"--data-dir") {
            if (!value(&o.data_dir))
                return ParseResult::Error;
        } else if (a == u"--bind") {
            if (!value(&o.bind))
                return ParseResult::Error;
            QHostAddress addr;
            if (!addr.setAddress(o.bind) || addr.protocol() != QAbstractSocket::IPv4Protocol) {
                *message = u"chimewick: "_s + L(ToolText::BindNotIpv4).arg(o.bind) + u'\n';
                return ParseResult::Error;
            }
        } else if (a.startsWith(u"-")) {
            *message = u"chimewick: "_s + L(ToolText::ToolUnknownOption).arg(a) + u'\n' + L(ToolText::Help);
            return ParseResult::Error;
        } else {
            o.tool_args.append(a);
        }
    }
    // A missing --data-dir falls back to the default. The result is copied to *out only here, so
    // *out stays untouched on Exit and Error.
    if (o.data_dir.isEmpty())
        o.data_dir = default_data_dir();
    *out = o;
    return ParseResult::Run;
}

} // namespace cw
