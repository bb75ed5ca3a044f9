// The diary's files: holiday and memorial-day rows, month memo files and everyday.txt. The first
// byte chooses the file.
#include "calendar/diary_files.h"
#include "fuzz_common.h"
#include "text/text_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cwfuzz::init_once();
    if (size == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString dir = cwfuzz::scratch();
    // The first byte picks one of three files and is left out of the content, so a one-byte input
    // tests an empty file.
    switch (data[0] % 3) {
    case 0: {
        cw::HolidayTable table;
        // The rows are decoded, split into lines and parsed under the source name "h"; at most one
        // reported error is allowed per input.
        const auto errors = cw::parse_holiday_rows(cw::split_lines(cw::decode_text_bytes(content)), u"h"_s, table);
        if (errors.size() > 1)
            std::abort();
        bool check = false;
        QString name;
        QStringList names;
        quint16 red = 0;
        // Months 1, 6 and 11 of 2024 are queried on day 15, with the same date given for both date
        // arguments.
        for (int m = 1; m <= 12; m += 5) {
            (void)cw::read_day_info_with_lunar(2024, m, 15, 2024, m, 15, &check, &name, &red, table);
            (void)cw::read_memorial_info_with_lunar(2024, m, 15, 2024, m, 15, &check, &names, &red, table);
        }
        break;
    }
    case 1: {
        // The bytes become the March 2024 memo file, and loading it must still give at least 37
        // entries whatever the file holds.
        cwfuzz::put(cw::month_memo_path(dir, 2024, 3), content);
        if (cw::load_month_memos(dir, 2024, 3).size() < 37)
            std::abort();
        break;
    }
    case 2: {
        // The everyday file sits in the diary folder under the scratch folder.
        cwfuzz::put(cw::diary_dir(dir) + u"/everyday.txt"_s, content);
        (void)cw::read_everyday(dir);
        break;
    }
    }
    return 0;
}
