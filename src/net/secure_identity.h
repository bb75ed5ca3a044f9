#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace cw {

// This install's key pair and self-signed certificate for the secure link between our copies.
// The certificate only carries the key: peers trust it by its pinned code, never by a chain.
struct SecureIdentity {
    QSslKey key;
    QSslCertificate certificate;
    QByteArray public_key; // DER SubjectPublicKeyInfo of the certificate
    bool valid() const { return !key.isNull() && !certificate.isNull() && !public_key.isEmpty(); }
};

inline constexpr auto kSecureKeyFile = "secure_key.pem";
inline constexpr auto kSecureCertFile = "secure_cert.pem";

// Reads the identity kept in the data folder, or makes one (ECDSA P-256) when there is none. The
// files are the owner's alone; a key readable by others is not used (error says why). A damaged
// pair is never replaced silently, as peers have pinned it.
SecureIdentity load_or_make_secure_identity(const QString& data_dir, QString* error);

// The DER SubjectPublicKeyInfo of a certificate; empty for a certificate OpenSSL cannot read.
QByteArray certificate_public_key(const QSslCertificate& certificate);

// A fresh self-signed certificate for a fresh P-256 key, valid from valid_from_days (may be
// negative) for valid_days: also for tests that need a stranger or an expired peer.
bool make_self_signed(QSslKey* key, QSslCertificate* certificate, int valid_from_days = -1, int valid_days = 36500);

} // namespace cw
