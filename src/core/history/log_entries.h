#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace cw {

// One entry of a daily log, taken apart for the history index.
struct LogEntry {
    QDateTime at;       // the log's day with the time of the date line (midnight when it has none)
    bool sent = false;  // a sent entry; otherwise a received one
    QString sender;     // sender identity, without the "[address]" the log adds
    QStringList people; // who the conversation is with: the sender, or every recipient of a send
    QString attachment; // the attached file's name, or empty
    QString body;       // the message body, lines joined with LF
    QString result;     // a sent entry's result line, without the leading "*"
    qint64 offset = 0;  // where the entry starts in its file
};

// The entries of a log's bytes (CP949, CR LF or LF). base is the offset of bytes[0] in the file;
// bytes must begin at an entry boundary. Text before the first entry is skipped.
QList<LogEntry> parse_log(const QByteArray& bytes, const QDate& day, qint64 base = 0);

// The day a log file's name stands for ("20240315.txt"), or an invalid date.
QDate log_file_day(const QString& file_name);

} // namespace cw
