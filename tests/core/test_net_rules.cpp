// The network's rules as pure functions: user directory, datagrams, reply rule, file header,
// pieces and result lines.
#include "messaging/file_header.h"
#include "messaging/ip_name_book.h"
#include "messaging/presence_datagram.h"
#include "messaging/reply_rule.h"
#include "messaging/sending.h"
#include "messaging/user_directory.h"
#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

using Entries = QList<QPair<QString, QString>>;

// Each slot calls free functions of the network rules with fixed inputs; initTestCase loads the
// built-in English texts and an English US locale, so texts and dates match the expected strings.
class TestNetRules : public QObject {
    Q_OBJECT

    static Entries entries(const cw::UserDirectory& d) {
        // Pairs each identity with the address at the same index, so one comparison checks both
        // lists and their order.
        Entries e;
        for (int i = 0; i < d.size(); ++i)
            e.append({d.identities()[i], d.addresses()[i]});
        return e;
    }

private Q_SLOTS:
    void initTestCase() {
        cw::language().read_default_language();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void add_user_data() {
        QTest::addColumn<Entries>("before");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("address");
        QTest::addColumn<Entries>("after");
        const Entries two{{u"Sales:Kim"_s, u"10.0.0.5"_s}, {u"Lee"_s, u"10.0.0.6"_s}};
        QTest::newRow("new user appended")
            << two << u"Park"_s << u"10.0.0.7"_s << (two + Entries{{u"Park"_s, u"10.0.0.7"_s}});
        // A known address with a new identity renames that entry in place, keeping its position.
        QTest::newRow("address announces a new identity")
            << two << u"Kim"_s << u"10.0.0.5"_s << Entries{{u"Kim"_s, u"10.0.0.5"_s}, {u"Lee"_s, u"10.0.0.6"_s}};
        // A known identity at a new address moves that entry's address.
        QTest::newRow("identity moves to a new address")
            << two << u"Lee"_s << u"10.0.0.9"_s << Entries{{u"Sales:Kim"_s, u"10.0.0.5"_s}, {u"Lee"_s, u"10.0.0.9"_s}};
        QTest::newRow("identity moves onto another user's address: one entry per address")
            << two << u"Lee"_s << u"10.0.0.5"_s << Entries{{u"Lee"_s, u"10.0.0.5"_s}};
        // Identities compare case-sensitively, so sales:kim is a new user.
        QTest::newRow("comparison is exact")
            << two << u"sales:kim"_s << u"10.0.0.8"_s << (two + Entries{{u"sales:kim"_s, u"10.0.0.8"_s}});
        QTest::newRow("same again changes nothing") << two << u"Lee"_s << u"10.0.0.6"_s << two;
    }
    void add_user() {
        QFETCH(Entries, before);
        QFETCH(QString, identity);
        QFETCH(QString, address);
        QFETCH(Entries, after);
        cw::UserDirectory d;
        for (const auto& [i, a] : before)
            d.add_user(i, a);
        d.add_user(identity, address);
        QCOMPARE(entries(d), after);
    }

    void remove_user_by_address() {
        cw::UserDirectory d;
        d.add_user(u"Kim"_s, u"10.0.0.5"_s);
        d.add_user(u"Lee"_s, u"10.0.0.6"_s);
        // remove_user takes an address and returns true only when an entry was there.
        QVERIFY(d.remove_user(u"10.0.0.5"_s));
        QVERIFY(!d.remove_user(u"10.0.0.5"_s));
        QCOMPARE(entries(d), (Entries{{u"Lee"_s, u"10.0.0.6"_s}}));
        // net_prefix keeps the address up to and including its last dot; host_part keeps what
        // follows it.
        QCOMPARE(cw::net_prefix(u"192.168.0.23"_s), u"192.168.0."_s);
        QCOMPARE(cw::host_part(u"192.168.0.23"_s), u"23"_s);
    }

    void datagram_parse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("identity");
        // A leading ";" announces, ";-" leaves, and no prefix answers.
        QTest::newRow("announce") << QByteArray(";Sales:Kim") << int(cw::PresenceDatagram::Announce) << u"Sales:Kim"_s;
        QTest::newRow("answer") << QByteArray("Kim") << int(cw::PresenceDatagram::Answer) << u"Kim"_s;
        QTest::newRow("leave") << QByteArray(";-Kim") << int(cw::PresenceDatagram::Leave) << u"Kim"_s;
        QTest::newRow("hangul") << cw::to_cp949(u";영업:김철수") << int(cw::PresenceDatagram::Announce)
                                << u"영업:김철수"_s;
        // A NUL ends the name, so the bytes after it are dropped.
        QTest::newRow("NUL ends it") << QByteArray("Kim\0garbage", 11) << int(cw::PresenceDatagram::Answer) << u"Kim"_s;
        QTest::newRow("empty") << QByteArray() << int(cw::PresenceDatagram::Ignore) << QString();
        QTest::newRow("NUL first") << QByteArray("\0Kim", 4) << int(cw::PresenceDatagram::Ignore) << QString();
        // A prefix with no name after it is ignored, as are empty data and a leading NUL.
        QTest::newRow("lone semicolon") << QByteArray(";") << int(cw::PresenceDatagram::Ignore) << QString();
        // Control characters would forge lines or columns wherever the list is shown.
        QTest::newRow("line break in the name")
            << QByteArray(";Kim\r\nFake:Boss\t127.0.91.99") << int(cw::PresenceDatagram::Ignore) << QString();
        QTest::newRow("tab in an answer") << QByteArray("Kim\tx") << int(cw::PresenceDatagram::Ignore) << QString();
        QTest::newRow("DEL in a leave") << QByteArray(";-Kim\x7f") << int(cw::PresenceDatagram::Ignore) << QString();
        // 1030 bytes are cut to their first 1024.
        QTest::newRow("cut at 1024 bytes")
            << (QByteArray(1030, 'x')) << int(cw::PresenceDatagram::Answer) << QString(1024, u'x');
        // Bytes that CP949 cannot decode still give an answer, carrying whatever from_cp949
        // returns.
        QTest::newRow("undecodable bytes")
            << QByteArray("\xff\xff\x81") << int(cw::PresenceDatagram::Answer) << cw::from_cp949("\xff\xff\x81");
    }
    void datagram_parse() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(QString, identity);
        const cw::PresenceDatagram d = cw::parse_presence_datagram(bytes);
        QCOMPARE(int(d.kind), kind);
        // Ignored datagrams carry no identity to compare.
        if (kind != cw::PresenceDatagram::Ignore)
            QCOMPARE(d.identity, identity);
    }

    void datagrams_sent_fit_511_bytes() {
        // The sent forms use the same prefixes, followed by the name in CP949.
        QCOMPARE(cw::announce_datagram(u"Sales:Kim"_s), QByteArray(";Sales:Kim"));
        QCOMPARE(cw::leave_datagram(u"Kim"_s), QByteArray(";-Kim"));
        // 300 Hangul syllables are 600 bytes: the cut keeps whole characters.
        const QByteArray cut = cw::answer_datagram(QString(300, u'김'));
        // 511 bytes would end in half a syllable, so the cut stops at 510, which is 255 whole
        // syllables.
        QCOMPARE(cut.size(), 510);
        QCOMPARE(cw::from_cp949(cut), QString(255, u'김'));
    }

    void reply_rule_data() {
        QTest::addColumn<bool>("absent");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("was_reply");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("tail");
        // Every reply opens with the sender, the time without its opening parenthesis, an empty
        // line, the separator and a lone CR.
        const QString head = u"Kim\r\n03/15(Fri)PM02:31)\r\n\r\n---------------------------\r"_s;
        // The absent line is written in Korean even though English texts are loaded.
        QTest::newRow("absent") << true << false << false << QString()
                                << head + u"저는 잠시 자리를 비웠습니다.\r\n* I received your message."_s;
        // Forwarding adds its line, the received line and an empty line, even with no memo.
        QTest::newRow("forward, empty memo") << false << true << false << QString()
                                             << head + u"* 자동알림글 전달.\r\n* I received your message.\r\n\r\n"_s;
        // The memo's LF becomes CR LF, then comes an empty line, with the English absent text
        // last.
        QTest::newRow("absent and forward")
            << true << true << false << u"back at 3\nbye"_s
            << head +
                   u"* 자동알림글 전달.\r\n* I received your message.\r\n\r\nback at 3\r\nbye\r\n\r\nI am absent now."_s;
        // A message that was itself an automatic reply gets no reply, whatever the modes.
        QTest::newRow("never answer a reply") << true << true << true << QString() << QString();
        QTest::newRow("no mode") << false << false << false << QString() << QString();
    }
    void reply_rule() {
        QFETCH(bool, absent);
        QFETCH(bool, forward);
        QFETCH(bool, was_reply);
        QFETCH(QString, memo);
        QFETCH(QString, tail);
        const QDateTime t(QDate(2024, 3, 15), QTime(14, 31));
        QCOMPARE(cw::automatic_reply(absent, forward, was_reply, u"Kim"_s, t, memo), tail);
    }

    void replies_are_recognised() {
        const QDateTime t(QDate(2024, 3, 15), QTime(14, 31));
        const QString absent = cw::automatic_reply(true, false, false, u"Kim"_s, t, {});
        const QString forward = cw::automatic_reply(false, true, false, u"Kim"_s, t, u"memo"_s);
        QVERIFY(cw::is_automatic_reply(cw::split_lines(absent)));
        QVERIFY(cw::is_automatic_reply(cw::split_lines(forward)));
        // A five-dash line at index 3 is enough as the separator; the text at index 4 must match
        // exactly.
        QVERIFY(cw::is_automatic_reply({u"a"_s, u"b"_s, u"c"_s, u"-----"_s, u"I am absent now."_s}));
        // A trailing blank makes it no match.
        QVERIFY(!cw::is_automatic_reply({u"a"_s, u"b"_s, u"c"_s, u"-----"_s, u"I am absent now. "_s}));
        // Without a separator at index 3, the same text is no reply.
        QVERIFY(!cw::is_automatic_reply({u"a"_s, u"b"_s, u"c"_s, u"I am absent now."_s}));
    }

    void file_header_parse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("consumed");
        QTest::addColumn<qint64>("exact");
        // consumed counts the header with its line end: "SEND;a.txt;2000;\r\n" is 18 bytes, and
        // DATA is left for the file.
        QTest::newRow("crlf") << QByteArray("SEND;a.txt;2000;\r\nDATA") << int(cw::HeaderParse::Complete) << u"SEND"_s
                              << u"a.txt"_s << qint64(2000) << 18 << qint64(-1);
        QTest::newRow("lf only") << QByteArray("SEND;a.txt;0;\n") << int(cw::HeaderParse::Complete) << u"SEND"_s
                                 << u"a.txt"_s << qint64(0) << 14 << qint64(-1);
        // junk is no number, so no exact size is taken.
        QTest::newRow("text after the last ; ignored")
            << QByteArray("SEND;b;1000;junk\r\n") << int(cw::HeaderParse::Complete) << u"SEND"_s << u"b"_s
            << qint64(1000) << 18 << qint64(-1);
        // Each Hangul syllable is two CP949 bytes: 5 + 10 + 6 + 2 = 23 bytes consumed.
        QTest::newRow("hangul name") << (cw::to_cp949(u"SEND;보고서.hwp;3000;") + "\r\n")
                                     << int(cw::HeaderParse::Complete) << u"SEND"_s << u"보고서.hwp"_s << qint64(3000)
                                     << 23 << qint64(-1);
        // With no line end yet, the parser waits for more.
        QTest::newRow("not yet complete") << QByteArray("SEND;a.txt;20") << int(cw::HeaderParse::Incomplete)
                                          << QString() << QString() << qint64(0) << 0 << qint64(-1);
        // 5000 bytes without a line end are refused as Bad.
        QTest::newRow("too long") << QByteArray(5000, 'A') << int(cw::HeaderParse::Bad) << QString() << QString()
                                  << qint64(0) << 0 << qint64(-1);
        // An exact size is kept only when it agrees with the rounded size; here it does not, so
        // exact_size stays -1 while the rounded 5000000000 is still read.
        QTest::newRow("exact size disagreeing")
            << QByteArray("SEND;c;5000000000;4294967296000\r\n") << int(cw::HeaderParse::Complete) << u"SEND"_s
            << u"c"_s << qint64(5000000000) << 33 << qint64(-1);
        // 2600 rounds to 3000, so it is taken.
        QTest::newRow("exact size taken") << QByteArray("SEND;c;3000;2600\r\n") << int(cw::HeaderParse::Complete)
                                          << u"SEND"_s << u"c"_s << qint64(3000) << 18 << qint64(2600);
        // 4294974296 is 2^32 + 7000, whose low 32 bits give the 7000 in the size field.
        QTest::newRow("exact beyond 4 GiB")
            << QByteArray("SEND;c;7000;4294974296\r\n") << int(cw::HeaderParse::Complete) << u"SEND"_s << u"c"_s
            << qint64(7000) << 24 << qint64(4294974296);
    }
    void file_header_parse() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(int, consumed);
        QFETCH(qint64, exact);
        cw::FileHeader h;
        qsizetype used = 0;
        QCOMPARE(int(cw::parse_file_header(bytes, &h, &used)), result);
        if (result == int(cw::HeaderParse::Complete)) {
            QCOMPARE(h.command, command);
            QCOMPARE(h.name, name);
            QVERIFY(h.size_valid);
            QCOMPARE(h.size, size);
            QCOMPARE(int(used), consumed);
            QCOMPARE(h.exact_size, exact);
        }
    }

    // A size that is no number from 0 to the 64-bit maximum makes the header unreadable.
    void file_header_bad_sizes_data() {
        QTest::addColumn<QByteArray>("size");
        QTest::newRow("int64 min") << QByteArray("-9223372036854775808");
        QTest::newRow("negative") << QByteArray("-1000");
        QTest::newRow("beyond 64 bits") << QByteArray("9223372036854775808");
        QTest::newRow("not a number") << QByteArray("12k");
        QTest::newRow("empty") << QByteArray();
    }
    void file_header_bad_sizes() {
        QFETCH(QByteArray, size);
        cw::FileHeader h;
        qsizetype used = 0;
        // A bad size still completes the header; only size_valid is cleared.
        QCOMPARE(cw::parse_file_header("SEND;a;" + size + ";\r\n", &h, &used), cw::HeaderParse::Complete);
        QVERIFY(!h.size_valid);
    }

    // The sender reads the receiver's answer from whatever has come; what it keeps stays bounded.
    void file_answers_data() {
        // Row columns: the bytes received, the answer read, and what stays in the buffer
        // afterwards.
        QTest::addColumn<QByteArray>("got");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("kept");
        const QByteArray lot(5000, 'x');
        const int pending = int(cw::FileAnswer::Pending), ok = int(cw::FileAnswer::Ok), no = int(cw::FileAnswer::No);
        QTest::newRow("OK") << QByteArray("OK\r\n") << ok << QByteArray();
        QTest::newRow("NO without CR") << QByteArray("NO\n") << no << QByteArray();
        // Lines other than OK or NO are skipped until one of them comes.
        QTest::newRow("other lines first") << QByteArray("wait\r\n\r\nOK\r\n") << ok << QByteArray();
        // An unfinished line stays in the buffer for the next call.
        QTest::newRow("half an answer") << QByteArray("junk\r\nO") << pending << QByteArray("O");
        // An answer must be the whole line: NOK is consumed and read as neither.
        QTest::newRow("OK inside a line") << QByteArray("NOK\r\n") << pending << QByteArray();
        // A 5000-byte line with no end is thrown away rather than kept.
        QTest::newRow("endless line") << lot << pending << QByteArray();
        // Bytes after the answer are dropped.
        QTest::newRow("bytes after the answer") << "NO\r\n" + lot << no << QByteArray();
    }
    void file_answers() {
        QFETCH(QByteArray, got);
        QFETCH(int, answer);
        QFETCH(QByteArray, kept);
        QCOMPARE(int(cw::take_file_answer(got)), answer);
        QCOMPARE(got, kept);
    }

    void wire_names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("wire");
        QTest::newRow("plain") << u"report.hwp"_s << u"report.hwp"_s;
        QTest::newRow("hangul") << u"보고서.hwp"_s << u"보고서.hwp"_s;
        // A character that CP949 lacks becomes "_".
        QTest::newRow("accent") << u"café.txt"_s << u"caf_.txt"_s;
        // A character outside the BMP, two UTF-16 units, gives a single "_".
        QTest::newRow("outside the BMP, one mark") << u"a\U0001F600b"_s << u"a_b"_s;
    }
    void wire_names() {
        QFETCH(QString, name);
        QFETCH(QString, wire);
        QCOMPARE(cw::wire_file_name(name), wire);
        // The wire name survives a CP949 round trip unchanged.
        QCOMPARE(cw::from_cp949(cw::to_cp949(wire)), wire);
    }

    void file_header_line_rounds_to_thousands_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("line");
        // The exact size follows the last ";", where other copies ignore it.
        QTest::newRow("small file") << qint64(3) << QByteArray("SEND;f.txt;0;3\r\n");
        // The size field is rounded to thousands, with halves going to the even thousand: 1501
        // gives 2000, 2500 gives 2000, 3500 gives 4000, and 3 gives 0.
        QTest::newRow("rounds up") << qint64(1501) << QByteArray("SEND;f.txt;2000;1501\r\n");
        QTest::newRow("half to even, down") << qint64(2500) << QByteArray("SEND;f.txt;2000;2500\r\n");
        QTest::newRow("half to even, up") << qint64(3500) << QByteArray("SEND;f.txt;4000;3500\r\n");
        // Above 4 GiB the rounding uses the low 32 bits, 7000 for 2^32 + 7000, while the exact
        // size is written in full.
        QTest::newRow("above 4 GiB: low 32 bits")
            << (qint64(1) << 32) + 7000 << QByteArray("SEND;f.txt;7000;4294974296\r\n");
    }
    void file_header_line_rounds_to_thousands() {
        QFETCH(qint64, size);
        QFETCH(QByteArray, line);
        QCOMPARE(cw::file_header_line(u"f.txt"_s, size), line);
    }

    void incoming_names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("check");
        QTest::newRow("plain") << u"report.hwp"_s << int(cw::NameCheck::Ok);
        QTest::newRow("hangul") << u"보고서 (최종).hwp"_s << int(cw::NameCheck::Ok);
        QTest::newRow("hidden file is fine") << u".profile"_s << int(cw::NameCheck::Ok);
        // Path separators, a drive colon and wildcards make a name Suspicious rather than refused.
        QTest::newRow("backslash") << u"..\\evil.exe"_s << int(cw::NameCheck::Suspicious);
        QTest::newRow("slash") << u"../../etc/passwd"_s << int(cw::NameCheck::Suspicious);
        QTest::newRow("colon") << u"c:evil"_s << int(cw::NameCheck::Suspicious);
        QTest::newRow("wildcard") << u"a*b"_s << int(cw::NameCheck::Suspicious);
        // An empty name, ".", ".." and control characters are refused outright.
        QTest::newRow("empty") << QString() << int(cw::NameCheck::Refused);
        QTest::newRow("dot") << u"."_s << int(cw::NameCheck::Refused);
        QTest::newRow("dot dot") << u".."_s << int(cw::NameCheck::Refused);
        QTest::newRow("control character") << u"a\tb"_s << int(cw::NameCheck::Refused);
        // The limit is 255 bytes: 256 'a' are refused, 255 accepted.
        QTest::newRow("256 bytes") << QString(256, u'a') << int(cw::NameCheck::Refused);
        QTest::newRow("255 bytes") << QString(255, u'a') << int(cw::NameCheck::Ok);
    }
    void incoming_names() {
        QFETCH(QString, name);
        QFETCH(int, check);
        QCOMPARE(int(cw::check_incoming_name(name)), check);
    }

    void aside_names_and_completeness() {
        // The number goes before the last extension only, so a.tar.gz becomes a.tar (2).gz.
        QCOMPARE(cw::aside_name(u"report.hwp"_s, 1), u"report (1).hwp"_s);
        QCOMPARE(cw::aside_name(u"a.tar.gz"_s, 2), u"a.tar (2).gz"_s);
        QCOMPARE(cw::aside_name(u"README"_s, 3), u"README (3)"_s);
        // A leading dot is no extension, so the number goes at the end.
        QCOMPARE(cw::aside_name(u".profile"_s, 1), u".profile (1)"_s);
        // A name at the 255-byte limit: the stem gives way to the number, the extension stays.
        const QString longest = QString(251, u'n') + u".txt"_s;
        // The name is already 251 + 4 = 255 bytes; " (12)" adds 5 more, so the stem loses 5
        // characters, giving 246 + 5 + 4 = 255.
        QCOMPARE(cw::aside_name(longest, 12), QString(246, u'n') + u" (12).txt"_s);
        // 84 syllables of 3 UTF-8 bytes plus "a.txt" make 257 bytes, over the limit before " (1)"
        // is even added.
        const qsizetype bytes = cw::aside_name(QString(84, u'한') + u"a.txt"_s, 1).toUtf8().size();
        QVERIFY(bytes <= 255 && bytes > 252); // never half a character
        cw::FileHeader rounded;
        rounded.size = 2000;
        // With a rounded size of 2000, 1501 bytes count as complete and 1499 do not; the limit is
        // 3000.
        QVERIFY(cw::transfer_complete(1501, rounded));
        QVERIFY(!cw::transfer_complete(1499, rounded));
        QCOMPARE(cw::transfer_limit(rounded), qint64(3000));
        cw::FileHeader exact = rounded;
        exact.exact_size = 1600;
        // An exact size must be met to the byte, and it is also the limit.
        QVERIFY(cw::transfer_complete(1600, exact));
        QVERIFY(!cw::transfer_complete(1599, exact));
        QCOMPARE(cw::transfer_limit(exact), qint64(1600));
        cw::FileHeader empty;
        // A default header counts zero bytes as complete.
        QVERIFY(cw::transfer_complete(0, empty));
        cw::FileHeader huge;
        huge.size = std::numeric_limits<qint64>::max();
        QVERIFY(!cw::transfer_complete(0, huge));
        // A size at the 64-bit maximum is not complete at 0, and its limit stays at the maximum.
        QCOMPARE(cw::transfer_limit(huge), std::numeric_limits<qint64>::max());
    }

    void pieces_data() {
        QTest::addColumn<int>("text_chars");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<bool>("last_has_only_header");
        // The sender line "Kim:x" is 5 characters, plus CR LF.
        QTest::newRow("short") << 3992 << 1 << false;
        // 3992 characters fit in one piece, which then carries only the sender line; at 3999 the
        // text still fits the first piece, and a second piece with only the header follows.
        QTest::newRow("3999: the second piece has only the header") << 3999 << 2 << true;
        QTest::newRow("9000") << 9000 << 3 << false;
    }
    void pieces() {
        QFETCH(int, text_chars);
        QFETCH(int, pieces);
        QFETCH(bool, last_has_only_header);
        const QString text(text_chars, u'x');
        const QString co = u"Received with:Lee,"_s;
        const QStringList p = cw::message_pieces(u"Kim:x"_s, text, u"03/15(Fri)PM02:30"_s, co);
        QCOMPARE(p.size(), pieces);
        if (pieces == 1) {
            QCOMPARE(p[0], u"Kim:x\r\n"_s + text);
            return;
        }
        const QString header =
            u"Kim:x\r\n(03/15(Fri)PM02:30\r\nReceived with:Lee,\r\n---------------------------\r\n"_s;
        QString joined;
        for (int i = 0; i < p.size(); ++i) {
            // Every piece repeats the full header, sender line included.
            QVERIFY(p[i].startsWith(header));
            QString body = p[i].mid(header.size());
            const QString marker = u"\r**메시지가 길어서 뒤에 이어집니다**"_s;
            // Each piece but the last ends with the continuation marker after a lone CR.
            QCOMPARE(body.endsWith(marker), i + 1 < p.size());
            if (i + 1 < p.size())
                body.chop(marker.size());
            joined += body;
        }
        // With the header and marker taken off, the pieces join back into the text.
        QCOMPARE(joined, text);
        QCOMPARE(p.last() == header, last_has_only_header);
    }

    void wire_bytes_fit_the_buffer() {
        // A NUL ends the bytes.
        QCOMPARE(cw::message_wire_bytes(u"ab\u0000cd"_s), QByteArray("ab"));
        const QByteArray big = cw::message_wire_bytes(QString(5000, u'한'));
        // 5000 syllables are cut to 4343, which is 8686 bytes of whole syllables.
        QCOMPARE(big.size(), 8686);
        QCOMPARE(cw::from_cp949(big), QString(4343, u'한'));
    }

    void result_lines_data() {
        QTest::addColumn<QStringList>("failed");
        QTest::addColumn<int>("reached");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("line");
        // Failed names are listed with commas, followed by the count that got through.
        QTest::newRow("one of two failed") << QStringList{u"Park"_s} << 1 << 2 << u"[MSG]FAIL:Park,SUCCESS:1users"_s;
        // With nobody reached, only the failures are listed.
        QTest::newRow("all failed") << QStringList{u"Park"_s, u"Lee"_s} << 0 << 2 << u"[MSG]FAIL:Park,Lee,"_s;
        QTest::newRow("all reached") << QStringList{} << 2 << 2 << u"[MSG]SUCCESS"_s;
        QTest::newRow("only empty entries") << QStringList{} << 0 << 1 << u"users"_s;
    }
    void result_lines() {
        QFETCH(QStringList, failed);
        QFETCH(int, reached);
        QFETCH(int, total);
        QFETCH(QString, line);
        QCOMPARE(cw::send_result_line(failed, reached, total), line);
    }

    void file_summary_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("msg_failed");
        QTest::addColumn<QString>("file_failed");
        QTest::addColumn<QString>("line");
        // Row columns: the last message result, the message failures, the file failures, and the
        // summary line.
        QTest::newRow("one refused the file")
            << u"[MSG]SUCCESS"_s << QString() << u"Park,"_s << u"[MSG]SUCCESS [FILE]FAIL:Park, except them succeeded"_s;
        // The file part lists the message failures first, then the file failures.
        QTest::newRow("both failed") << u"[MSG]FAIL:Lee,SUCCESS:1users"_s << u"Lee,"_s << u"Park,"_s
                                     << u"[MSG]FAIL:Lee,SUCCESS:1users [FILE]FAIL:Lee,Park, except them succeeded"_s;
        QTest::newRow("all good") << u"[MSG]SUCCESS"_s << QString() << QString() << u"[MSG]SUCCESS [FILE]SUCCESS"_s;
        // With only message failures, the line starts at the file part, and the last result is not
        // repeated.
        QTest::newRow("only message failures") << u"[MSG]FAIL:Lee,SUCCESS:1users"_s << u"Lee,"_s << QString()
                                               << u" [FILE]FAIL:Lee, except them succeeded"_s;
    }
    void file_summary() {
        QFETCH(QString, last);
        QFETCH(QString, msg_failed);
        QFETCH(QString, file_failed);
        QFETCH(QString, line);
        QCOMPARE(cw::file_summary_line(last, msg_failed, file_failed), line);
    }

    void ip_name_book() {
        const cw::IpNameBook book(
            {u"10.1.2.3:Kim"_s, u"10.1.2.4:Lee:home"_s, u"10.1.2.5:Kim"_s, u"10.1.2.9"_s, u":nobody"_s});
        QCOMPARE(book.address_of(u"@Kim"_s), u"10.1.2.5"_s); // the last equal entry wins
        QCOMPARE(book.address_of(u"@Lee:home"_s), u"10.1.2.4"_s);
        QCOMPARE(book.address_of(u"@Park"_s), QString());
        QCOMPARE(book.names_at(u"10.1.2.3"_s), QStringList{u"@Kim"_s});
    }
};

QTEST_GUILESS_MAIN(TestNetRules)
#include "test_net_rules.moc"
