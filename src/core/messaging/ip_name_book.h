#pragma once

#include <QString>
#include <QStringList>

namespace cw {

// ip_name.txt: the personal address book of recipients outside the local network, one
// "address:name" per line. Recipients from it are written "@" + name.
class IpNameBook {
public:
    IpNameBook() = default;
    explicit IpNameBook(const QStringList& lines);
    // Missing file: an empty book.
    static IpNameBook read(const QString& path);

    const QStringList& lines() const { return m_lines; }
    const QStringList& addresses() const { return m_addresses; }
    const QStringList& names() const { return m_names; } // each "@" + name

    // The address of an "@" recipient (the last equal entry wins), or empty.
    QString address_of(const QString& at_name) const;
    // Every "@" name listed with this address.
    QStringList names_at(const QString& address) const;

private:
    QStringList m_lines;
    QStringList m_addresses;
    QStringList m_names;
};

// Addresses that presence announces itself to: the text before the first ":" of every non-empty
// line of ip_name.txt, when not empty.
QStringList ip_name_announce_addresses(const QString& path);

} // namespace cw
