/*
 * Makes, stores and reads this install's TLS identity: a P-256 key and a self-signed certificate,
 * kept as two PEM files in the data folder. load_or_make_secure_identity loads both files when
 * either exists, refusing a half pair, a key others can read or a pair that does not parse; only
 * when neither exists does it call make_self_signed and write the pair owner-only.
 * certificate_public_key derives the DER SubjectPublicKeyInfo kept in the identity and used for
 * peers' codes. The helpers give OpenSSL objects unique_ptr ownership, so every early return frees
 * them.
 */
#include "net/secure_identity.h"

#include "settings/private_file.h"
#include "settings/tool_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Deleter that calls the OpenSSL free function F, so the unique_ptr aliases below release their
// object on each return path.
template <auto F> struct Free {
    template <class T> void operator()(T* p) const { F(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, Free<EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Free<X509_free>>;
using Bio = std::unique_ptr<BIO, Free<BIO_free>>;

// BIO_get_mem_data points data at the BIO's own buffer and returns its length, so the bytes are
// copied here, before the BIO is freed.
QByteArray bio_bytes(BIO* bio) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(n));
}

} // namespace

bool make_self_signed(QSslKey* key, QSslCertificate* certificate, int valid_from_days, int valid_days) {
    Pkey pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!pkey)
        return false;
    X509Ptr x(X509_new());
    if (!x)
        return false;
    // X.509 versions count from zero: 2 marks a v3 certificate.
    X509_set_version(x.get(), 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        return false;
    // DER integers are signed, so clearing the top bit keeps the 128-bit serial positive; a first
    // byte of 0xff becomes 0x7f.
    serial[0] &= 0x7f;
    std::unique_ptr<BIGNUM, Free<BN_free>> bn(BN_bin2bn(serial, sizeof serial, nullptr));
    ASN1_INTEGER* sn = X509_get_serialNumber(x.get());
    if (!bn || !BN_to_ASN1_INTEGER(bn.get(), sn))
        return false;
    // Peers check the key by its code, not the dates; the span only has to be a valid one.
    X509_gmtime_adj(X509_getm_notBefore(x.get()), long(valid_from_days) * 86400);
    // The long cast matters: with the defaults -1 and 36500, (−1 + 36500) × 86400 is about 3.15
    // billion seconds, past int's range; notBefore is one day back, notAfter 36499 days ahead.
    X509_gmtime_adj(X509_getm_notAfter(x.get()), long(valid_from_days + valid_days) * 86400);
    X509_set_pubkey(x.get(), pkey.get());
    X509_NAME* name = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("chimewick"), -1, -1,
                               0);
    // Issuer equals subject, and the key signs its own certificate below, which is what makes it
    // self-signed.
    X509_set_issuer_name(x.get(), name);
    if (X509_sign(x.get(), pkey.get(), EVP_sha256()) <= 0)
        return false;

    Bio kb(BIO_new(BIO_s_mem()));
    Bio cb(BIO_new(BIO_s_mem()));
    if (!kb || !cb || PEM_write_bio_PrivateKey(kb.get(), pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_X509(cb.get(), x.get()) != 1)
        return false;
    *key = QSslKey(bio_bytes(kb.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    *certificate = QSslCertificate(bio_bytes(cb.get()), QSsl::Pem);
    // The PEM text is parsed back by Qt; a null key or certificate from that parse reports
    // failure.
    return !key->isNull() && !certificate->isNull();
}

QByteArray certificate_public_key(const QSslCertificate& certificate) {
    // The backend's own X509 already holds the key as the certificate carries it: encoding that
    // takes a microsecond, while parsing the certificate again (OpenSSL 3.0 decodes its key through
    // the provider machinery) and re-encoding the key took a third of a millisecond per handshake.
    if (auto* x = static_cast<X509*>(certificate.handle())) {
        unsigned char* out = nullptr;
        // With *out null, i2d allocates the buffer and returns its length; OPENSSL_free releases
        // it once the bytes are copied.
        const int n = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(x), &out);
        if (n <= 0)
            return {};
        QByteArray spki(reinterpret_cast<const char*>(out), n);
        OPENSSL_free(out);
        return spki;
    }
    // Without a native X509 handle, the DER is parsed anew; a null certificate gives empty DER and
    // so an empty key.
    const QByteArray der = certificate.toDer();
    if (der.isEmpty())
        return {};
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    X509Ptr x(d2i_X509(nullptr, &p, der.size()));
    if (!x)
        return {};
    unsigned char* out = nullptr;
    const int n = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(x.get()), &out);
    if (n <= 0)
        return {};
    QByteArray spki(reinterpret_cast<const char*>(out), n);
    OPENSSL_free(out);
    return spki;
}

SecureIdentity load_or_make_secure_identity(const QString& data_dir, QString* error) {
    const QString key_path = QDir(data_dir).filePath(QString::fromLatin1(kSecureKeyFile));
    const QString cert_path = QDir(data_dir).filePath(QString::fromLatin1(kSecureCertFile));
    SecureIdentity id;
    const bool have_key = QFileInfo::exists(key_path);
    const bool have_cert = QFileInfo::exists(cert_path);
    // Either file existing chooses loading, so a damaged or half pair is reported rather than
    // overwritten by a new key.
    if (have_key || have_cert) {
        if (!have_key || !have_cert) {
            *error = L(ToolText::SecureKeyMissing)
                         .arg(QDir::toNativeSeparators(have_key ? cert_path : key_path),
                              QDir::toNativeSeparators(have_key ? key_path : cert_path));
            return SecureIdentity();
        }
        if (!is_owner_only(key_path)) {
            *error = L(ToolText::SecureKeyReadable).arg(QDir::toNativeSeparators(key_path));
            return SecureIdentity();
        }
        QFile kf(key_path);
        QFile cf(cert_path);
        // If either open fails, id stays null, valid() is false, and the unreadable-pair error
        // follows.
        if (kf.open(QIODevice::ReadOnly) && cf.open(QIODevice::ReadOnly)) {
            id.key = QSslKey(kf.readAll(), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
            id.certificate = QSslCertificate(cf.readAll(), QSsl::Pem);
            id.public_key = certificate_public_key(id.certificate);
        }
        if (!id.valid()) {
            *error = L(ToolText::SecureKeyUnreadable)
                         .arg(QDir::toNativeSeparators(key_path), QDir::toNativeSeparators(cert_path));
            return SecureIdentity();
        }
        return id;
    }
    // Reached only when neither file exists.
    if (!make_self_signed(&id.key, &id.certificate)) {
        *error = L(ToolText::SecureNoKeyPair);
        return SecureIdentity();
    }
    id.public_key = certificate_public_key(id.certificate);
    // The key first: a certificate without its key would stop the next start.
    if (!write_owner_only(key_path, id.key.toPem()) || !write_owner_only(cert_path, id.certificate.toPem())) {
        // Both are removed so the next start makes a fresh pair instead of finding only one file.
        QFile::remove(key_path);
        QFile::remove(cert_path);
        *error = L(ToolText::SecureKeyNotWritten).arg(QDir::toNativeSeparators(key_path));
        return SecureIdentity();
    }
    return id;
}

} // namespace cw
