// Whole-file text as every list file is read (recv.txt, send.txt, mymsg.txt, group files ...):
// the byte-order marks, CP949, the line ends, and the stored message lines of the message files.
#include "fuzz_common.h"
#include "messaging/message_text.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cwfuzz::init_once();
    const QByteArray bytes = cwfuzz::view(data, size).toByteArray();
    const QString text = cw::decode_text_bytes(bytes);
    const QStringList lines = cw::split_lines(text);
    for (const QString& l : lines)
        if (l.contains(u'\r') || l.contains(u'\n'))
            std::abort();
    for (const QString& stored : lines) {
        (void)cw::decode_stored(stored);
        (void)cw::split_sent(cw::decode_stored(stored));
    }
    // CP949 both ways: decoding never fails, and what decodes to text without replacement
    // characters or "?" encodes back to the same bytes.
    const QString once = cw::from_cp949(bytes);
    if (!once.contains(QChar::ReplacementCharacter) && !once.contains(u'?') && cw::to_cp949(once) != bytes)
        std::abort();
    return 0;
}
