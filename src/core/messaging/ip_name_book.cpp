/*
 * Parses ip_name.txt lines into two parallel lists, one of addresses and one of "@" names, both
 * kept at the same indexes as the raw lines. Lookups walk these lists by index.
 */
#include "messaging/ip_name_book.h"

#include "text/text_file.h"

namespace cw {

IpNameBook::IpNameBook(const QStringList& lines) : m_lines(lines) {
    for (const QString& line : lines) {
        // A hand-written line without ":" is an address with no name.
        const qsizetype colon = line.indexOf(u':');
        // The split is at the first ":", so a name may hold colons but an address cannot. A line
        // without one gets the name "@".
        m_addresses.append(colon < 0 ? line : line.left(colon));
        m_names.append(u'@' + (colon < 0 ? QString() : line.mid(colon + 1)));
    }
}

IpNameBook IpNameBook::read(const QString& path) {
    return IpNameBook(read_lines(path).value_or(QStringList()));
}

QString IpNameBook::address_of(const QString& at_name) const {
    // Searching from the end lets the later of two equal names win.
    for (qsizetype i = m_names.size() - 1; i >= 0; --i)
        if (m_names[i] == at_name)
            return m_addresses[i];
    return {};
}

QStringList IpNameBook::names_at(const QString& address) const {
    QStringList out;
    for (qsizetype i = 0; i < m_addresses.size(); ++i)
        if (m_addresses[i] == address)
            out.append(m_names[i]);
    return out;
}

QStringList ip_name_announce_addresses(const QString& path) {
    QStringList out;
    for (const QString& line : read_lines(path).value_or(QStringList())) {
        if (line.isEmpty())
            continue;
        const QString address = line.left(line.indexOf(u':') < 0 ? line.size() : line.indexOf(u':'));
        // A line such as ":bob" has an empty address and is left out.
        if (!address.isEmpty())
            out.append(address);
    }
    return out;
}

} // namespace cw
