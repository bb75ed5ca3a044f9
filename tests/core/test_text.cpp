/*
 * Tests the text layer: converting between QString and the CP949 code page, finding characters
 * that code page cannot hold, picking a decoding from a byte-order mark, splitting lines, writing,
 * reading and appending line files, the message and clock stamps, and the replaceable clock. Most
 * checks are Qt data-driven: each *_data slot adds columns and rows, and the slot of the same name
 * without the suffix QFETCHes one row at a time. The stamp tests change the default QLocale, which
 * is process-wide, so they set US English again before leaving. clock_can_be_set installs a mock
 * clock and removes it with nullptr before comparing against the real time.
 */
#include "clock.h"
#include "text/cp949.h"
#include "text/text_file.h"
#include "text/timestamp.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

class TestText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cp949_encode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << u"Sales:Kim 1,2"_s << QByteArray("Sales:Kim 1,2");
        QTest::newRow("hangul KS X 1001") << u"가나"_s << QByteArray("\xB0\xA1\xB3\xAA");
        QTest::newRow("hangul UHC extension") << u"똠"_s << QByteArray("\x8C\x63");
        QTest::newRow("symbol of the log heading") << u"●"_s << QByteArray("\xA1\xDC");
        QTest::newRow("hanja") << u"漢"_s << QByteArray("\xF9\xD3");
        QTest::newRow("control bytes kept") << u"a\x01\x02\x03\r\n"_s << QByteArray("a\x01\x02\x03\r\n");
        QTest::newRow("latin accent unexpressible") << u"café"_s << QByteArray("caf?");
        // The emoji is a surrogate pair, two QChars, yet it must come out as a single '?', so the
        // encoder treats the pair as one character.
        QTest::newRow("emoji is one question mark") << u"a\U0001F600b"_s << QByteArray("a?b");
        // A high surrogate with no low partner still yields exactly one '?' rather than being
        // dropped.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    }
    void cp949_encode() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cw::to_cp949(text), bytes);
    }

    void cp949_round_trip() {
        // Every character here is encodable, so decoding the encoded bytes must return the text
        // unchanged; it mixes hangul, the extension syllable, the heading symbol, hanja and bare
        // jamo.
        const QString text = u"안녕하세요, 김철수입니다. 회의는 3시 ● 똠방각하 漢字 ㄱㄴ"_s;
        QCOMPARE(cw::from_cp949(cw::to_cp949(text)), text);
    }

    void cp949_bad_bytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // U+FFFD, which from_cp949 emits once for each byte or pair it cannot decode.
        const QString r(QChar::ReplacementCharacter);
        QTest::newRow("lead byte at the end") << QByteArray("ab\xB0") << u"ab"_s + r;
        QTest::newRow("0x80") << QByteArray("\x80x") << r + u"x"_s;
        QTest::newRow("0xFF") << QByteArray("\xFF") << r;
        QTest::newRow("unassigned pair") << QByteArray("\xC9\xA1z") << r + u"z"_s;
        // A lead byte followed by an ASCII byte does not swallow it: only the lead becomes U+FFFD,
        // the ASCII byte decodes on its own, and the next pair decodes normally.
        QTest::newRow("lead before an ascii byte keeps the ascii") << QByteArray("\xC7\x41\xB0\xA1") << r + u"A가"_s;
        // Likewise a control byte after a lead survives, so a carriage return cannot be lost to a
        // broken pair.
        QTest::newRow("lead before a control byte") << QByteArray("\xB0\x0Dz") << r + u"\rz"_s;
    }
    void cp949_bad_bytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(cw::from_cp949(bytes), text);
    }

    // What the code page cannot hold, found before it silently becomes '?'.
    void cp949_unencodable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("chars");
        QTest::addColumn<QString>("kept");
        QTest::newRow("ascii, hangul, hanja, symbols")
            << u"Kim 김철수 똠 漢 ● ? \t"_s << QStringList{} << u"Kim 김철수 똠 漢 ● ? \t"_s;
        QTest::newRow("each once, in order of appearance")
            << u"M\u00FCller \u2014 \u2713 \u00FC\u2014"_s << QStringList{u"\u00FC"_s, u"\u2014"_s, u"\u2713"_s}
            << u"M?ller ? ? ??"_s;
        QTest::newRow("emoji is one character")
            << u"hi \U0001F600\U0001F600 end"_s << QStringList{u"\U0001F600"_s} << u"hi ?? end"_s;
        // A lone surrogate is reported as its single QChar.
        QTest::newRow("lone surrogate") << u"a"_s + QChar(0xD83D) + u"b"_s << QStringList{QString(QChar(0xD83D))}
                                        << u"a?b"_s;
        // U+0085 is a C1 control, unlike the C0 controls the encoder keeps, so it is reported and
        // replaced.
        QTest::newRow("C1 control") << u"x\u0085"_s << QStringList{u"\u0085"_s} << u"x?"_s;
    }
    void cp949_unencodable() {
        QFETCH(QString, text);
        QFETCH(QStringList, chars);
        QFETCH(QString, kept);
        // cp949_unencodable lists each offending character once, in order of first appearance,
        // while cp949_kept replaces every occurrence with '?', as in "M?ller".
        QCOMPARE(cw::cp949_unencodable(text), chars);
        QCOMPARE(cw::cp949_kept(text), kept);
        // The kept text must encode to the same bytes as the original, so it shows exactly what
        // to_cp949 would write.
        QCOMPARE(cw::to_cp949(kept), cw::to_cp949(text));
        // Nothing is left to report in the kept text, because '?' itself is encodable.
        QCOMPARE(cw::cp949_unencodable(kept), QStringList{});
    }

    void describe_characters_data() {
        QTest::addColumn<QStringList>("chars");
        QTest::addColumn<int>("most");
        QTest::addColumn<QString>("said");
        QTest::newRow("visible ones quoted")
            << QStringList{u"\u2014"_s, u"\U0001F600"_s} << 12 << u"\"\u2014\" \"\U0001F600\""_s;
        QTest::newRow("unseen ones by number")
            << QStringList{u"\u200B"_s, u"\u0301"_s, u"\u00A0"_s, u"\u0085"_s, QString(QChar(0xDC00))} << 12
            << u"U+200B U+0301 U+00A0 U+0085 U+DC00"_s;
        // With most set to 2, only the first two characters are quoted and the third is replaced
        // by a trailing "...".
        QTest::newRow("past the most") << QStringList{u"\u00E9"_s, u"\u00FC"_s, u"\u00F1"_s} << 2
                                       << u"\"\u00E9\" \"\u00FC\" ..."_s;
    }
    void describe_characters() {
        QFETCH(QStringList, chars);
        QFETCH(int, most);
        QFETCH(QString, said);
        QCOMPARE(cw::describe_characters(chars, most), said);
    }

    // Loops over all 65536 two-byte inputs; since each byte gives at most one character, the
    // result can never exceed two.
    void cp949_every_byte_pair_decodes() {
        // Decoding any two bytes never crashes and never yields more characters than bytes.
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                const char raw[2] = {char(a), char(b)};
                QVERIFY(cw::from_cp949(QByteArrayView(raw, 2)).size() <= 2);
            }
        }
    }

    void decode_text_bytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("cp949") << QByteArray("\xB0\xA1") << u"가"_s;
        // decode_text_bytes chooses UTF-8, UTF-16LE or UTF-16BE from the leading mark and drops
        // the mark; without one, as in the row above, it decodes CP949.
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF\xEA\xB0\x80") << u"가"_s;
        QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE\x00\xAC\x0D\x00", 6) << u"가\r"_s;
        QTest::newRow("utf-16be bom") << QByteArray("\xFE\xFF\xAC\x00\x00\x0A", 6) << u"가\n"_s;
        QTest::newRow("empty") << QByteArray() << QString();
        // An odd byte left after the last full UTF-16 unit becomes one replacement character.
        QTest::newRow("truncated utf-16") << QByteArray("\xFF\xFE\x41\x00\x42", 5) << u"A\uFFFD"_s;
    }
    void decode_text_bytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(cw::decode_text_bytes(bytes), text);
    }

    void split_lines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << u"a\r\nb"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("cr") << u"a\rb"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("lf") << u"a\nb"_s << QStringList{u"a"_s, u"b"_s};
        // A final line end closes the last line instead of starting an empty one.
        QTest::newRow("trailing end adds no line") << u"a\r\n"_s << QStringList{u"a"_s};
        QTest::newRow("blank line kept") << u"a\r\n\r\nb\r\n"_s << QStringList{u"a"_s, QString(), u"b"_s};
        // "\n\r" is read as LF then CR, two separate ends, so an empty line sits between them.
        QTest::newRow("lf cr is two ends") << u"a\n\rb"_s << QStringList{u"a"_s, QString(), u"b"_s};
        QTest::newRow("empty") << QString() << QStringList{};
        // Empty text gives no lines, but a lone end gives one empty line.
        QTest::newRow("only an end") << u"\r"_s << QStringList{QString()};
    }
    void split_lines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(cw::split_lines(text), lines);
    }

    void write_then_read_lines() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f.txt"_s);
        QVERIFY(cw::write_lines(path, {u"김철수"_s, QString(), u"x"_s}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each line is encoded to CP949 and followed by CRLF, including the last one and the empty
        // one.
        QCOMPARE(f.readAll(), QByteArray("\xB1\xE8\xC3\xB6\xBC\xF6\r\n\r\nx\r\n"));
        QCOMPARE(cw::read_lines(path), std::optional<QStringList>(QStringList{u"김철수"_s, QString(), u"x"_s}));
        // A missing file yields an empty optional rather than an empty list.
        QVERIFY(!cw::read_lines(dir.filePath(u"missing.txt"_s)));
    }

    void failed_rewrite_keeps_old_file() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"recv.txt"_s);
        QVERIFY(cw::write_lines(path, {u"old"_s}));
        // Simulate a full disk: the process may not write more than 1 KiB to any file.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // 200 lines of 10 characters plus CRLF make 2400 bytes, well past the 1024-byte limit.
        const bool ok = cw::write_lines(path, QStringList(200, u"0123456789"_s));
        // The limit is restored before any check, so a failing check cannot leave later tests
        // under it.
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!ok);
        QCOMPARE(cw::read_lines(path), std::optional<QStringList>(QStringList{u"old"_s}));
        // Only the original file remains, so the failed rewrite leaves no extra file in the
        // folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"recv.txt"_s});
    }

    void append_creates_and_appends() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.txt"_s);
        // append_bytes creates the file on first use and writes the bytes exactly as given, adding
        // no line end.
        QVERIFY(cw::append_bytes(path, "one\r"));
        QVERIFY(cw::append_bytes(path, cw::to_cp949(u"둘\r"_s)));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("one\r\xB5\xD1\r"));
        // Fails, rather than creating folders, when the parent folder does not exist.
        QVERIFY(!cw::append_bytes(dir.filePath(u"no/such/folder.txt"_s), "x"));
    }

    void stamps_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("clock");
        // 2024-03-15 is a Friday; the stamp uses a 12-hour clock in which the midnight hour shows
        // as AM12 and the noon hour as PM12, while 14:30 shows as PM02:30.
        const QDate fri(2024, 3, 15);
        QTest::newRow("just after midnight")
            << QDateTime(fri, QTime(0, 5, 9)) << u"03/15(Fri)AM12:05"_s << u"12:05:09"_s;
        QTest::newRow("half past noon") << QDateTime(fri, QTime(12, 30)) << u"03/15(Fri)PM12:30"_s << u"12:30:00"_s;
        QTest::newRow("afternoon") << QDateTime(fri, QTime(14, 30, 7)) << u"03/15(Fri)PM02:30"_s << u"02:30:07"_s;
        QTest::newRow("before noon") << QDateTime(QDate(2024, 12, 1), QTime(11, 59, 59)) << u"12/01(Sun)AM11:59"_s
                                     << u"11:59:59"_s;
    }
    void stamps() {
        QFETCH(QDateTime, time);
        QFETCH(QString, stamp);
        QFETCH(QString, clock);
        // The weekday abbreviation follows the default locale, so it is pinned for the expected
        // "Fri".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(cw::message_stamp(time), stamp);
        QCOMPARE(cw::message_stamp_closed(time), stamp + u')');
        QCOMPARE(cw::clock_time(time.time()), clock);
        // clock_date gives the date part of the stamp, the first ten characters such as
        // "03/15(Fri)".
        QCOMPARE(cw::clock_date(time.date()), stamp.left(10));
    }

    void weekday_follows_locale() {
        QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
        // Only the weekday follows the locale; the AM and PM markers stay in Latin letters.
        QCOMPARE(cw::message_stamp(QDateTime(QDate(2024, 3, 15), QTime(9, 1))), u"03/15(금)AM09:01"_s);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void ymd_and_am_pm() {
        // Month and day are zero-padded to two digits, giving eight characters.
        QCOMPARE(cw::ymd(QDate(2024, 3, 5)), u"20240305"_s);
        QCOMPARE(cw::am_pm(QTime(11, 59, 59)), u"AM"_s);
        // Noon exactly is the first PM moment.
        QCOMPARE(cw::am_pm(QTime(12, 0)), u"PM"_s);
    }

    void clock_can_be_set() {
        const QDateTime t(QDate(2030, 1, 2), QTime(3, 4, 5));
        cw::MockClock mock(t);
        // While installed, Clock::current reads the mock, which stays at t until advance_seconds
        // moves it.
        cw::Clock::install(&mock);
        QCOMPARE(cw::Clock::current(), t);
        mock.advance_seconds(61);
        QCOMPARE(cw::Clock::current(), t.addSecs(61));
        // Installing nullptr returns to the system time, checked to within five seconds.
        cw::Clock::install(nullptr);
        QVERIFY(qAbs(cw::Clock::current().secsTo(QDateTime::currentDateTime())) < 5);
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "test_text.moc"
