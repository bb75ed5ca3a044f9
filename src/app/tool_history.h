#pragma once

#include <QStringList>
#include <QTextStream>

namespace cw {

// `history [--with NAME] [--search TEXT] [--since YYYY-MM-DD] [--limit N] [--rebuild]`: the
// message history of data_dir's logs, one block per entry, newest last. The index is brought up
// to the logs first (--rebuild: built again from them). args[0] is the tool's name. Returns the
// exit status (0, also when nothing matches; 1 when the index cannot be opened; 2 for bad
// arguments), or -1 when args does not name this tool.
int run_history_tool(const QStringList& args, QTextStream& out, QTextStream& err, const QString& data_dir);

} // namespace cw
