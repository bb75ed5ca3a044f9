// Language files (lang/<name>.txt), in any of the encodings a file may come in.
#include "fuzz_common.h"
#include "settings/language_table.h"
#include "text/text_file.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cwfuzz::init_once();
    cw::LanguageTable table;
    table.parse(cw::split_lines(cw::decode_text_bytes(cwfuzz::view(data, size).toByteArray())));
    for (int s = -1; s <= cw::kLangSections; ++s)
        for (int i : {-1, 0, 100, 101})
            (void)table.entry(s, i);
    return 0;
}
