#include "history/log_entries.h"

#include "messaging/daily_log.h"
#include "messaging/message_text.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

const QByteArray kRule(62, '=');
const QByteArray kBullet = to_cp949(u"●");

// Offsets of the rule lines that open an entry: 62 "=" alone on a line, the bullet line next.
QList<qsizetype> entry_starts(const QByteArray& bytes) {
    QList<qsizetype> starts;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = bytes.indexOf(kRule, from);
        if (at < 0)
            break;
        from = at + 1;
        if (at > 0 && bytes[at - 1] != '\n' && bytes[at - 1] != '\r')
            continue;
        qsizetype next = at + kRule.size();
        if (next < bytes.size() && bytes[next] == '\r')
            ++next;
        if (next < bytes.size() && bytes[next] == '\n')
            ++next;
        if (bytes.mid(next, kBullet.size()) != kBullet)
            continue;
        starts.append(at);
        from = next;
    }
    return starts;
}

bool is_sent_heading(const QString& h) {
    return h == u"Sent" || h == u"보낸 메시지";
}
bool is_received_heading(const QString& h) {
    return h == u"Received" || h == u"받은 메시지";
}

// Names of a "label:name,name," line (the co-recipients line or the result line). What follows
// the last "," is not a name: the "and N users" summary or the failed-file note.
QStringList listed_names(const QString& line) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return {};
    QStringList parts = line.mid(colon + 1).split(u',');
    parts.removeLast();
    QStringList names;
    for (const QString& p : parts)
        if (!p.isEmpty() && !names.contains(p))
            names.append(p);
    return names;
}

QTime stamp_time(const QString& date_line) {
    static const QRegularExpression re(u"^\\(\\d\\d/\\d\\d\\([^)]*\\)(AM|PM)(\\d\\d):(\\d\\d)"_s);
    const QRegularExpressionMatch m = re.match(date_line);
    if (!m.hasMatch())
        return QTime(0, 0);
    int hour = m.captured(2).toInt() % 12;
    if (m.captured(1) == u"PM")
        hour += 12;
    const int minute = m.captured(3).toInt();
    return minute < 60 ? QTime(hour, minute) : QTime(0, 0);
}

QString attachment_name(const QString& line) {
    for (const QStringView prefix : {kAttachmentPrefix, QStringView(u"[첨부]"), QStringView(u"첨부:")})
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    return line.mid(line.indexOf(u']') + 1).trimmed();
}

LogEntry take_apart(QStringList lines, const QDate& day, qint64 offset) {
    LogEntry e;
    e.offset = offset;
    const QString heading = lines.isEmpty() ? QString() : lines.takeFirst().mid(1);
    // The writer moved lines that looked like a rule or heading one space in.
    for (QString& line : lines)
        line = unguard_log_line(line);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // A language file of its own names the headings differently: a sent entry is told by its
    // result line, which follows the message after an empty line.
    const qsizetype n = lines.size();
    const bool result_shape =
        n >= 2 && lines[n - 2].isEmpty() && lines[n - 1].startsWith(u'*') && lines[n - 1].contains(u':');
    e.sent = is_sent_heading(heading) || (!is_received_heading(heading) && result_shape);
    if (e.sent && result_shape) {
        e.result = lines.takeLast().mid(1);
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    static const QRegularExpression address_suffix(u"\\[\\d{1,3}(\\.\\d{1,3}){3}\\]$"_s);
    e.sender = lines.value(0);
    if (!e.sent)
        e.sender.remove(address_suffix);
    e.at = QDateTime(day, stamp_time(lines.value(1)));
    qsizetype body_from = qMin<qsizetype>(4, lines.size());
    if (lines.size() > 4 && is_attachment_line(lines[4])) {
        e.attachment = attachment_name(lines[4]);
        body_from = 5;
    }
    e.body = lines.mid(body_from).join(u'\n');
    if (e.sent) {
        e.people = listed_names(lines.value(2));
        for (const QString& name : listed_names(e.result))
            if (!e.people.contains(name))
                e.people.append(name);
    } else if (!e.sender.isEmpty()) {
        e.people = {e.sender};
    }
    return e;
}

} // namespace

QList<LogEntry> parse_log(const QByteArray& bytes, const QDate& day, qint64 base) {
    QList<LogEntry> entries;
    const QList<qsizetype> starts = entry_starts(bytes);
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype from = starts[i] + kRule.size();
        const qsizetype to = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
        const QStringList lines = split_lines(from_cp949(QByteArrayView(bytes).sliced(from, to - from)).trimmed());
        // The rule line's own line end is gone with trimmed(); line 0 is the bullet heading.
        entries.append(take_apart(lines, day, base + starts[i]));
    }
    return entries;
}

QDate log_file_day(const QString& file_name) {
    static const QRegularExpression re(u"^(\\d{8})\\.txt$"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(file_name);
    return m.hasMatch() ? QDate::fromString(m.captured(1), u"yyyyMMdd"_s) : QDate();
}

} // namespace cw
