#include "app/tool_secure.h"

#include "messaging/key_code.h"
#include "messaging/pin_store.h"
#include "net/secure_identity.h"
#include "net/secure_link.h"
#include "text/printable.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace cw {

int run_secure_tool(const QStringList& args, QTextStream& out, QTextStream& err, const QString& data_dir) {
    const QString tool = args.value(0);
    if (tool == u"fingerprint") {
        if (args.size() != 1) {
            err << u"usage: chimewick fingerprint\n"_s;
            return 2;
        }
        if (!QDir().mkpath(data_dir)) {
            err << u"chimewick: cannot make the data folder %1\n"_s.arg(QDir::toNativeSeparators(data_dir));
            return 1;
        }
        QString error;
        const SecureIdentity id = load_or_make_secure_identity(data_dir, &error);
        if (!id.valid()) {
            err << u"chimewick: "_s << error << u'\n';
            return 1;
        }
        out << key_code(id.public_key) << u'\n';
        return 0;
    }
    if (tool == u"trust") {
        if (args.size() < 3) {
            err << u"usage: chimewick trust NAME CODE (the 12 groups of 5 digits the peer's "
                   "\"chimewick fingerprint\" shows)\n"_s;
            return 2;
        }
        const QString name = args[1];
        const QString code = args.mid(2).join(u' ');
        PinStore pins(QDir(data_dir).filePath(QString::fromLatin1(kPinFile)));
        switch (pins.trust(name, code)) {
        case PinStore::Trust::Verified:
            out << u"%1 is verified: %2\n"_s.arg(escape_controls(name), grouped_code(compact_code(code)));
            return 0;
        case PinStore::Trust::Replaced:
            out << u"%1 has a new key, now verified: %2\n"_s.arg(escape_controls(name),
                                                                 grouped_code(compact_code(code)));
            return 0;
        case PinStore::Trust::BadCode:
            err << u"chimewick trust: a code is 60 digits (12 groups of 5)\n"_s;
            return 2;
        case PinStore::Trust::Mismatch: {
            const Pin* p = pins.find(name);
            err << u"chimewick trust: the code differs from the one %1 showed (%2); nothing changed\n"_s.arg(
                escape_controls(name), p ? grouped_code(p->offered.isEmpty() ? p->code : p->offered) : QString());
            return 1;
        }
        case PinStore::Trust::NotSaved:
            err << u"chimewick trust: "_s << pins.error() << u'\n';
            return 1;
        }
    }
    return -1;
}

} // namespace cw
