// The secure link between two copies on loopback: identity files, TLS for messages and files with
// nothing readable on the wire, copies of the old kind still served in clear, pinning, downgrades
// refused, and hostile TLS peers. Loopback addresses 127.0.70.x only.
#include "messaging/key_code.h"
#include "net/messenger.h"
#include "net/secure_identity.h"
#include "net/secure_link.h"
#include "net_helpers.h"
#include "settings/language_table.h"
#include "text/cp949.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kKim = u"127.0.70.2"_s;   // copy A
const QString kLee = u"127.0.70.3"_s;   // copy B
const QString kProxy = u"127.0.70.4"_s; // the test's own relay to B, which keeps what passes
const QString kOld = u"127.0.70.5"_s;   // a copy of the old kind: 6713 and 6715 in clear only
const QString kHostile = u"127.0.70.6"_s;
const QByteArray kMarker = "PLAINTEXT-MARKER-7fd1";

QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Relays connections on address:port to target:port and keeps every byte both ways.
class Relay : public QObject {
public:
    QByteArray seen;

    bool listen(const QString& address, const QString& target, quint16 port) {
        connect(&m_server, &QTcpServer::newConnection, this, [this, address, target, port] {
            while (QTcpSocket* in = m_server.nextPendingConnection()) {
                auto* out = new QTcpSocket(in);
                out->bind(QHostAddress(address), 0);
                connect(in, &QTcpSocket::readyRead, out, [this, in, out] { pass(in, out); });
                connect(out, &QTcpSocket::connected, out, [this, in, out] { pass(in, out); });
                connect(out, &QTcpSocket::readyRead, in, [this, in, out] { pass(out, in); });
                connect(in, &QTcpSocket::disconnected, out, [out] { out->disconnectFromHost(); });
                connect(out, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
                out->connectToHost(target, port);
            }
        });
        return m_server.listen(QHostAddress(address), port);
    }

private:
    void pass(QTcpSocket* from, QTcpSocket* to) {
        if (to->state() != QAbstractSocket::ConnectedState)
            return;
        const QByteArray b = from->readAll();
        seen += b;
        to->write(b);
    }
    QTcpServer m_server;
};

} // namespace

class TestSecure : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir_a, m_dir_b;
    std::unique_ptr<cw::Messenger> a, b;
    std::unique_ptr<cwtest::UdpPeer> m_udp;

    cw::SendOutcome send(cw::Messenger& from, const QStringList& to, const QString& text, const QString& attach = {},
                         bool allow_plain = false) {
        QSignalSpy finished(&from, &cw::Messenger::send_finished);
        if (!from.send_message(to, text, attach, allow_plain))
            return {};
        if (!finished.wait(15000))
            return {};
        return finished[0][0].value<cw::SendOutcome>();
    }

    // Lists identity at address in A's directory, as an answer datagram from there would.
    void list_in_a(const QString& identity, const QString& address) {
        cwtest::UdpPeer peer;
        QVERIFY(peer.bind(address, 0)); // the source address is what counts
        peer.send(cw::to_cp949(identity), kKim);
        QTRY_COMPARE(a->directory().identity_at(address), identity);
    }

private Q_SLOTS:
    void initTestCase() { cw::language().read_default_language(); }

    void init() {
        m_dir_a = std::make_unique<QTemporaryDir>();
        m_dir_b = std::make_unique<QTemporaryDir>();
        a = cwtest::messenger_on(m_dir_a->path(), kKim, u"Kim"_s);
        b = cwtest::messenger_on(m_dir_b->path(), kLee, u"Lee"_s);
        a->set_down_dir(m_dir_a->path() + u"/down/"_s);
        b->set_down_dir(m_dir_b->path() + u"/down/"_s);
        QVERIFY(a->start());
        QVERIFY(b->start());
        QVERIFY(a->secure_ready());
    }
    void cleanup() {
        a.reset();
        b.reset();
    }

    void identity_is_made_once_owner_only_and_kept() {
        QTemporaryDir dir;
        QString error;
        const cw::SecureIdentity first = cw::load_or_make_secure_identity(dir.path(), &error);
        QVERIFY2(first.valid(), qPrintable(error));
        for (const char* name : {cw::kSecureKeyFile, cw::kSecureCertFile})
            QCOMPARE(QFile::permissions(dir.filePath(QString::fromLatin1(name))) & 0x0077, QFileDevice::Permissions());
        const cw::SecureIdentity again = cw::load_or_make_secure_identity(dir.path(), &error);
        QCOMPARE(cw::key_code(again.public_key), cw::key_code(first.public_key));
        QVERIFY(cw::key_code(first.public_key) != a->own_code()); // every install has its own

        // A key others may read is not used, and not replaced either: peers pinned it.
        const QString key = dir.filePath(QString::fromLatin1(cw::kSecureKeyFile));
        QFile::setPermissions(key, QFile::permissions(key) | QFileDevice::ReadGroup);
        error.clear();
        QVERIFY(!cw::load_or_make_secure_identity(dir.path(), &error).valid());
        QVERIFY(error.contains(u"chmod 600"_s));
        QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(dir.filePath(QString::fromLatin1(cw::kSecureCertFile)));
        QVERIFY(!cw::load_or_make_secure_identity(dir.path(), &error).valid());
        QVERIFY(QFile::exists(key));
    }

    // Codes are pinned on disk: the key must be read from a certificate the same way for ever, as
    // the SubjectPublicKeyInfo it carries (here the bytes openssl pkey -pubin -outform DER prints).
    void the_code_is_taken_from_the_key_the_certificate_carries() {
        const QByteArray pem = "-----BEGIN CERTIFICATE-----\n"
                               "MIIBbjCCAROgAwIBAgIUX+wcP/dBarnkQ9H7xs8QKjC1KCgwCgYIKoZIzj0EAwIw\n"
                               "DDEKMAgGA1UEAwwBeDAeFw0yNjEyMTUwMjUwNTVaFw0yNjEyMTcwMjUwNTVaMAwx\n"
                               "CjAIBgNVBAMMAXgwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAARIPBa1etAJtOKS\n"
                               "G5kyrqR+QOCYnaOz+fP9Djo84zQZKdq9f5UGc9h7owMbGh7aPOUhFU4Wy8hde/IX\n"
                               "pATRfIqko1MwUTAdBgNVHQ4EFgQU0mEskE7Bw9oxFvtrfZKkYd+sUQIwHwYDVR0j\n"
                               "BBgwFoAU0mEskE7Bw9oxFvtrfZKkYd+sUQIwDwYDVR0TAQH/BAUwAwEB/zAKBggq\n"
                               "hkjOPQQDAgNJADBGAiEAzBwF2WcEPMiPCO4biLuRPxTxirHWxIsIncfAvHkvh1MC\n"
                               "IQCjPO/Vw1K9junxaFoss6xZwP9zQLFNo9PE1t9pZRYlVg==\n"
                               "-----END CERTIFICATE-----\n";
        const QByteArray spki = QByteArray::fromHex(
            "3059301306072a8648ce3d020106082a8648ce3d03010703420004483c16b57ad009b4e2921b9932aea47e40e0989da3b3f9f3fd"
            "0e3a3ce3341929dabd7f950673d87ba3031b1a1eda3ce521154e16cbc85d7bf217a404d17c8aa4");
        QCOMPARE(cw::certificate_public_key(QSslCertificate(pem)), spki);
        QCOMPARE(cw::certificate_public_key(QSslCertificate(QSslCertificate(pem).toDer(), QSsl::Der)), spki);
        QVERIFY(cw::certificate_public_key(QSslCertificate()).isEmpty());
    }

    void message_and_file_cross_encrypted_and_pin_the_peer() {
        Relay messages, files;
        QVERIFY(messages.listen(kProxy, kLee, cw::kSecureMessagePort));
        QVERIFY(files.listen(kProxy, kLee, cw::kSecureFilePort));
        list_in_a(u"Lee"_s, kProxy);
        QTemporaryDir src;
        const QString path = src.filePath(u"report.txt"_s);
        QByteArray content;
        for (int i = 0; i < 20000; ++i)
            content += kMarker + QByteArray::number(i);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QSignalSpy arrived(b.get(), &cw::Messenger::message_arrived);
        QSignalSpy file(b.get(), &cw::Messenger::file_received);
        const cw::SendOutcome out = send(*a, {u"Lee"_s}, QString::fromLatin1(kMarker), path);
        QCOMPARE(out.reached_names, QStringList{u"Lee"_s});
        QCOMPARE(out.reached_marks, QList<cw::LinkMark>{cw::LinkMark::Secure});
        QTRY_COMPARE(arrived.size(), 1);
        const auto msg = arrived[0][0].value<cw::ArrivedMessage>();
        QVERIFY(msg.lines.join(u'\n').contains(QString::fromLatin1(kMarker)));
        QCOMPARE(msg.mark, cw::LinkMark::Secure);
        QCOMPARE(msg.code, a->own_code());
        QTRY_COMPARE_WITH_TIMEOUT(file.size(), 1, 15000);
        QVERIFY(file[0][2].toBool());
        QCOMPARE(file[0][4].value<cw::LinkMark>(), cw::LinkMark::Secure);
        QCOMPARE(bytes_of(file[0][1].toString()), content);

        // Both went through the relay, as TLS records only.
        QVERIFY(messages.seen.size() > 200);
        QVERIFY(files.seen.size() > content.size());
        QVERIFY(messages.seen.startsWith("\x16\x03"));
        QVERIFY(!messages.seen.contains(kMarker));
        QVERIFY(!files.seen.contains(kMarker));
        QVERIFY(!files.seen.contains("SEND;"));

        // First contact pinned each side's key under the other's name.
        QCOMPARE(a->pins().find(u"Lee"_s)->code, cw::compact_code(b->own_code()));
        QCOMPARE(b->pins().find(u"Kim"_s)->code, cw::compact_code(a->own_code()));
        QCOMPARE(a->user_mark(u"Lee"_s, kProxy), cw::LinkMark::Secure);
    }

    // Many times what either end buffers: the receiver takes decrypted bytes in batches, and must
    // neither lose the tail that comes with the sender's close nor stall when its buffer is full.
    void a_large_file_crosses_the_secure_link_whole() {
        list_in_a(u"Lee"_s, kLee);
        QTemporaryDir src;
        const QString path = src.filePath(u"large.bin"_s);
        QByteArray content;
        content.reserve(12 << 20);
        for (quint32 i = 0; content.size() < (12 << 20) + 4321; ++i)
            content.append(reinterpret_cast<const char*>(&i), sizeof i);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QSignalSpy file(b.get(), &cw::Messenger::file_received);
        const cw::SendOutcome out = send(*a, {u"Lee"_s}, u"large"_s, path);
        QCOMPARE(out.reached_marks, QList<cw::LinkMark>{cw::LinkMark::Secure});
        QTRY_COMPARE_WITH_TIMEOUT(file.size(), 1, 30000);
        QVERIFY(file[0][2].toBool());
        QCOMPARE(file[0][4].value<cw::LinkMark>(), cw::LinkMark::Secure);
        QVERIFY(bytes_of(file[0][1].toString()) == content);
    }

    void a_copy_of_the_old_kind_is_served_in_clear_both_ways() {
        cwtest::RawServer old;
        QVERIFY(old.listen(kOld, 6713));
        list_in_a(u"Old"_s, kOld);
        const cw::SendOutcome out = send(*a, {u"Old"_s}, QString::fromLatin1(kMarker));
        QCOMPARE(out.reached_names, QStringList{u"Old"_s});
        QCOMPARE(out.reached_marks, QList<cw::LinkMark>{cw::LinkMark::Plain});
        QTRY_COMPARE(old.closed, 1);
        QVERIFY(old.received[0].startsWith("Kim\r\n"));
        QVERIFY(old.received[0].contains(kMarker));
        QCOMPARE(a->user_mark(u"Old"_s, kOld), cw::LinkMark::Plain);

        // And its message to us is taken in clear, as before.
        QSignalSpy arrived(a.get(), &cw::Messenger::message_arrived);
        cwtest::raw_send(kOld, kKim, 6713, "Old\r\n(03/15\r\nReceived with:Kim,\r\n-----\r\nhello", this);
        QTRY_COMPARE(arrived.size(), 1);
        QCOMPARE(arrived[0][0].value<cw::ArrivedMessage>().mark, cw::LinkMark::Plain);
    }

    void pinned_name_in_clear_is_not_verified_and_never_sent_in_clear() {
        // Lee's key is pinned by a first secure contact.
        list_in_a(u"Lee"_s, kLee);
        QCOMPARE(send(*a, {u"Lee"_s}, u"first"_s).reached_marks, QList<cw::LinkMark>{cw::LinkMark::Secure});
        QVERIFY(a->pins().find(u"Lee"_s));

        // Someone in clear claims to be Lee.
        QSignalSpy arrived(a.get(), &cw::Messenger::message_arrived);
        cwtest::raw_send(kOld, kKim, 6713, "Lee\r\n(03/15\r\nReceived with:Kim,\r\n-----\r\nit is me", this);
        QTRY_COMPARE(arrived.size(), 1);
        QCOMPARE(arrived[0][0].value<cw::ArrivedMessage>().mark, cw::LinkMark::NotVerified);

        // Lee now answers at an address where only the clear port listens: the secure port is
        // blocked. The send fails with the reason instead of going out in clear.
        cwtest::RawServer clear_only;
        QVERIFY(clear_only.listen(kOld, 6713));
        list_in_a(u"Lee"_s, kOld);
        const cw::SendOutcome refused = send(*a, {u"Lee"_s}, QString::fromLatin1(kMarker));
        QVERIFY(refused.reached_names.isEmpty());
        QCOMPARE(refused.failed_names, QStringList{u"Lee"_s});
        QCOMPARE(refused.reasons.size(), 1);
        QVERIFY(refused.reasons[0].contains(u"not sent in clear"_s));
        // The window may offer clear for this one send: a plain send would reach Lee.
        QCOMPARE(refused.plain_possible, QStringList{u"Lee"_s});
        QTest::qWait(100);
        QCOMPARE(clear_only.received.size(), 0);
        QCOMPARE(a->user_mark(u"Lee"_s, kOld), cw::LinkMark::NotVerified);

        // The user agreed to clear for this one send.
        const cw::SendOutcome once = send(*a, {u"Lee"_s}, u"once in clear"_s, {}, true);
        QCOMPARE(once.reached_marks, QList<cw::LinkMark>{cw::LinkMark::Plain});
        QTRY_COMPARE(clear_only.closed, 1);
    }

    void a_new_key_under_a_pinned_name_is_flagged_and_not_sent_to() {
        list_in_a(u"Lee"_s, kLee);
        // Lee was pinned with another key (an earlier install, or an impostor now).
        const QString old_code = cw::key_code("Lee's earlier key");
        QCOMPARE(a->pins().trust(u"Lee"_s, old_code), cw::PinStore::Trust::Verified);
        QSignalSpy at_b(b.get(), &cw::Messenger::message_arrived);
        const cw::SendOutcome out = send(*a, {u"Lee"_s}, QString::fromLatin1(kMarker));
        QVERIFY(out.reached_names.isEmpty());
        QCOMPARE(out.reasons.size(), 1);
        QVERIFY(out.reasons[0].contains(old_code));
        QVERIFY(out.reasons[0].contains(b->own_code()));
        // A changed key is never offered clear instead.
        QVERIFY(out.plain_possible.isEmpty());
        QTest::qWait(100);
        QCOMPARE(at_b.size(), 0);
        QCOMPARE(a->user_mark(u"Lee"_s, kLee), cw::LinkMark::KeyChanged);

        // Lee's messages are still shown, marked, with both codes.
        QSignalSpy arrived(a.get(), &cw::Messenger::message_arrived);
        QString error;
        const cw::SecureIdentity lee = cw::load_or_make_secure_identity(m_dir_b->path(), &error);
        QVERIFY2(lee.valid(), qPrintable(error));
        cw::deliver_secure(cw::secure_configuration(lee), QHostAddress(kLee), kKim, cw::kSecureMessagePort,
                           "Lee\r\n(03/15\r\nReceived with:Kim,\r\n-----\r\nnew key", {}, this,
                           [](cw::SecureResult, const QString&) {});
        QTRY_COMPARE(arrived.size(), 1);
        const auto msg = arrived[0][0].value<cw::ArrivedMessage>();
        QCOMPARE(msg.mark, cw::LinkMark::KeyChanged);
        QCOMPARE(msg.pinned_code, old_code);
        QCOMPARE(msg.code, b->own_code());

        // Accepting the new code lets sending go on.
        QCOMPARE(a->pins().trust(u"Lee"_s, b->own_code()), cw::PinStore::Trust::Replaced);
        QCOMPARE(send(*a, {u"Lee"_s}, u"again"_s).reached_marks, QList<cw::LinkMark>{cw::LinkMark::Verified});
    }

    // What the copy learnt of its peers' links is known again at once after a restart, before any
    // probe: a lock is neither lost nor shown where the link was found missing.
    void marks_are_known_after_a_restart() {
        list_in_a(u"Lee"_s, kLee); // the probe finds Lee speaking the link; nothing is pinned yet
        QTRY_COMPARE(a->user_mark(u"Lee"_s, kLee), cw::LinkMark::Secure);
        QVERIFY(!a->pins().find(u"Lee"_s));
        // A pinned name at an address where only the clear port answers.
        cwtest::RawServer clear_only;
        QVERIFY(clear_only.listen(kOld, 6713));
        QCOMPARE(a->pins().trust(u"Old"_s, cw::key_code("Old's key")), cw::PinStore::Trust::Verified);
        list_in_a(u"Old"_s, kOld);
        QTRY_COMPARE(a->user_mark(u"Old"_s, kOld), cw::LinkMark::NotVerified);

        const auto restart = [this] {
            a.reset();
            a = cwtest::messenger_on(m_dir_a->path(), kKim, u"Kim"_s);
            QVERIFY(a->start());
        };
        restart();
        QCOMPARE(a->user_mark(u"Lee"_s, kLee), cw::LinkMark::Secure);
        QCOMPARE(a->user_mark(u"Old"_s, kOld), cw::LinkMark::NotVerified);
        QCOMPARE(a->user_mark(u"Park"_s, kHostile), cw::LinkMark::Plain);

        // A memory others may write is not believed.
        const QString memory = m_dir_a->filePath(u"secure_seen.txt"_s);
        QCOMPARE(QFile::permissions(memory) & 0x0077, QFileDevice::Permissions());
        QFile::setPermissions(memory, QFile::permissions(memory) | QFileDevice::WriteOther);
        restart();
        QCOMPARE(a->user_mark(u"Lee"_s, kLee), cw::LinkMark::Plain);
    }

    void hostile_tls_peers_neither_crash_nor_stall_the_listener() {
        a->set_peer_limits(60000, 32 * 1024, 30000);
        QSignalSpy arrived(a.get(), &cw::Messenger::message_arrived);
        // Garbage where a handshake should be, and a handshake cut short.
        cwtest::raw_send(kHostile, kKim, cw::kSecureMessagePort, QByteArray(3000, '\x16'), this);
        cwtest::raw_send(kHostile, kKim, cw::kSecureMessagePort, QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc", 9),
                         this);
        cwtest::raw_send(kHostile, kKim, cw::kSecureFilePort, "SEND;x.txt;1000;\r\n", this);
        // A TLS client without a certificate is turned away before anything is taken.
        QSslSocket anonymous;
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setProtocol(QSsl::TlsV1_3OrLater);
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        anonymous.setSslConfiguration(c);
        anonymous.bind(QHostAddress(kHostile), 0);
        connect(&anonymous, &QSslSocket::encrypted, &anonymous, [&] {
            anonymous.write("Evil\r\n(03/15\r\nReceived with:Kim,\r\n-----\r\nno certificate");
            anonymous.disconnectFromHost();
        });
        anonymous.connectToHostEncrypted(kKim, cw::kSecureMessagePort);
        // An expired certificate carries a key like any other: trust comes from the pin.
        QSslKey key;
        QSslCertificate expired;
        QVERIFY(cw::make_self_signed(&key, &expired, -400, 30));
        cw::SecureIdentity stale{key, expired, cw::certificate_public_key(expired)};
        bool delivered = false;
        cw::deliver_secure(cw::secure_configuration(stale), QHostAddress(kHostile), kKim, cw::kSecureMessagePort,
                           "Stale\r\n(03/15\r\nReceived with:Kim,\r\n-----\r\nold certificate", {}, this,
                           [&](cw::SecureResult r, const QString&) { delivered = r == cw::SecureResult::Ok; });
        QTRY_VERIFY(delivered);
        QTRY_COMPARE(arrived.size(), 1);
        QCOMPARE(arrived[0][0].value<cw::ArrivedMessage>().lines.value(0), u"Stale"_s);
        QTest::qWait(300);
        QCOMPARE(arrived.size(), 1); // nothing from the one without a certificate

        // Then a real peer is served at once.
        list_in_a(u"Lee"_s, kLee);
        QSignalSpy at_b(b.get(), &cw::Messenger::message_arrived);
        QCOMPARE(send(*a, {u"Lee"_s}, u"still here"_s).reached_marks, QList<cw::LinkMark>{cw::LinkMark::Secure});
        QTRY_COMPARE(at_b.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSecure)
#include "test_secure.moc"
