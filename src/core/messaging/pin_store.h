#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace cw {

// How a message, a file or a user came: over the secure link with the pinned key (Secure, or
// Verified once the user compared codes), in clear from a copy that never used the secure link
// (Plain), in clear under an identity that has a pinned key (NotVerified), or over the secure link
// with a key other than the pinned one (KeyChanged).
enum class LinkMark { Plain, Secure, Verified, NotVerified, KeyChanged };

// One word for tools and logs: "secure", "verified", "plain", "not-verified", "key-changed".
QString link_mark_word(LinkMark mark);

// An identity's pinned key code, whether the user compared it, and a different code seen since.
struct Pin {
    QString code; // compact (60 digits)
    bool verified = false;
    QString offered; // compact; the newest other code a secure contact showed, until accepted
};

// Trust on first use: the first secure contact of an identity pins its code. The pins live in an
// owner-only file of the data folder (UTF-8 lines identity TAB code TAB tofu|verified TAB offered),
// which the tools may change while a copy runs: every question looks whether it did.
class PinStore {
public:
    explicit PinStore(QString path);

    QString path() const { return m_path; }
    const Pin* find(const QString& identity);

    // A secure contact of identity showing code: pins it when the identity has no pin yet.
    LinkMark secure_contact(const QString& identity, const QString& code);
    // A contact in clear that claims identity.
    LinkMark plain_contact(const QString& identity);
    // What the identity's contacts show now, from the pin alone (Plain when there is none).
    LinkMark mark_of(const QString& identity);
    // The identity whose pin holds code, or empty.
    QString identity_of(const QString& code);

    enum class Trust { Verified, Replaced, Mismatch, BadCode, NotSaved };
    // The user compared codes: code (any spacing) matching the pin marks it verified; matching the
    // offered code replaces the pin; with no pin at all it becomes the verified pin.
    Trust trust(const QString& identity, const QString& code_text);

    // False with the file's trouble (a pin could not be written, or the file is open to others).
    QString error() const { return m_error; }

private:
    void refresh();
    bool save();

    QString m_path;
    QHash<QString, Pin> m_pins;
    QDateTime m_seen_modified;
    qint64 m_seen_size = -1;
    QString m_error;
};

} // namespace cw
