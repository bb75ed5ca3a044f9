#include "messaging/arrival_notice.h"

#include "messaging/message_text.h"
#include "text/text_file.h"

using namespace Qt::StringLiterals;

namespace cw {

ArrivalNotice read_arrival_notice(const QString& path) {
    const auto lines = read_lines(path);
    bool ok = false;
    const int v = lines ? line_at(*lines, 0).trimmed().toInt(&ok) : 0;
    if (!ok || v < 0 || v > 2)
        return ArrivalNotice::PopupAndNotification;
    return ArrivalNotice(v);
}

bool write_arrival_notice(const QString& path, ArrivalNotice mode) {
    return write_lines(path, {QString::number(int(mode))});
}

bool arrival_pops_up(ArrivalNotice mode) {
    return mode != ArrivalNotice::NotificationOnly;
}

bool arrival_notifies(ArrivalNotice mode, bool window_in_front) {
    return mode != ArrivalNotice::PopupOnly && !window_in_front;
}

ArrivalNoticeText arrival_notice_text(const QStringList& lines) {
    ArrivalNoticeText t;
    t.summary = lines.value(0).trimmed();
    qsizetype body = 4;
    QString attachment;
    if (is_attachment_line(lines.value(4))) {
        attachment = lines.value(4).trimmed();
        body = 5;
    }
    for (qsizetype i = body; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty()) {
            t.body = lines[i].trimmed();
            return t;
        }
    }
    t.body = attachment;
    return t;
}

} // namespace cw
