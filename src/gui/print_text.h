#pragma once

#include <QStringList>

class QPrinter;

namespace cw {

// Prints lines of text in a 10-point font: one line per line height h, starting 2h from the top
// and left edges, a new page once 4h from the bottom. Tabs print as blanks. Returns the page count.
int print_lines(QPrinter& printer, const QStringList& lines);

} // namespace cw
