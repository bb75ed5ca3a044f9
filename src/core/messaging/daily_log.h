#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace cw {

// Entry for a received message: the message lines, line 0 carrying "[" + sender address + "]".
QByteArray received_log_entry(const QStringList& message_lines);
// Entry for a send: the text built for the last recipient, the names reached, and whether a file
// was attached. Its last line has no line end; the next entry's leading empty line ends it.
QByteArray sent_log_entry(const QString& message_text, const QStringList& reached_names, bool file_attached);

// The entry writers put one space more in front of a message line that could pass for an entry's
// rule (62 "=" at its start, after any spaces) or heading ("●Sent", "●Received" or the language's
// names for them), so that no message can open an entry of its own; every other line is written
// as it is. This takes the space off a line read back.
QString unguard_log_line(const QString& line);

// "<folder>/log/yyyymmdd.txt"
QString log_path(const QString& folder, const QDate& day);
// Appends an entry to the day's log, creating the folder and file when missing.
bool append_log(const QString& folder, const QDate& day, const QByteArray& entry);

} // namespace cw
