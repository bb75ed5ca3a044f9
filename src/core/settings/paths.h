#pragma once

#include <QString>
#include <QStringList>

namespace cw {

// $XDG_DATA_HOME/chimewick (usually ~/.local/share/chimewick).
QString default_data_dir();

// Creates the folder when missing and makes it the working folder, so relative names of the
// program's files resolve inside it. Returns false with a reason when that is not possible.
bool enter_data_dir(const QString& dir, QString* error);

// The folders that stand for the program's folder when looking for a shipped file, in order: the
// data folder (the working folder), the installed share folder, the source tree's data/.
QStringList shipped_bases();

// A file that ships with the program: the data folder's own copy first, then the installed one.
// Empty when neither exists or when the name would leave its folder.
QString shipped_file(const QString& relative_path);

// folder + "/" + name, or empty when the name (read from a file or the network) could leave the
// folder: empty, absolute, containing a separator, or "." / "..".
QString child_path(const QString& folder, const QString& name);

// Same as child_path for a path of several components below the folder ("lang/korean.txt").
bool is_safe_relative(const QString& relative_path);

} // namespace cw
