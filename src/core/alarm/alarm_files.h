#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace cw {

// How a text file was found: alarm.txt is written back the way it was read.
enum class TextEncoding { Cp949, Utf8Bom, Utf16LeBom, Utf16BeBom };

struct AlarmListFile {
    QStringList entries;
    TextEncoding encoding = TextEncoding::Cp949;
};

// alarm.txt: one entry per line. nullopt when the file is missing or unreadable.
std::optional<AlarmListFile> read_alarm_list(const QString& path);
// Rewrites the file whole and atomically in the given encoding (with its byte-order mark), CR LF
// after every line.
bool write_alarm_list(const QString& path, const QStringList& entries, TextEncoding encoding);

// The sound settings of alarm_config.txt.
struct AlarmSoundSettings {
    QString wav_file; // full path of the alarm sound
    int loop = 0;     // 0 once, 1 loop until the notice closes, 2 mute
};

// program folder + "/sound/napal.wav".
QString default_alarm_wav(const QString& program_dir);

// Reads alarm_config.txt over the settings: an empty line 1 means the default path, a line 2 other
// than "0", "1" or "2" leaves the option as it was. False (settings untouched) when the file is missing.
bool read_alarm_config(const QString& path, const QString& program_dir, AlarmSoundSettings& settings);
// Line 1 the sound path, line 2 the option; CP949, CR LF, atomically.
bool write_alarm_config(const QString& path, const AlarmSoundSettings& settings);

} // namespace cw
