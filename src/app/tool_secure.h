#pragma once

#include <QStringList>
#include <QTextStream>

namespace cw {

// "fingerprint" and "trust NAME CODE". Returns the exit status, or -1 when args name neither.
int run_secure_tool(const QStringList& args, QTextStream& out, QTextStream& err, const QString& data_dir);

} // namespace cw
