/*
 * Runs the fingerprint and trust tools against the data folder and maps each outcome to a message
 * and an exit status. fingerprint creates the folder if needed, loads or makes the secure identity
 * there and prints the code of its public key. trust hands NAME and CODE to the pin store file in
 * that folder. Any other name falls through to -1 so that run_tool can try another handler.
 */
#include "app/tool_secure.h"
#include "app/tools.h"

#include "messaging/key_code.h"
#include "messaging/pin_store.h"
#include "net/secure_identity.h"
#include "net/secure_link.h"
#include "settings/tool_texts.h"
#include "text/printable.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace cw {

int run_secure_tool(const QStringList& args, QTextStream& out, QTextStream& err, const QString& data_dir) {
    const QString tool = args.value(0);
    if (tool == u"fingerprint") {
        if (args.size() != 1) {
            err << usage_lines({u"chimewick fingerprint"_s});
            return 2;
        }
        // load_or_make_secure_identity is given data_dir, so the folder is created first; if that
        // fails, the tool exits 1 before any identity is loaded or made.
        if (!QDir().mkpath(data_dir)) {
            err << u"chimewick: "_s << L(ToolText::DataDirNotCreated).arg(QDir::toNativeSeparators(data_dir)) << u'\n';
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
            err << usage_lines({u"chimewick trust NAME CODE "_s + L(ToolText::TrustCodeHint)});
            return 2;
        }
        const QString& name = args[1];
        // Everything after NAME is joined with single blanks, so a code typed in groups such as
        // "AB CD EF" arrives as one string; judging it is left to the pin store.
        const QString code = args.mid(2).join(u' ');
        PinStore pins(QDir(data_dir).filePath(QString::fromLatin1(kPinFile)));
        switch (pins.trust(name, code)) {
        case PinStore::Trust::Verified:
            out << L(ToolText::TrustVerified).arg(escape_controls(name), grouped_code(compact_code(code))) << u'\n';
            return 0;
        case PinStore::Trust::Replaced:
            out << L(ToolText::TrustReplaced).arg(escape_controls(name), grouped_code(compact_code(code))) << u'\n';
            return 0;
        case PinStore::Trust::BadCode:
            err << u"chimewick trust: "_s << L(ToolText::TrustBadCode) << u'\n';
            return 2;
        // The message shows the code already held for the name: p->offered when it is non-empty,
        // otherwise p->code, and an empty field if find returns no pin.
        case PinStore::Trust::Mismatch: {
            const Pin* p = pins.find(name);
            err << u"chimewick trust: "_s
                << L(ToolText::TrustMismatch)
                       .arg(escape_controls(name),
                            p ? grouped_code(p->offered.isEmpty() ? p->code : p->offered) : QString())
                << u'\n';
            return 1;
        }
        case PinStore::Trust::NotSaved:
            err << u"chimewick trust: "_s << pins.error() << u'\n';
            return 1;
        }
    }
    // This is reached for names other than the two tools, and also when trust returns a value
    // outside the handled cases.
    return -1;
}

} // namespace cw
