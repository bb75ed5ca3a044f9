/*
 * Keeps identities and addresses as parallel lists, with two hashes from each text to its index
 * that every change must keep in step with the lists. add_user handles announcements and reports
 * what changed, so a user list can follow. Edits to one entry patch the hashes in place. A removal
 * shifts later indexes, so rebuild_index remakes both hashes.
 */
#include "messaging/user_directory.h"

namespace cw {

// Linear scan of any list, apart from the directory's hashes.
int find_exact(const QStringList& list, const QString& text) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i] == text)
            return int(i);
    return -1;
}

int UserDirectory::find_identity(const QString& identity) const {
    return m_identity_index.value(identity, -1);
}

int UserDirectory::find_address(const QString& address) const {
    return m_address_index.value(address, -1);
}

QString UserDirectory::identity_at(const QString& address) const {
    const int i = find_address(address);
    // Looks the address up in the hash; an unknown address gives empty.
    return i < 0 ? QString() : m_identities[i];
}

void UserDirectory::rebuild_index() {
    m_identity_index.clear();
    m_address_index.clear();
    // Relies on both lists having the same length.
    for (int i = 0; i < int(m_identities.size()); ++i) {
        m_identity_index.insert(m_identities[i], i);
        m_address_index.insert(m_addresses[i], i);
    }
}

UserDirectory::Change UserDirectory::add_user(const QString& identity, const QString& address) {
    Change c;
    const int by_identity = find_identity(identity);
    // A known identity at its known address returns a Change with every field at its default.
    if (by_identity >= 0) {
        const QString old = m_addresses[by_identity];
        c.moved = old != address;
        if (!c.moved)
            return c;
        // Renaming another entry at this address to the same identity would list the user
        // twice; that entry is stale (the address now belongs to this identity), so it goes.
        const int other = find_address(address);
        m_addresses[by_identity] = address;
        m_address_index.remove(old);
        m_address_index.insert(address, by_identity);
        if (other >= 0 && other != by_identity) {
            c.dropped = m_identities[other];
            // Entries a@1, b@2, c@3, then a announces from 2: a takes address 2, b is dropped and
            // the lists become a@2, c@3. The removal shifts indexes, hence the rebuild.
            m_identities.removeAt(other);
            m_addresses.removeAt(other);
            rebuild_index();
        }
        return c;
    }
    const int by_address = find_address(address);
    // A new identity at a known address renames that entry in place, keeping its position.
    if (by_address >= 0) {
        c.renamed_from = m_identities[by_address];
        m_identities[by_address] = identity;
        m_identity_index.remove(c.renamed_from);
        m_identity_index.insert(identity, by_address);
        return c;
    }
    // Neither text known: appended at the end, so both hashes get the new last index.
    m_identities.append(identity);
    m_addresses.append(address);
    m_identity_index.insert(identity, int(m_identities.size()) - 1);
    m_address_index.insert(address, int(m_addresses.size()) - 1);
    c.added = true;
    return c;
}

bool UserDirectory::remove_user(const QString& address) {
    const int i = find_address(address);
    if (i < 0)
        return false;
    m_identities.removeAt(i);
    m_addresses.removeAt(i);
    // Every later entry moved down one, so both hashes are remade.
    rebuild_index();
    return true;
}

void UserDirectory::clear() {
    m_identities.clear();
    m_addresses.clear();
    m_identity_index.clear();
    m_address_index.clear();
}

QString net_prefix(const QString& address) {
    const qsizetype dot = address.lastIndexOf(u'.');
    return dot < 0 ? QString() : address.left(dot + 1);
}

QString host_part(const QString& address) {
    const qsizetype dot = address.lastIndexOf(u'.');
    return dot < 0 ? address : address.mid(dot + 1);
}

} // namespace cw
