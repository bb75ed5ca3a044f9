// Presence datagrams and what they do to the user directory.
#include "fuzz_common.h"
#include "messaging/presence_datagram.h"
#include "messaging/user_directory.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cwfuzz::init_once();
    const QByteArrayView in = cwfuzz::view(data, size);
    cw::UserDirectory dir;
    dir.add_user(u"Me"_s, u"127.0.0.1"_s);
    // Several datagrams in one input, split at 0xFF bytes, each from its own address.
    int n = 0;
    qsizetype start = 0;
    // With <= the piece after the last 0xFF is parsed too, so an input ending in 0xFF, or an empty
    // input, also parses one empty datagram.
    while (start <= in.size()) {
        qsizetype end = in.sliced(start).indexOf('\xff');
        end = end < 0 ? in.size() : start + end;
        const cw::PresenceDatagram d = cw::parse_presence_datagram(in.sliced(start, end - start));
        for (QChar c : d.identity)
            if (c.unicode() < 0x20)
                std::abort();
        const QString from = u"10.0.0.%1"_s.arg(1 + n++ % 4);
        switch (d.kind) {
        case cw::PresenceDatagram::Ignore:
            break;
        case cw::PresenceDatagram::Leave:
            dir.remove_user(from);
            break;
        case cw::PresenceDatagram::Answer:
        case cw::PresenceDatagram::Announce:
            dir.add_user(d.identity, from);
            (void)cw::answer_datagram(d.identity);
            break;
        }
        // After each datagram, whatever it did, the directory must hold as many identities as
        // addresses.
        if (dir.identities().size() != dir.addresses().size())
            std::abort();
        start = end + 1;
    }
    return 0;
}
