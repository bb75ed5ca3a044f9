#pragma once

#include "app/options.h"

#include <QTextStream>

namespace cw {

// Runs the command-line tool named by options.tool_args[0]. Returns its exit status, or -1 when
// no tool has that name.
int run_tool(const Options& options, QTextStream& out, QTextStream& err);

// "usage: FORM" in the program's language, with each further form on a line of its own below the
// first, for a tool's wrong arguments. Ends with a line break.
QString usage_lines(const QStringList& forms);

} // namespace cw
