// The file header a sender gives us, the names it may carry, and the OK/NO answer a receiver
// gives our sender.
#include "fuzz_common.h"
#include "messaging/file_header.h"
#include "text/cp949.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cwfuzz::init_once();
    const QByteArrayView in = cwfuzz::view(data, size);
    cw::FileHeader h;
    qsizetype used = 0;
    // Only a complete header is checked: what it used must lie within the input and the header
    // limit, a valid size may not be negative, and an exact size needs a valid size.
    if (cw::parse_file_header(in, &h, &used) == cw::HeaderParse::Complete) {
        if (used <= 0 || used > in.size() || used > cw::kFileHeaderMax)
            std::abort();
        if (h.size_valid && h.size < 0)
            std::abort();
        if (h.exact_size >= 0 && !h.size_valid)
            std::abort();
        (void)cw::transfer_complete(qint64(size) * 1000, h);
        if (cw::transfer_limit(h) < 0)
            std::abort();
        // Names accepted for saving get aside names for counters 1, 2 and 1000, and each must stay
        // one path component of at most 255 UTF-8 bytes.
        if (cw::check_incoming_name(h.name) == cw::NameCheck::Ok) {
            for (int n : {1, 2, 1000}) {
                const QString aside = cw::aside_name(h.name, n);
                if (aside.toUtf8().size() > 255 || aside.contains(u'/'))
                    std::abort();
            }
        }
        // The name as sent must survive a CP949 round trip unchanged.
        const QString wire = cw::wire_file_name(h.name);
        if (cw::from_cp949(cw::to_cp949(wire)) != wire)
            std::abort();
    }
    QByteArray pending = in.toByteArray();
    // Up to four times, while the answer is still pending, the first 100 input bytes are appended
    // again; the buffer may then hold at most the header limit plus 100 bytes.
    for (int i = 0; i < 4 && cw::take_file_answer(pending) == cw::FileAnswer::Pending; ++i)
        pending.append(in.first(std::min<qsizetype>(in.size(), 100)));
    if (pending.size() > cw::kFileHeaderMax + 100)
        std::abort();
    return 0;
}
