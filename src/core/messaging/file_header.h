#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cw {

inline constexpr qsizetype kFileHeaderMax = 4096; // a header line longer than this is refused

// The file size in thousands as the progress bar and the header count it: the low 32 bits of the
// size, divided by 1000, rounded half to even.
qint64 size_in_thousands(qint64 size);

// "SEND;" + name + ";" + size rounded to thousands + ";" CR LF, in CP949.
QByteArray file_header_line(const QString& name, qint64 size);

struct FileHeader {
    QString command; // text before the first ";"
    QString name;    // before the second
    qint64 size = 0; // before the third
    bool size_valid = false;
};

enum class HeaderParse { Incomplete, Complete, Bad };

// Looks for the header line at the start of buf (ended by LF, an optional CR before it).
// Complete: *header filled and *consumed set to the bytes of the line with its end.
// Bad: no line end within kFileHeaderMax bytes.
HeaderParse parse_file_header(QByteArrayView buf, FileHeader* header, qsizetype* consumed);

enum class NameCheck {
    Ok,
    Suspicious, // carries a path or a character Windows forbids in names
    Refused,    // empty, "." or "..", control characters, or longer than 255 bytes
};
NameCheck check_incoming_name(const QString& name);

// "name (n).ext" for the n-th older file kept aside; the extension is what follows the last ".".
QString aside_name(const QString& name, int n);

// A transfer that ended with `received` bytes delivered what a header announcing `announced`
// (rounded to thousands) promised.
bool transfer_complete(qint64 received, qint64 announced);

} // namespace cw
