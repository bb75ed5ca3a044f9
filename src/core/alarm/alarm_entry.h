#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

namespace cw {

// One daily alarm as the list holds it: "AM"/"PM" (or the Korean 오전/오후), the hour 01..12,
// the minute 00..59, a blank, then the memo. "PM0330 Meeting" is 3:30 in the afternoon.
struct AlarmEntry {
    QString marker; // "AM" or "PM", the Korean markers already mapped
    int hour = 0;   // 1..12 as written (12 is the first hour of its half day)
    int minute = 0;
    QString hh, mm; // positions 3-4 and 5-6 as written
    QString memo;   // position 7 to the end: starts with the separating blank, empty for six characters
};

// nullopt for an entry the check cannot read (empty, unknown marker, positions 3-6 not digits).
std::optional<AlarmEntry> parse_alarm_entry(QStringView text);

// The entry text the window adds: marker + hour field + minute field + " " + memo.
QString make_alarm_entry(const QString& marker, const QString& hour_field, const QString& minute_field,
                         const QString& memo);

// The notice of a fired entry: "[Alarm 03:30]  Meeting" (the word from the language table).
QString alarm_notice(const AlarmEntry& entry);

// The key filter of the hour and minute fields: the key when it lies between first and last or is
// backspace, otherwise a null character the field ignores.
QChar check_key(QChar first, QChar last, QChar key);

// Leaving the hour or minute field: empty becomes "00", one digit gets a leading zero, then an
// hour above 12 (or a minute of 60 and more) becomes "00".
QString leave_hour_field(const QString& text);
QString leave_minute_field(const QString& text);

} // namespace cw
