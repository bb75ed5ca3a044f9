// Key codes and the pins of trust on first use.
#include "messaging/key_code.h"
#include "messaging/pin_store.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Two codes in the twelve five-digit groups that key_code produces. They differ in every group
// except the fifth and the tenth, so they stand for two different keys.
const QString kA = u"11111 22222 33333 44444 55555 66666 77777 88888 99999 00000 12345 67890"_s;
const QString kB = u"99999 88888 77777 66666 55555 44444 33333 22222 11111 00000 54321 09876"_s;
} // namespace

class TestPins : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // All tests share one file path, inside a folder that lives as long as the test object.
    QString path() const { return m_dir.filePath(u"pins.txt"_s); }

private Q_SLOTS:
    // Runs before each test function, so no pin is left over from the previous test.
    void init() { QFile::remove(path()); }

    void key_code_is_twelve_groups_that_tell_keys_apart() {
        const QString a = cw::key_code("key one");
        // Eleven groups each followed by a single space, then a twelfth group with none: 60 digits
        // in all.
        QVERIFY(QRegularExpression(u"^(\\d{5} ){11}\\d{5}$"_s).match(a).hasMatch());
        QCOMPARE(cw::key_code("key one"), a);
        QVERIFY(cw::key_code("key one!") != a);
        QVERIFY(cw::key_code({}).isEmpty());
        // compact_code removes the grouping and grouped_code puts it back, so the round trip
        // returns the same text.
        QCOMPARE(cw::grouped_code(cw::compact_code(a)), a);
    }

    void compact_code_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("grouped") << kA << true;
        QTest::newRow("run together") << QString(kA).remove(u' ') << true;
        // Spaces become dashes, and index 29, the separator after the fifth group, becomes a line
        // break. The code stays valid, so every one of these separators is skipped.
        QTest::newRow("dashes and a line break") << QString(kA).replace(u' ', u'-').replace(29, 1, u"\n"_s) << true;
        QTest::newRow("a digit short") << kA.chopped(1) << false;
        QTest::newRow("a digit long") << kA + u'1' << false;
        QTest::newRow("a letter") << QString(kA).replace(0, 1, u"O"_s) << false;
        QTest::newRow("empty") << QString() << false;
    }
    void compact_code() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // Invalid text gives an empty result, so emptiness is the only validity signal checked
        // here.
        QCOMPARE(!cw::compact_code(text).isEmpty(), valid);
    }

    // Traces one contact's mark: Plain before any key, Secure once the first key is pinned,
    // NotVerified when a secured contact later comes in plain, and KeyChanged for a different key,
    // which is kept as offered while the pin stays.
    void first_secure_contact_pins_and_a_other_key_is_flagged() {
        cw::PinStore pins(path());
        QCOMPARE(pins.plain_contact(u"Lee"_s), cw::LinkMark::Plain);
        QCOMPARE(pins.secure_contact(u"Lee"_s, kA), cw::LinkMark::Secure);
        QCOMPARE(pins.secure_contact(u"Lee"_s, kA), cw::LinkMark::Secure);
        QCOMPARE(pins.plain_contact(u"Lee"_s), cw::LinkMark::NotVerified);
        QCOMPARE(pins.secure_contact(u"Lee"_s, kB), cw::LinkMark::KeyChanged);
        // The pin stays the first key; the other one waits for the user.
        QCOMPARE(pins.find(u"Lee"_s)->code, cw::compact_code(kA));
        QCOMPARE(pins.find(u"Lee"_s)->offered, cw::compact_code(kB));
        QCOMPARE(pins.mark_of(u"Lee"_s), cw::LinkMark::KeyChanged);
        QCOMPARE(pins.identity_of(kA), u"Lee"_s);
        QVERIFY(pins.identity_of(kB).isEmpty());
    }

    // trust takes a code typed by the user. A malformed code is BadCode, and one that is neither
    // pinned nor offered is Mismatch. The pinned code becomes Verified, and a code offered after a
    // KeyChanged replaces the pin.
    void trust_verifies_accepts_a_new_key_or_refuses() {
        cw::PinStore pins(path());
        pins.secure_contact(u"Lee"_s, kA);
        QCOMPARE(pins.trust(u"Lee"_s, u"12345"_s), cw::PinStore::Trust::BadCode);
        QCOMPARE(pins.trust(u"Lee"_s, kB), cw::PinStore::Trust::Mismatch); // never shown by Lee
        QCOMPARE(pins.mark_of(u"Lee"_s), cw::LinkMark::Secure);
        QCOMPARE(pins.trust(u"Lee"_s, QString(kA).remove(u' ')), cw::PinStore::Trust::Verified);
        QCOMPARE(pins.mark_of(u"Lee"_s), cw::LinkMark::Verified);
        QCOMPARE(pins.secure_contact(u"Lee"_s, kB), cw::LinkMark::KeyChanged);
        // kB was offered by the secure_contact just above, so trusting it now replaces the pin
        // instead of giving Mismatch.
        QCOMPARE(pins.trust(u"Lee"_s, kB), cw::PinStore::Trust::Replaced);
        QCOMPARE(pins.secure_contact(u"Lee"_s, kB), cw::LinkMark::Verified);
        // After the replacement, the old key is the one reported as changed.
        QCOMPARE(pins.secure_contact(u"Lee"_s, kA), cw::LinkMark::KeyChanged);
        // A code compared before any contact pins it, verified.
        QCOMPARE(pins.trust(u"Park"_s, kA), cw::PinStore::Trust::Verified);
        QCOMPARE(pins.secure_contact(u"Park"_s, kA), cw::LinkMark::Verified);
    }

    void pins_persist_owner_only_and_a_second_writer_is_seen() {
        {
            cw::PinStore pins(path());
            pins.secure_contact(u"영업:김"_s, kA);
            pins.secure_contact(u"bad\tname"_s, kA); // never pinned: it would break the lines
        }
        // 0x0077 covers the group and other flags of QFileDevice::Permissions; none of them may be
        // set.
        QCOMPARE(QFile::permissions(path()) & 0x0077, QFileDevice::Permissions());
        cw::PinStore running(path());
        QCOMPARE(running.mark_of(u"영업:김"_s), cw::LinkMark::Secure);
        QCOMPARE(running.mark_of(u"bad\tname"_s), cw::LinkMark::Plain);
        // A tool trusts the peer while the copy runs; the copy sees it at its next question.
        QTest::qWait(20);
        cw::PinStore tool(path());
        QCOMPARE(tool.trust(u"영업:김"_s, kA), cw::PinStore::Trust::Verified);
        QCOMPARE(running.mark_of(u"영업:김"_s), cw::LinkMark::Verified);
    }

    // A pins file that others may write is not used: marks fall back to Plain and error() says
    // why.
    void pins_open_to_others_are_not_used() {
        {
            cw::PinStore pins(path());
            pins.secure_contact(u"Lee"_s, kA);
        }
        QFile::setPermissions(path(), QFile::permissions(path()) | QFileDevice::WriteOther);
        cw::PinStore pins(path());
        QCOMPARE(pins.mark_of(u"Lee"_s), cw::LinkMark::Plain);
        QVERIFY(!pins.error().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPins)
#include "test_pins.moc"
