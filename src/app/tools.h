#pragma once

#include "app/options.h"

#include <QTextStream>

namespace cw {

// Runs the command-line tool named by options.tool_args[0]. Returns its exit status, or -1 when
// no tool has that name.
int run_tool(const Options& options, QTextStream& out, QTextStream& err);

} // namespace cw
