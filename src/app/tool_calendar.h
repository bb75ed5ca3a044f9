#pragma once

#include <QStringList>
#include <QTextStream>

namespace cw {

// `lunar YYYY-MM-DD`, `lunar FROM TO`, `solar Y M D [--leap]`, `today [--date YYYY-MM-DD]`
// (what the today window shows, from the diary of data_dir; nothing is written) and `holidays YEAR`
// (the official holidays). args[0] is the tool's name. Returns the exit status (0; 1 when the lunar
// date does not exist or the year is outside the holidays' range; 2 for bad arguments), or -1 when
// args does not name one of these tools.
int run_calendar_tool(const QStringList& args, QTextStream& out, QTextStream& err, const QString& data_dir = {});

} // namespace cw
