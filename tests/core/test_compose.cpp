// Rules of the composing actions: reply, reply to all, forward, opening, my messages, the send-to-IP book.
#include "messaging/compose.h"
#include "settings/language_table.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCompose : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Reads the default language table once, before any test function runs.
    void initTestCase() { cw::language().read_default_language(); }

    // A line starting with @ is split at its last colon into recipient and address, so colons
    // inside the name survive. A line without @, or with no colon, stays whole with an empty
    // address.
    void reply_sender_data() {
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("address");
        QTest::newRow("network sender") << u"Sales:Kim"_s << u"Sales:Kim"_s << QString();
        QTest::newRow("internet sender split at the last colon")
            << u"@Sales:Kim:203.0.113.7"_s << u"@Sales:Kim"_s << u"203.0.113.7"_s;
        QTest::newRow("at without colon stays whole") << u"@Kim"_s << u"@Kim"_s << QString();
        QTest::newRow("Hangul") << u"@영업:김:10.0.0.5"_s << u"@영업:김"_s << u"10.0.0.5"_s;
    }
    void reply_sender() {
        QFETCH(QString, line1);
        QFETCH(QString, recipient);
        QFETCH(QString, address);
        const cw::ReplySender s = cw::reply_sender(line1);
        QCOMPARE(s.recipient, recipient);
        QCOMPARE(s.address, address);
    }

    void reply_header_drops_the_bracket() {
        // The leading "(" of the time line is dropped, and the two parts are joined after
        // ">(ReplyTo ".
        QCOMPARE(cw::reply_header(u"Kim"_s, u"(03/15(Fri)PM02:31"_s), u">(ReplyTo Kim 03/15(Fri)PM02:31"_s);
    }

    // Only pieces followed by a comma count, and the own identity "Me" is removed once. The sender
    // is added last unless already named or the sender is the own identity. In "Lee,,Park" both
    // the empty piece and the unterminated "Park" are dropped.
    void reply_all_data() {
        QTest::addColumn<QString>("to_line");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("others and the sender, own left out")
            << u"Me,Lee,Park,"_s << u"Kim"_s << QStringList{u"Lee"_s, u"Park"_s, u"Kim"_s};
        QTest::newRow("sender already named") << u"Kim,Lee,"_s << u"Kim"_s << QStringList{u"Kim"_s, u"Lee"_s};
        QTest::newRow("own message: own identity removed once") << u"Lee,"_s << u"Me"_s << QStringList{u"Lee"_s};
        QTest::newRow("piece without a comma after it is no name")
            << u"Lee,,Park"_s << u"Kim"_s << QStringList{u"Lee"_s, u"Kim"_s};
        QTest::newRow("empty line") << QString() << u"Kim"_s << QStringList{u"Kim"_s};
    }
    void reply_all() {
        QFETCH(QString, to_line);
        QFETCH(QString, sender);
        QFETCH(QStringList, expected);
        QCOMPARE(cw::reply_all_recipients(to_line, sender, u"Me"_s), expected);
    }

    // Viewer lines are the sender, the time in parentheses, a separator, then the body. The head
    // is built from sender and time, and each body line gets ">". A [FILE] or [Attachment] first
    // body line is dropped. When no body line is left, or the viewer has only two lines, the
    // result is empty.
    void forward_quote_data() {
        QTest::addColumn<QStringList>("viewer");
        QTest::addColumn<QStringList>("expected");
        const QString head = u"Kim's  writings(03/15(Fri)PM02:31)Forward"_s;
        QTest::newRow("text quoted") << QStringList{u"Kim"_s, u"(03/15(Fri)PM02:31)"_s, u"-----"_s, u"one"_s, u"two"_s}
                                     << QStringList{head, u">one"_s, u">two"_s};
        QTest::newRow("file line dropped")
            << QStringList{u"Kim"_s, u"(03/15(Fri)PM02:31)"_s, u"-----"_s, u"[FILE]a.txt"_s, u"see"_s}
            << QStringList{head, u">see"_s};
        QTest::newRow("only the file line: nothing to quote")
            << QStringList{u"Kim"_s, u"(03/15(Fri)PM02:31)"_s, u"-----"_s, u"[Attachment]a.txt"_s} << QStringList{};
        QTest::newRow("two lines: nothing") << QStringList{u"Kim"_s, u"(x"_s} << QStringList{};
    }
    void forward_quote() {
        QFETCH(QStringList, viewer);
        QFETCH(QStringList, expected);
        QCOMPARE(cw::forward_quote(viewer), expected);
    }

    // The fourth viewer line gives a download path only when it starts with [FILE] or
    // [Attachment]. A name containing ".." gives an empty string.
    void viewer_attachment_data() {
        QTest::addColumn<QString>("line4");
        QTest::addColumn<QString>("expected");
        QTest::newRow("FILE") << u"[FILE]보고서.txt"_s << u"/d/down/보고서.txt"_s;
        QTest::newRow("Attachment") << u"[Attachment]a.bin"_s << u"/d/down/a.bin"_s;
        QTest::newRow("plain text") << u"hello [FILE]a"_s << QString();
        QTest::newRow("name leaving the folder") << u"[FILE]../../etc/passwd"_s << QString();
        QTest::newRow("dot-dot") << u"[FILE].."_s << QString();
    }
    void viewer_attachment() {
        QFETCH(QString, line4);
        QFETCH(QString, expected);
        const QStringList viewer{u"Kim"_s, u"(x"_s, u"---"_s, line4};
        QCOMPARE(cw::viewer_attachment(viewer, u"/d/down/"_s), expected);
    }

    void recipients_from_result() {
        // As in reply_all, "Park" has no trailing comma and the empty piece is skipped. The
        // prefixed first piece is not taken either.
        QCOMPARE(cw::recipients_from_result(u"[MSG]SUCCESS:Lee,Kim,,Park"_s), QStringList({u"Kim"_s}));
        QCOMPARE(cw::recipients_from_result(u"Lee,Sales:Kim,"_s), QStringList({u"Lee"_s, u"Sales:Kim"_s}));
    }

    void open_target_data() {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("in_viewer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty: download folder") << u" \r\n"_s << false << u"/d/down/"_s;
        QTest::newRow("www unchanged") << u"  www.example.org\r\n"_s << false << u"www.example.org"_s;
        QTest::newRow("http unchanged") << u"https://x.org/a"_s << false << u"https://x.org/a"_s;
        QTest::newRow("share unchanged") << u"\\\\srv\\pub"_s << false << u"\\\\srv\\pub"_s;
        QTest::newRow("drive path unchanged") << u"c:\\temp"_s << false << u"c:\\temp"_s;
        QTest::newRow("bare word") << u"example.com"_s << false << u"www.example.com"_s;
        QTest::newRow("file line in the viewer") << u"[FILE]a.txt"_s << true << u"/d/down/a.txt"_s;
        QTest::newRow("file line in the compose box") << u"[FILE]a.txt"_s << false << u"www.[FILE]a.txt"_s;
        QTest::newRow("unsafe file name opens the folder") << u"[FILE]../x"_s << true << u"/d/down/"_s;
    }
    void open_target() {
        QFETCH(QString, selection);
        QFETCH(bool, in_viewer);
        QFETCH(QString, expected);
        QCOMPARE(cw::open_target(selection, u"/d/down/"_s, in_viewer), expected);
    }

    void attachment_target_and_urls() {
        const QStringList with_file{u"Kim"_s, u"(x"_s, u"---"_s, u"[FILE]a b.txt"_s};
        QCOMPARE(cw::attachment_target(with_file, u"/d/down/"_s), u"/d/down/a b.txt"_s);
        QCOMPARE(cw::attachment_target(with_file.mid(0, 3), u"/d/down/"_s), u"/d/down/"_s);
        QCOMPARE(cw::desktop_url(u"www.example.com"_s), QUrl(u"http://www.example.com"_s));
        QCOMPARE(cw::desktop_url(u"/d/down/a b.txt"_s), QUrl::fromLocalFile(u"/d/down/a b.txt"_s));
        QCOMPARE(cw::desktop_url(u"\\\\srv\\pub\\x"_s), QUrl(u"smb://srv/pub/x"_s));
    }

    void numbered_summary_takes_nine() {
        // Eleven phrases go in, but only the first nine are numbered, each as "n:phrase" ended by
        // CR. An empty list gives an empty string.
        QStringList phrases;
        for (int i = 1; i <= 11; ++i)
            phrases << u"p%1"_s.arg(i);
        const QString s = cw::numbered_summary(phrases);
        QVERIFY(s.startsWith(u"1:p1\r2:p2\r"_s));
        QVERIFY(s.endsWith(u"9:p9\r"_s));
        QVERIFY(!s.contains(u"p10"_s));
        QCOMPARE(cw::numbered_summary({}), QString());
    }

    // without_blanks removes spaces. is_dotted_four needs four non-empty digit groups but checks
    // no range, so 999 passes.
    void ip_address_check_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("stored");
        QTest::newRow("mask blanks removed") << u" 10.  0.  0.  5"_s << true << u"10.0.0.5"_s;
        QTest::newRow("no range check") << u"999.1.1.1"_s << true << u"999.1.1.1"_s;
        QTest::newRow("empty group") << u"10..0.5"_s << false << u"10..0.5"_s;
        QTest::newRow("three groups") << u"10.0.5"_s << false << u"10.0.5"_s;
        QTest::newRow("letters") << u"10.0.0.a"_s << false << u"10.0.0.a"_s;
    }
    void ip_address_check() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(QString, stored);
        const QString cleaned = cw::without_blanks(typed);
        QCOMPARE(cleaned, stored);
        QCOMPARE(cw::is_dotted_four(cleaned), valid);
    }

    // An entry reads address:name. Any entry whose text after the first colon equals the name is
    // removed, and the new entry is appended, so a new name such as Choi makes four entries.
    void ip_entries_replace_by_name() {
        const QStringList lines{u"10.0.0.1:Kim"_s, u"10.0.0.2:Lee:Home"_s, u"10.0.0.3:Park"_s};
        QCOMPARE(cw::add_or_replace_ip_entry(lines, u"10.0.0.9"_s, u"Kim"_s),
                 QStringList({u"10.0.0.2:Lee:Home"_s, u"10.0.0.3:Park"_s, u"10.0.0.9:Kim"_s}));
        QCOMPARE(cw::add_or_replace_ip_entry(lines, u"10.0.0.9"_s, u"Lee:Home"_s),
                 QStringList({u"10.0.0.1:Kim"_s, u"10.0.0.3:Park"_s, u"10.0.0.9:Lee:Home"_s}));
        QCOMPARE(cw::add_or_replace_ip_entry(lines, u"10.0.0.9"_s, u"Choi"_s).size(), 4);
        // The name passes through CP949: what it cannot hold becomes "?".
        QCOMPARE(cw::without_blanks(u"김 철수 ☃"_s), u"김철수?"_s);

        // The two lists run in parallel. The sender's old name and address are removed together,
        // and the name is appended with its new address, keeping both lists aligned.
        QStringList addresses{u"1.1.1.1"_s, u"2.2.2.2"_s}, names{u"@Kim"_s, u"@Lee"_s};
        cw::remember_internet_sender(addresses, names, u"@Kim"_s, u"3.3.3.3"_s);
        QCOMPARE(names, QStringList({u"@Lee"_s, u"@Kim"_s}));
        QCOMPARE(addresses, QStringList({u"2.2.2.2"_s, u"3.3.3.3"_s}));
    }
};

QTEST_GUILESS_MAIN(TestCompose)
#include "test_compose.moc"
