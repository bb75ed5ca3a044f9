// The answer of a Daytime server.
#include "fuzz_common.h"
#include "net/daytime.h"
#include "text/cp949.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cwfuzz::init_once();
    // Read as Latin-1, each byte becomes one character; a parsed answer must be a valid time with
    // a zero offset from UTC.
    const auto t = cw::parse_daytime_answer(QString::fromLatin1(cwfuzz::view(data, size)));
    if (t && (!t->isValid() || t->offsetFromUtc() != 0))
        std::abort();
    (void)cw::parse_daytime_answer(cw::from_cp949(cwfuzz::view(data, size)));
    return 0;
}
