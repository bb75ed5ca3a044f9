#include "messaging/daily_log.h"

#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"
#include "text/timestamp.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

QString heading(int entry) {
    return u"\r\n"_s + QString(62, u'=') + u"\r\n"_s + u'●' + L(0, entry) + u"\r\n"_s;
}

} // namespace

QByteArray received_log_entry(const QStringList& message_lines) {
    return to_cp949(heading(6) + join_lines_crlf(message_lines) + u"\r\n"_s);
}

QByteArray sent_log_entry(const QString& message_text, const QStringList& reached_names, bool file_attached) {
    QString s = heading(58) + join_lines_crlf(split_lines(message_text)) + u"\r\n"_s;
    s += u'*' + L(0, 59) + u'-' + L(0, 57) + u':';
    for (const QString& name : reached_names)
        s += name + u',';
    if (reached_names.isEmpty() && file_attached)
        s += u". [FILE "_s + L(0, 56) + u']';
    return to_cp949(s);
}

QString log_path(const QString& folder, const QDate& day) {
    return folder + u"/log/"_s + ymd(day) + u".txt"_s;
}

bool append_log(const QString& folder, const QDate& day, const QByteArray& entry) {
    QDir(folder).mkpath(u"log"_s);
    return append_bytes(log_path(folder, day), entry);
}

} // namespace cw
