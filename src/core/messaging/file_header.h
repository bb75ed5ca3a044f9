#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cw {

inline constexpr qsizetype kFileHeaderMax = 4096; // a header line longer than this is refused

// The file size in thousands as the progress bar and the header count it: the low 32 bits of the
// size, divided by 1000, rounded half to even.
qint64 size_in_thousands(qint64 size);

// "SEND;" + name + ";" + size rounded to thousands + ";" + exact size + CR LF, in CP949. Other
// copies ignore what follows the last ";"; ours take it as the exact size.
QByteArray file_header_line(const QString& name, qint64 size);

// The name a file travels under: each character CP949 cannot express becomes "_" (a "?" would be
// refused by every receiver as a path character).
QString wire_file_name(const QString& name);

struct FileHeader {
    QString command;         // text before the first ";"
    QString name;            // before the second
    qint64 size = 0;         // before the third
    bool size_valid = false; // the size is a number from 0 to the 64-bit maximum
    qint64 exact_size = -1;  // after the third, when a copy of ours sent it; -1 otherwise
};

enum class HeaderParse { Incomplete, Complete, Bad };

// Looks for the header line at the start of buf (ended by LF, an optional CR before it).
// Complete: *header filled and *consumed set to the bytes of the line with its end.
// Bad: no line end within kFileHeaderMax bytes.
HeaderParse parse_file_header(QByteArrayView buf, FileHeader* header, qsizetype* consumed);

enum class FileAnswer { Pending, Ok, No };
// Takes the receiver's answer lines from the start of `pending` (what has come so far): "OK" or
// "NO" (CR before the LF optional) decides; other lines are skipped. Keeps at most kFileHeaderMax
// bytes: of an unfinished line while undecided, nothing once decided.
FileAnswer take_file_answer(QByteArray& pending);

enum class NameCheck {
    Ok,
    Suspicious, // carries a path or a character Windows forbids in names
    Refused,    // empty, "." or "..", control characters, or longer than 255 bytes
};
NameCheck check_incoming_name(const QString& name);

// "name (n).ext" for the n-th older file kept aside; the extension is what follows the last ".".
QString aside_name(const QString& name, int n);

// A transfer that ended with `received` bytes delivered what the header promised: the exact size
// when given, else at least the announced (rounded) size less 500 bytes.
bool transfer_complete(qint64 received, const FileHeader& header);
// The most a sender may deliver under this header: the exact size, or the announced size plus 1000.
qint64 transfer_limit(const FileHeader& header);

} // namespace cw
