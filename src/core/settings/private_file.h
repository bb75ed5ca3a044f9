#pragma once

#include <QByteArray>
#include <QString>

namespace cw {

// Replaces the file atomically with bytes only its owner may read or write (mode 0600 from the
// first byte on).
bool write_owner_only(const QString& path, const QByteArray& bytes);

// True when the file exists, belongs to this user and nobody else may read or write it.
bool is_owner_only(const QString& path);

} // namespace cw
