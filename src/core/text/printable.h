#pragma once

#include <QString>
#include <QStringView>

namespace cw {

// Text from outside made safe for our own tool lines: tab, CR and LF as \t, \r and \n, every other
// control character (C0, DEL, C1) as \xNN, so that no peer can add lines or columns or send a
// terminal its control sequences.
QString escape_controls(QStringView text);

} // namespace cw
