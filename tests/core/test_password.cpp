/*
 * Checks the password file helpers in throwaway folders. store writes one salted line in the
 * $argon2id$ format with owner-only mode. verify answers Match, Mismatch, Unverifiable or
 * NoPassword, and remove and is_set follow whether the file exists. Each test makes its own
 * QTemporaryDir, so no file carries over from one test or data row to the next. mode_of reads
 * permission bits straight from stat, so octal modes compare exactly.
 */
#include "settings/password_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "file_helpers.h"

using namespace Qt::StringLiterals;
using cw::password::Check;
using cwtest::bytes_of;
using cwtest::put;

namespace {
// Returns only the permission bits of path, or 0 when stat fails. A missing file therefore gives
// 0, which cannot equal the 0600 the tests expect, so the comparison fails rather than passing by
// accident.
mode_t mode_of(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}
} // namespace

class TestPassword : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Stores under a wide-open umask, then checks the file: mode 0600, one CRLF-ended hash line
    // with no plaintext, and no temporary copy left beside it. A second store must give different
    // bytes that still verify.
    void file_is_salted_argon2id_hash_owner_only() {
        QTemporaryDir dir;
        const QString path = cw::password::file_path(dir.path());
        QCOMPARE(path, dir.filePath(u"password.dat"_s));
        QVERIFY(!cw::password::is_set(path));

        // Even with a umask that lets everyone read, the file never gets wider than the owner.
        const mode_t old_mask = ::umask(0);
        QString error;
        // umask is process-wide, so it is put back right after store, before any check can return
        // early and leave it at 0 for later tests.
        const bool stored = cw::password::store(path, u"secret"_s, &error);
        ::umask(old_mask);
        QVERIFY2(stored, qPrintable(error));
        QVERIFY(cw::password::is_set(path));
        // With umask 0 nothing masks the creation mode, so 0600 here can only come from store
        // itself.
        QCOMPARE(mode_of(path), mode_t(0600));

        const QByteArray first = bytes_of(path);
        // The line is passed as the failure message, so a wrong format shows up in the test log.
        QVERIFY2(first.startsWith("$argon2id$"), first.constData());
        QVERIFY(first.endsWith("\r\n"));
        // Exactly one newline: the hash line and nothing after it.
        QCOMPARE(first.count('\n'), 1);
        QVERIFY(!first.contains("secret"));
        // Nothing else was left beside it (no temporary copy).
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"password.dat"_s});

        // A new salt each time, and replacing a file that was world-readable narrows it.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        // The error pointer is left out here because the argument is optional.
        QVERIFY(cw::password::store(path, u"secret"_s));
        QCOMPARE(mode_of(path), mode_t(0600));
        // Same password, different bytes: only a fresh salt on each store explains the difference.
        QVERIFY(bytes_of(path) != first);
        QCOMPARE(cw::password::verify(path, u"secret"_s), Check::Match);
    }

    // Each row pairs the stored password with the typed one. Letter case, prefixes, empty strings
    // and non-Latin text must compare exactly, yet a composed and a decomposed form of the same
    // text count as equal.
    void verify_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("match");
        QTest::newRow("same") << u"secret"_s << u"secret"_s << true;
        QTest::newRow("other") << u"secret"_s << u"secreT"_s << false;
        QTest::newRow("letter case") << u"Secret"_s << u"secret"_s << false;
        QTest::newRow("prefix") << u"secret"_s << u"secre"_s << false;
        // An empty password is still stored as a hash, so an empty typed password against it is a
        // Match, not NoPassword.
        QTest::newRow("empty stored, empty typed") << QString() << QString() << true;
        QTest::newRow("empty stored, text typed") << QString() << u"x"_s << false;
        QTest::newRow("text stored, empty typed") << u"x"_s << QString() << false;
        QTest::newRow("hangul") << u"비밀번호 123"_s << u"비밀번호 123"_s << true;
        QTest::newRow("hangul, one syllable off") << u"비밀번호"_s << u"비밀번오"_s << false;
        // Jamo typed by an input method that does not compose are the same password.
        QTest::newRow("hangul composed vs jamo")
            << u"한글"_s << u"한글"_s.normalized(QString::NormalizationForm_D) << true;
        // These characters differ only above the low byte, so the row fails if any step cut the
        // text down to 8 bits before hashing.
        QTest::newRow("beyond 8 bits") << u"пароль★"_s << u"пароль☆"_s << false;
    }
    void verify() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, match);
        QTemporaryDir dir;
        const QString path = cw::password::file_path(dir.path());
        QVERIFY(cw::password::store(path, stored));
        QCOMPARE(cw::password::verify(path, typed), match ? Check::Match : Check::Mismatch);
    }

    // These files exist, so is_set reports a password, but none holds a hash that can be checked.
    // verify must answer Unverifiable for both an empty and a real typed password.
    void unverifiable_file_data() {
        QTest::addColumn<QByteArray>("bytes");
        // An older copy kept an 8-bit scrambled line; it cannot be checked and must not let anyone in.
        QTest::newRow("scrambled line") << QByteArray("\x8f\x13\xe2\x7a\x01\x9c\r\n");
        QTest::newRow("empty line") << QByteArray("\r\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("damaged hash") << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$broken\r\n");
        // 400 characters after the prefix and no line end at all.
        QTest::newRow("overlong line") << (QByteArray("$argon2id$") + QByteArray(400, 'a'));
        // The explicit length 15 keeps the embedded NUL and the bytes after it; without it the
        // array would stop at the NUL.
        QTest::newRow("nul inside") << QByteArray("$argon2id$\0v=19", 15);
    }
    void unverifiable_file() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = cw::password::file_path(dir.path());
        put(path, bytes);
        QVERIFY(cw::password::is_set(path));
        QCOMPARE(cw::password::verify(path, QString()), Check::Unverifiable);
        QCOMPARE(cw::password::verify(path, u"secret"_s), Check::Unverifiable);
    }

    // Only the line end is rewritten and the hash characters stay the same, so verify must accept
    // a bare LF as well as CRLF.
    void hash_with_lf_only_line_end_still_verifies() {
        // Someone's editor may have turned CR LF into LF.
        QTemporaryDir dir;
        const QString path = cw::password::file_path(dir.path());
        QVERIFY(cw::password::store(path, u"암호"_s));
        QByteArray line = bytes_of(path);
        line.replace("\r\n", "\n");
        put(path, line);
        QCOMPARE(cw::password::verify(path, u"암호"_s), Check::Match);
    }

    // A missing file means NoPassword, not Unverifiable. Removing an absent file succeeds, and a
    // real remove returns the state to NoPassword.
    void remove_and_missing_file() {
        QTemporaryDir dir;
        const QString path = cw::password::file_path(dir.path());
        QCOMPARE(cw::password::verify(path, u"anything"_s), Check::NoPassword);
        QVERIFY(cw::password::remove(path)); // nothing to remove is fine
        QVERIFY(cw::password::store(path, u"secret"_s));
        QString error;
        QVERIFY2(cw::password::remove(path, &error), qPrintable(error));
        QVERIFY(!cw::password::is_set(path));
        QCOMPARE(cw::password::verify(path, u"secret"_s), Check::NoPassword);
    }

    // The parent folder does not exist, so the write cannot happen. store must return false with a
    // message and leave nothing that is_set would see.
    void store_failure_reports_and_leaves_nothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"missing/password.dat"_s);
        QString error;
        QVERIFY(!cw::password::store(path, u"secret"_s, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!cw::password::is_set(path));
    }
};

QTEST_GUILESS_MAIN(TestPassword)
#include "test_password.moc"
