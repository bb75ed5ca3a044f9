#include "messaging/user_directory.h"

namespace cw {

int find_exact(const QStringList& list, const QString& text) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i] == text)
            return int(i);
    return -1;
}

int UserDirectory::find_identity(const QString& identity) const {
    return find_exact(m_identities, identity);
}

int UserDirectory::find_address(const QString& address) const {
    return find_exact(m_addresses, address);
}

QString UserDirectory::identity_at(const QString& address) const {
    const int i = find_address(address);
    return i < 0 ? QString() : m_identities[i];
}

UserDirectory::Change UserDirectory::add_user(const QString& identity, const QString& address) {
    Change c;
    const int by_identity = find_identity(identity);
    if (by_identity >= 0) {
        c.moved = m_addresses[by_identity] != address;
        m_addresses[by_identity] = address;
        // Renaming another entry at this address to the same identity would list the user
        // twice; that entry is stale (the address now belongs to this identity), so it goes.
        for (qsizetype i = 0; i < m_addresses.size(); ++i) {
            if (i != by_identity && m_addresses[i] == address) {
                c.dropped = m_identities[i];
                m_identities.removeAt(i);
                m_addresses.removeAt(i);
                break;
            }
        }
        return c;
    }
    const int by_address = find_address(address);
    if (by_address >= 0) {
        c.renamed_from = m_identities[by_address];
        m_identities[by_address] = identity;
        return c;
    }
    m_identities.append(identity);
    m_addresses.append(address);
    c.added = true;
    return c;
}

bool UserDirectory::remove_user(const QString& address) {
    const int i = find_address(address);
    if (i < 0)
        return false;
    m_identities.removeAt(i);
    m_addresses.removeAt(i);
    return true;
}

void UserDirectory::clear() {
    m_identities.clear();
    m_addresses.clear();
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
