#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace cw {

// The users this copy knows: identities and their IPv4 addresses, two parallel lists in the
// order they were first heard. One entry per identity and one entry per address.
class UserDirectory {
public:
    const QStringList& identities() const { return m_identities; }
    const QStringList& addresses() const { return m_addresses; }
    int size() const { return int(m_identities.size()); }
    bool isEmpty() const { return m_identities.isEmpty(); }

    // What add_user changed, so a user list can follow without being rebuilt.
    struct Change {
        bool added = false;
        bool moved = false;   // a known identity now answers from another address
        QString renamed_from; // a known address now announces another identity
        QString dropped;      // an entry that held the address before another identity moved there
    };

    // A user announced itself from an address.
    Change add_user(const QString& identity, const QString& address);
    // The user at this address left. Returns false when no entry had the address.
    bool remove_user(const QString& address);

    void clear();
    // Index of the first identity / address equal to the text (exact comparison), or -1.
    int find_identity(const QString& identity) const;
    int find_address(const QString& address) const;
    // Identity of the first entry with this address, or empty.
    QString identity_at(const QString& address) const;

private:
    void rebuild_index();

    QStringList m_identities;
    QStringList m_addresses;
    // Both lists hold each text once, so a search of a large network looks users up in constant
    // time instead of walking ten thousand entries per answer.
    QHash<QString, int> m_identity_index;
    QHash<QString, int> m_address_index;
};

// Index of the first entry equal to the text, exact and case-sensitive, or -1.
int find_exact(const QStringList& list, const QString& text);

// Prefix of a dotted address up to and including its last "." ("192.168.0."), and the part after it.
QString net_prefix(const QString& address);
QString host_part(const QString& address);

} // namespace cw
