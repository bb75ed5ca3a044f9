#pragma once

#include <QString>
#include <QStringList>

namespace cw {

// Starting with the desktop session: the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/chimewick.desktop (usually ~/.config/autostart/chimewick.desktop).
QString autostart_path();

// The command the entry starts: the program, and the data folder when it is not the default one.
QStringList autostart_command(const QString& program, const QString& data_dir);

// Writes the entry for `command` (program first). False with a reason when it cannot be written.
bool write_autostart(const QStringList& command, QString* error);
// Removes the entry; true when none is left (also when there was none).
bool remove_autostart(QString* error);
// An entry exists and the desktop would run it (not hidden, not switched off).
bool autostart_enabled();
// The entry's Exec line runs exactly `command` (a copy on another data folder may have written it).
bool autostart_runs(const QStringList& command);

// A command as the value of a desktop entry's Exec key: arguments quoted and escaped as desktop
// launchers expect, so no file name can add an argument or a field code.
QString desktop_exec_value(const QStringList& command);

} // namespace cw
