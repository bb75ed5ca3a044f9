#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace cw {

// True when line 4 of an arriving message carries the marker of an absent or auto-forward reply
// (in either language), so that it must not be answered.
bool is_automatic_reply(const QStringList& lines);

// The automatic reply for the modes in force, or empty when none is due (no mode, or the message
// was itself an automatic reply). stamp_time is the receive time.
QString automatic_reply(bool absent_on, bool autoforward_on, bool was_automatic_reply, const QString& own_identity,
                        const QDateTime& stamp_time, const QString& memo);

} // namespace cw
