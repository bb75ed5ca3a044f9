#pragma once

#include "app/options.h"

#include <QTextStream>

namespace cw {

// A full copy on the network without windows. Prints "ready <address> <identity>" once it
// listens, then one line per received message ("MSG ...") and file ("FILE ..."). Runs until a
// signal or a newer copy ends it. The working folder must be the data folder.
int run_headless(const Options& options, QTextStream& out, QTextStream& err);

// The "send" and "who" tools: hand the work to the copy running on the data folder, or do it
// with a short-lived copy of their own. "mode" switches the reply modes of the running copy.
// Returns the exit status, or -1 for another tool.
int run_net_tool(const Options& options, QTextStream& out, QTextStream& err);

} // namespace cw
