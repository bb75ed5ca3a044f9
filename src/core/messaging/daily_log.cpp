/*
 * Builds the CP949 byte entries of the daily log and appends them to the day's file under
 * "<folder>/log". Each entry opens with a heading: a blank line, a rule of 62 "=", then "●" and
 * the language's name for Received or Sent. Message text first passes through guarded(), so that
 * none of its lines reads as such a heading, and unguard_log_line undoes this for a line read
 * back.
 */
#include "messaging/daily_log.h"

#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"
#include "text/timestamp.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// The leading CR LF also ends the previous entry's last line, which a sent entry leaves open.
QString heading(Text entry) {
    return u"\r\n"_s + QString(62, u'=') + u"\r\n"_s + u'●' + L(entry) + u"\r\n"_s;
}

// Leading spaces are skipped, so a line that is already guarded still matches and gets one space
// more; unguarding takes off only one. Example: " ●Sent" is written "  ●Sent" and read back as "
// ●Sent".
bool looks_like_entry_line(QStringView line) {
    while (line.startsWith(u' '))
        line = line.sliced(1);
    if (line.startsWith(QString(62, u'=')))
        return true;
    if (!line.startsWith(u'●'))
        return false;
    const QStringView name = line.sliced(1);
    // Fixed English and Korean names are matched as well as the current language's.
    return name == u"Sent" || name == u"Received" || name == u"보낸 메시지" || name == u"받은 메시지" ||
           name == L(Text::Received) || name == L(Text::Sent);
}

// Lines are told apart at every CR and LF, as the reader does: a lone one inside a line counts.
QString guarded(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    // The "<=" also takes the empty piece after a final line end. Each CR or LF is copied back as
    // it was, so only the added spaces change the text. Example: "a\r\nb" gives the lines "a", ""
    // and "b".
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = QStringView(text).sliced(start, end - start);
        if (looks_like_entry_line(line))
            out += u' ';
        out += line;
        if (end < text.size())
            out += text[end];
        start = end + 1;
    }
    return out;
}

} // namespace

QString unguard_log_line(const QString& line) {
    // The space comes off only when the rest still looks like a rule or heading, so an ordinary
    // indented line keeps its blank.
    return line.startsWith(u' ') && looks_like_entry_line(line) ? line.sliced(1) : line;
}

QByteArray received_log_entry(const QStringList& message_lines) {
    return to_cp949(heading(Text::Received) + guarded(join_lines_crlf(message_lines)) + u"\r\n"_s);
}

QByteArray sent_log_entry(const QString& message_text, const QStringList& reached_names, bool file_attached) {
    QString s = heading(Text::Sent) + guarded(join_lines_crlf(split_lines(message_text))) + u"\r\n"_s;
    // The result line lists each reached name followed by ","; when nobody was reached and a file
    // was attached, a file failure note follows. No line end closes it.
    s += u'*' + L(Text::Result) + u'-' + L(Text::SendingSuccess) + u':';
    for (const QString& name : reached_names)
        s += name + u',';
    if (reached_names.isEmpty() && file_attached)
        s += u". [FILE "_s + L(Text::SendingFailed) + u']';
    return to_cp949(s);
}

QString log_path(const QString& folder, const QDate& day) {
    return folder + u"/log/"_s + ymd(day) + u".txt"_s;
}

bool append_log(const QString& folder, const QDate& day, const QByteArray& entry) {
    // The mkpath result is not checked: the returned value is that of append_bytes alone.
    QDir(folder).mkpath(u"log"_s);
    return append_bytes(log_path(folder, day), entry);
}

} // namespace cw
