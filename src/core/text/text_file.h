#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace cw {

// Bytes of a text file to text: a UTF-8 or UTF-16 (LE/BE) byte-order mark selects that encoding,
// anything else is CP949.
QString decode_text_bytes(const QByteArray& bytes);

// Splits at CR LF, CR or LF. A line end at the very end does not start another line.
QStringList split_lines(QStringView text);

// Every line followed by CR LF, the last one too.
QString join_lines_crlf(const QStringList& lines);

// The whole file as lines; nullopt when it is missing or cannot be read.
std::optional<QStringList> read_lines(const QString& path);

// Line n (0-based) of a file read with read_lines, or empty when there is none.
QString line_at(const QStringList& lines, qsizetype n);

// Replaces the file as a whole (CP949, CR LF after every line). The old file stays when the write fails.
bool write_lines(const QString& path, const QStringList& lines);
// Replaces the file as a whole with these bytes; the old file stays when the write fails.
bool write_bytes_atomic(const QString& path, const QByteArray& bytes);
// Appends and flushes before returning; creates the file when missing. All or nothing: after a
// short write (full disk, file size limit) the file is cut back to its old length.
bool append_bytes(const QString& path, const QByteArray& bytes);

// Removes the file unless another process holds a lock on it (a write still under way).
bool remove_if_unlocked(const QString& path);
// Removes what write_bytes_atomic left in the folder when a process was killed while writing
// (".name.XXXXXX" beside an existing "name"). Returns how many went.
int remove_stale_temporaries(const QString& folder);

} // namespace cw
