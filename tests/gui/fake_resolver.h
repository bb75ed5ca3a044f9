#pragma once

// Answers the program's host-name lookups from a table, so that no test asks a name server.
#include "platform/resolver.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QMap>
#include <QString>

namespace cwtest {

// `names` maps host names to IPv4 addresses; the reverse of each pair answers address lookups.
// An address with no name answers with itself, an unknown name with "host not found".
inline void answer_lookups(const QMap<QString, QString>& names) {
    cw::Resolver::set_implementation([names](const QString& asked) {
        QHostInfo info;
        const QHostAddress literal(asked);
        if (!literal.isNull()) {
            info.setAddresses({literal});
            info.setHostName(names.key(literal.toString(), asked));
        } else if (names.contains(asked)) {
            info.setAddresses({QHostAddress(names.value(asked))});
            info.setHostName(asked);
        } else {
            info.setError(QHostInfo::HostNotFound);
            info.setHostName(asked);
        }
        return info;
    });
}

} // namespace cwtest
