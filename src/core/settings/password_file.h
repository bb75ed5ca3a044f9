#pragma once

#include <QString>

// The lock password, kept as an Argon2id hash string (libsodium's crypto_pwhash_str) on the first
// line of password.dat. The password itself is never stored, shown or logged.
namespace cw::password {

enum class Check {
    Match,       // the typed text is the stored password
    Mismatch,    // a hash is stored and the typed text does not fit it
    NoPassword,  // no password file: no password is set
    Unverifiable // a file exists but holds no usable hash (an older copy's line, damage, unreadable)
};

// A password file exists.
bool is_set(const QString& path);

// Hashes the password and writes the hash as the only line of the file, atomically and readable by
// the owner only. An empty password is a password like any other. False with a reason on failure.
bool store(const QString& path, const QString& password, QString* error = nullptr);

// Removes the password file; true when there is none afterwards.
bool remove(const QString& path, QString* error = nullptr);

// Compares the typed text with the stored hash. Takes about as long as hashing (tens of ms).
Check verify(const QString& path, const QString& typed);

// <data_dir>/password.dat
QString file_path(const QString& data_dir);

} // namespace cw::password
