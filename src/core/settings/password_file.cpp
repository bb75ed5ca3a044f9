#include "settings/password_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

namespace cw::password {
namespace {

bool sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The UTF-8 form the hash is taken over. NFC, so that the same Hangul typed through input methods
// that compose differently still matches.
QByteArray password_bytes(const QString& text) {
    QString normal = text.normalized(QString::NormalizationForm_C);
    QByteArray bytes = normal.toUtf8();
    sodium_memzero(normal.data(), static_cast<size_t>(normal.size()) * sizeof(QChar));
    return bytes;
}

void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
}

void set_error(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

bool is_set(const QString& path) {
    return QFileInfo(path).isFile();
}

bool store(const QString& path, const QString& password, QString* error) {
    if (!sodium_ready()) {
        set_error(error, QStringLiteral("The password library could not start."));
        return false;
    }
    char hash[crypto_pwhash_STRBYTES] = {};
    QByteArray bytes = password_bytes(password);
    const int rc = crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    wipe(bytes);
    if (rc != 0) {
        set_error(error, QStringLiteral("Not enough memory to hash the password."));
        return false;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        set_error(error, file.errorString());
        return false;
    }
    // The temporary file takes the old file's mode or the umask's; narrow it before anything is in it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        set_error(error, file.errorString());
        file.cancelWriting();
        return false;
    }
    QByteArray line(hash);
    line.append("\r\n");
    if (file.write(line) != line.size() || !file.commit()) {
        set_error(error, file.errorString());
        return false;
    }
    return true;
}

bool remove(const QString& path, QString* error) {
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.remove()) {
        set_error(error, file.errorString());
        return false;
    }
    return true;
}

Check verify(const QString& path, const QString& typed) {
    QFile file(path);
    if (!file.exists())
        return Check::NoPassword;
    if (!sodium_ready() || !file.open(QIODevice::ReadOnly))
        return Check::Unverifiable;

    // A hash line is short; anything longer is not one, so read no more than that.
    QByteArray line = file.read(crypto_pwhash_STRBYTES + 2);
    const qsizetype end = line.indexOf('\n');
    if (end >= 0)
        line.truncate(end);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty() || line.size() >= crypto_pwhash_STRBYTES || line.contains('\0'))
        return Check::Unverifiable;
    // -1 when the line is not a hash libsodium knows (an older copy's scrambled line, for one).
    if (crypto_pwhash_str_needs_rehash(line.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
        return Check::Unverifiable;

    QByteArray bytes = password_bytes(typed);
    const int rc =
        crypto_pwhash_str_verify(line.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size()));
    wipe(bytes);
    return rc == 0 ? Check::Match : Check::Mismatch;
}

QString file_path(const QString& data_dir) {
    return QDir(data_dir).filePath(QStringLiteral("password.dat"));
}

} // namespace cw::password
