/*
 * Remembers, per identity, the key code first seen or confirmed for it, in a tab-separated
 * owner-only file, and turns that into the mark shown for a link. Every lookup calls refresh(),
 * which rereads the file only when its size or modification time changed; changes are saved at
 * once. A first code is pinned unverified, a different later code is recorded as offered without
 * replacing the pin, and only trust() can verify or replace a pin.
 */
#include "messaging/pin_store.h"

#include "messaging/key_code.h"
#include "settings/private_file.h"
#include "settings/tool_texts.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cw {

namespace {

// A line break or a tab in an identity would break the file's lines; such an identity is never
// pinned (presence ignores it anyway).
bool pinnable(const QString& identity) {
    // Control characters include tab, CR and LF, the file's separators.
    if (identity.isEmpty())
        return false;
    for (const QChar c : identity)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

} // namespace

QString link_mark_word(LinkMark mark) {
    switch (mark) {
    case LinkMark::Plain:
        return u"plain"_s;
    case LinkMark::Secure:
        return u"secure"_s;
    case LinkMark::Verified:
        return u"verified"_s;
    case LinkMark::NotVerified:
        return u"not-verified"_s;
    case LinkMark::KeyChanged:
        return u"key-changed"_s;
    }
    return {};
}

PinStore::PinStore(QString path) : m_path(std::move(path)) {}

void PinStore::refresh() {
    const QFileInfo fi(m_path);
    if (!fi.exists()) {
        m_pins.clear();
        m_seen_size = -1;
        return;
    }
    // Unchanged size and time: the pins in memory stand.
    if (fi.size() == m_seen_size && fi.lastModified() == m_seen_modified)
        return;
    m_seen_size = fi.size();
    m_seen_modified = fi.lastModified();
    // Cleared before the owner check, so a file others can write yields no pins at all.
    m_pins.clear();
    // Pins others could have written are no pins: a forged one would make a stranger "verified".
    if (!is_owner_only(m_path)) {
        m_error = L(ToolText::PinsWritable).arg(m_path);
        return;
    }
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        // Fields: identity, code, "verified" or anything else, and an optional offered code; CR is
        // dropped for files with CR LF endings.
        const QStringList fields = QString::fromUtf8(raw).remove(u'\r').split(u'\t');
        if (fields.size() < 3 || !pinnable(fields[0]))
            continue;
        Pin p;
        p.code = compact_code(fields[1]);
        if (p.code.isEmpty())
            continue;
        p.verified = fields[2] == u"verified";
        p.offered = compact_code(fields.value(3));
        m_pins.insert(fields[0], p);
    }
}

bool PinStore::save() {
    QByteArray out;
    QStringList ids = m_pins.keys();
    ids.sort();
    for (const QString& id : ids) {
        const Pin& p = m_pins[id];
        out += (id + u'\t' + p.code + u'\t' + (p.verified ? u"verified"_s : u"tofu"_s) + u'\t' + p.offered + u'\n')
                   .toUtf8();
    }
    if (!write_owner_only(m_path, out)) {
        m_error = L(ToolText::NotWritten).arg(m_path);
        return false;
    }
    // Records the file's own size and time so the next refresh() does not reread what was just
    // written.
    const QFileInfo fi(m_path);
    m_seen_size = fi.size();
    m_seen_modified = fi.lastModified();
    return true;
}

const Pin* PinStore::find(const QString& identity) {
    refresh();
    const auto it = m_pins.constFind(identity);
    return it == m_pins.cend() ? nullptr : &*it;
}

LinkMark PinStore::secure_contact(const QString& identity, const QString& code) {
    refresh();
    const QString c = compact_code(code);
    // Without a usable code or identity the link is shown as secure and nothing is pinned.
    if (c.isEmpty() || !pinnable(identity))
        return LinkMark::Secure;
    auto it = m_pins.find(identity);
    if (it == m_pins.end()) {
        m_pins.insert(identity, Pin{c, false, {}});
        save();
        return LinkMark::Secure;
    }
    if (it->code == c)
        return it->verified ? LinkMark::Verified : LinkMark::Secure;
    // The pin stays; the new code waits as offered and is saved only when it differs from the one
    // already waiting.
    if (it->offered != c) {
        it->offered = c;
        save();
    }
    return LinkMark::KeyChanged;
}

LinkMark PinStore::plain_contact(const QString& identity) {
    // A pinned identity reached without encryption is flagged as not verified.
    return find(identity) ? LinkMark::NotVerified : LinkMark::Plain;
}

LinkMark PinStore::mark_of(const QString& identity) {
    const Pin* p = find(identity);
    if (!p)
        return LinkMark::Plain;
    // A waiting offered code outranks the verification state.
    if (!p->offered.isEmpty())
        return LinkMark::KeyChanged;
    return p->verified ? LinkMark::Verified : LinkMark::Secure;
}

QString PinStore::identity_of(const QString& code) {
    refresh();
    const QString c = compact_code(code);
    for (auto it = m_pins.cbegin(); it != m_pins.cend(); ++it)
        if (it->code == c)
            return it.key();
    return {};
}

PinStore::Trust PinStore::trust(const QString& identity, const QString& code_text) {
    refresh();
    const QString c = compact_code(code_text);
    if (c.isEmpty() || !pinnable(identity))
        return Trust::BadCode;
    auto it = m_pins.find(identity);
    Trust result;
    if (it == m_pins.end()) {
        m_pins.insert(identity, Pin{c, true, {}});
        result = Trust::Verified;
    } else if (it->code == c) {
        it->verified = true;
        it->offered.clear();
        result = Trust::Verified;
    } else if (it->offered == c) {
        *it = Pin{c, true, {}};
        // The user confirmed the code that was waiting as offered: it becomes the verified pin.
        result = Trust::Replaced;
    } else {
        return Trust::Mismatch;
    }
    // A save failure reports NotSaved although the change stays in memory.
    return save() ? result : Trust::NotSaved;
}

} // namespace cw
