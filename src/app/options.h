#pragma once

#include <QString>
#include <QStringList>

namespace cw {

// What the command line asked for.
struct Options {
    QString data_dir; // the data folder (XDG default unless --data-dir)
    QString bind;     // --bind ADDR, empty for all interfaces
    bool headless = false;
    QStringList tool_args; // a command-line tool and its arguments ("lunar", "2024-02-10"), or empty
};

enum class ParseResult { Run, Exit, Error };

// True when there is a display to open windows on (or a platform plugin was chosen explicitly).
bool display_available();

// The data folder argv names with --data-dir (the default one when none), found before the options
// are parsed: the language of its settings is that of every message, the options' own included.
QString data_dir_argument(const QStringList& args);

// Parses argv. On Exit (--help, --version) or Error the text to print is in message.
ParseResult parse_options(const QStringList& args, Options* out, QString* message);

} // namespace cw
