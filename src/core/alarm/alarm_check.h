#pragma once

#include "alarm/alarm_entry.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>

namespace cw {

// Sound options of the alarm window.
enum AlarmLoop { kAlarmOnce = 0, kAlarmLoop = 1, kAlarmMute = 2 };

struct AlarmFire {
    int index = -1; // position in the list
    AlarmEntry entry;
};

// The per-tick alarm check. An entry fires on any tick of its minute, not only on second 00, so a
// busy or suspended machine that skips that second still rings; it then fires no more that day.
// Every entry due on a tick fires on it, in list order, so two alarms of one minute are shown
// together and neither replaces the other.
class AlarmCheck {
public:
    // marker "AM"/"PM", hour 1..12 and minute of the tick's clock reading; day: its date.
    QList<AlarmFire> check(const QStringList& entries, QStringView marker, int hour, int minute, const QDate& day);

private:
    QDate m_day;
    QSet<QString> m_fired; // entry texts that fired on m_day
};

// The files to try for an alarm, in order, those that exist: the chosen file (or, for a file
// inside the program's folder that is not there, the copy that ships with the program), then
// ring.wav of the program's folder, then the ring.wav that ships with the program. When none plays, the desktop's bell
// rings. shipped: looks a program file up by its relative path (empty when missing).
QStringList alarm_sound_files(const QString& chosen, const QString& program_dir,
                              const std::function<QString(const QString&)>& shipped);

} // namespace cw
