#pragma once

#include <QString>
#include <QStringList>

namespace cw {

// How an arriving message is announced besides the sound: the window popping up, a desktop
// notification, or both.
enum class ArrivalNotice {
    PopupAndNotification = 0, // the pop-up, and a notification while the window is not in front
    PopupOnly = 1,
    NotificationOnly = 2, // instead of the pop-up
};

// desktop.txt line 1 (a file of this program only; copies on Windows never read it). Missing
// file or unknown value: PopupAndNotification.
ArrivalNotice read_arrival_notice(const QString& path);
bool write_arrival_notice(const QString& path, ArrivalNotice mode);

bool arrival_pops_up(ArrivalNotice mode);
bool arrival_notifies(ArrivalNotice mode, bool window_in_front);

// What a notification shows of a stored message: the sender line as its title and the first
// line of the body (after the separator and any attachment line; the attachment line itself when
// there is no body).
struct ArrivalNoticeText {
    QString summary;
    QString body;
};
ArrivalNoticeText arrival_notice_text(const QStringList& lines);

} // namespace cw
