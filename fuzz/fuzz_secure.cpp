// What our own code reads for the secure link: a peer's certificate (the key it carries and its
// code), the pins file, and codes typed by the user.
#include "fuzz_common.h"
#include "messaging/key_code.h"
#include "messaging/pin_store.h"
#include "net/secure_identity.h"
#include "settings/private_file.h"

#include <QSslCertificate>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cwfuzz::init_once();
    if (size == 0)
        return 0;
    const QByteArrayView in = cwfuzz::view(data, size).sliced(1);
    switch (data[0] % 3) {
    case 0: {
        // A certificate as a peer's handshake carries it (DER), or as a file holds it (PEM).
        for (QSsl::EncodingFormat f : {QSsl::Der, QSsl::Pem}) {
            const QByteArray key = cw::certificate_public_key(QSslCertificate(in.toByteArray(), f));
            const QString code = cw::key_code(key);
            if (key.isEmpty() != code.isEmpty() || (!code.isEmpty() && cw::compact_code(code).size() != 60))
                std::abort();
        }
        break;
    }
    case 1: {
        const QString path = cwfuzz::scratch() + u"/pins.txt"_s;
        if (!cw::write_owner_only(path, in.toByteArray()))
            std::abort();
        cw::PinStore pins(path);
        const QString some = cw::key_code("fuzz");
        for (const QString& id : {u"Lee"_s, u"영업:김"_s, QString()}) {
            const cw::LinkMark before = pins.mark_of(id);
            if (const cw::Pin* p = pins.find(id); p && cw::compact_code(p->code).isEmpty())
                std::abort();
            const cw::LinkMark m = pins.secure_contact(id, some);
            if (before == cw::LinkMark::Plain && !id.isEmpty() && m != cw::LinkMark::Secure)
                std::abort();
        }
        break;
    }
    default: {
        const QString text = QString::fromUtf8(in);
        const QString c = cw::compact_code(text);
        if (!c.isEmpty() && (c.size() != 60 || cw::compact_code(cw::grouped_code(c)) != c))
            std::abort();
        break;
    }
    }
    return 0;
}
