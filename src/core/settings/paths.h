#pragma once

#include <QString>
#include <QStringList>

namespace cw {

// $XDG_DATA_HOME/chimewick (usually ~/.local/share/chimewick).
QString default_data_dir();

// Creates the folder when missing (the owner's only) and makes it the working folder, so relative
// names of the program's files resolve inside it. Returns false with a reason when that is not
// possible. From here on the process creates files and folders for its owner only (umask 077):
// the messages, logs, history and received files are private. A folder others could read is
// tightened and *notice says so (once: the next start finds nothing to tighten).
bool enter_data_dir(const QString& dir, QString* error, QString* notice = nullptr);

// Takes the group's and others' rights off the folder and everything in it (links are left as they
// are, and not followed). Returns how many entries changed, -1 when the folder cannot be read.
// The home folder and the folders above it are left alone: a data folder is a folder of its own.
int make_private(const QString& dir);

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
