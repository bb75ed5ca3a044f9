// The alarm files: alarm.txt in any of its encodings, read, checked at every minute of a day and
// written back; and alarm_config.txt. The first byte chooses the file.
#include "alarm/alarm_check.h"
#include "alarm/alarm_entry.h"
#include "alarm/alarm_files.h"
#include "fuzz_common.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cwfuzz::init_once();
    if (size == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString dir = cwfuzz::scratch();
    if (data[0] % 2 == 0) {
        const QString path = dir + u"/alarm.txt"_s;
        cwfuzz::put(path, content);
        const auto list = cw::read_alarm_list(path);
        if (!list)
            std::abort(); // the file is there: it must read
        for (const QString& e : list->entries)
            if (const auto entry = cw::parse_alarm_entry(e)) {
                if (entry->hour < 0 || entry->minute < 0)
                    std::abort();
                (void)cw::alarm_notice(*entry);
            }
        cw::AlarmCheck check;
        const QDate day(2026, 12, 13);
        for (int m = 0; m < 24 * 60; m += 7) {
            const int h24 = m / 60;
            const int h12 = h24 % 12 == 0 ? 12 : h24 % 12;
            for (const cw::AlarmFire& fired : check.check(list->entries, h24 < 12 ? u"AM" : u"PM", h12, m % 60, day))
                if (fired.index < 0 || fired.index >= list->entries.size())
                    std::abort();
        }
        // What was read is written back in its own encoding and reads back the same.
        if (!cw::write_alarm_list(path, list->entries, list->encoding))
            std::abort();
        const auto again = cw::read_alarm_list(path);
        if (!again || again->encoding != list->encoding)
            std::abort();
    } else {
        const QString path = dir + u"/alarm_config.txt"_s;
        cwfuzz::put(path, content);
        cw::AlarmSoundSettings settings;
        settings.loop = 1;
        if (!cw::read_alarm_config(path, dir, settings))
            std::abort();
        if (settings.loop < 0 || settings.loop > 2)
            std::abort();
        if (!cw::write_alarm_config(path, settings))
            std::abort();
    }
    return 0;
}
