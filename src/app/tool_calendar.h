#pragma once

#include <QStringList>
#include <QTextStream>

namespace cw {

// `lunar YYYY-MM-DD`, `lunar FROM TO` and `solar Y M D [--leap]`. args[0] is the tool's name.
// Returns the exit status (0; 1 when the lunar month does not exist; 2 for bad arguments), or -1
// when args does not name one of these tools.
int run_calendar_tool(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace cw
