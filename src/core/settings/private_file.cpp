/*
 * Writes files that only their owner may read or write, and checks that they stay so, using
 * QSaveFile for the atomic replacement.
 */
#include "settings/private_file.h"

#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>
#include <unistd.h>

namespace cw {

bool is_owner_only(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

bool write_owner_only(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Narrows the temporary file before any byte is in it. On failure the save file is never
    // committed, so the old file is left in place.
    if (::fchmod(f.handle(), 0600) != 0)
        return false;
    // The final check confirms that the renamed file is 0600-like and owned by this user.
    return f.write(bytes) == bytes.size() && f.commit() && is_owner_only(path);
}

} // namespace cw
