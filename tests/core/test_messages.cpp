/*
 * Checks how message texts are built and stored: the layout of an outgoing text, the limit on the
 * co-recipients line, how a received text is rewritten on arrival, the one-line encodings kept in
 * recv.txt and send.txt, and the MessageStore's trimming and its unread record in unread.txt. It
 * also checks the daily log entries byte for byte. initTestCase loads the built-in English texts
 * into the shared language table and sets an English US locale, so weekday and AM/PM texts come
 * out as expected. init removes the three store files, so each slot using m_dir starts without
 * them.
 */
#include "messaging/daily_log.h"
#include "messaging/message_store.h"
#include "messaging/message_text.h"
#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "file_helpers.h"

using namespace Qt::StringLiterals;
using cwtest::bytes_of;
using cwtest::put;

namespace {
// Returns prefix followed by 0 to n-1; for example, numbered(3) gives m0, m1, m2.
QStringList numbered(int n, const QString& prefix = u"m"_s) {
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << prefix + QString::number(i);
    return l;
}
} // namespace

class TestMessages : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() {
        cw::language().read_default_language();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init() {
        QFile::remove(m_dir.filePath(u"recv.txt"_s));
        QFile::remove(m_dir.filePath(u"send.txt"_s));
        QFile::remove(m_dir.filePath(u"unread.txt"_s));
    }

    void message_text_layout() {
        const QDateTime t(QDate(2024, 3, 15), QTime(14, 30));
        const QString co = cw::co_recipients_line({u"Kim"_s, u"Lee"_s});
        // Every name, the last one included, is followed by a comma.
        QCOMPARE(co, u"Received with:Kim,Lee,"_s);
        // The time line opens with "(" and has no closing one, the hour is written 12-hour with
        // PM, and body line breaks become CR LF, with a final CR LF.
        QCOMPARE(u"Sales:Kim\r\n"_s + cw::message_text_without_sender(t, co, QString(), u"hello\n\nbye"_s),
                 u"Sales:Kim\r\n(03/15(Fri)PM02:30\r\nReceived with:Kim,Lee,\r\n---------------------------\r\n"
                 "hello\r\n\r\nbye\r\n"_s);
        // An attachment goes on its own line, "[Attachment]" plus the name, ahead of the body.
        QCOMPARE(cw::message_text_without_sender(t, co, u"보고서.hwp"_s, u"x"_s),
                 u"(03/15(Fri)PM02:30\r\nReceived with:Kim,Lee,\r\n---------------------------\r\n"
                 "[Attachment]보고서.hwp\r\nx\r\n"_s);
        QCOMPARE(cw::internet_sender_line(u"Kim"_s, u"10.0.0.5"_s), u"@Kim:10.0.0.5"_s);
    }

    void co_recipients_limit_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("tail");
        // Row columns: the names, the expected ending, and the commas written. In the first row,
        // 98 names make 14 + 980 = 994 characters, all of them written, with 98 commas.
        QTest::addColumn<int>("written");
        // "Received with:" is 14 characters; each name of 9 characters plus "," adds 10.
        QTest::newRow("under the limit") << numbered(98, u"user0000"_s).mid(0, 98) << u"user000097,"_s << 98;
        // Of 111 names, 99 are written and 111 - 99 = 12 are summed up; the last written name's
        // comma is the one that opens ",and", so the comma count equals the names written.
        QTest::newRow("twelve left out") << numbered(111, u"user0000"_s) << u",and 12users "_s << 99;
        // With 99 names the last one reaches the limit, and the tail still appears, with 0.
        QTest::newRow("limit reached by the last name") << numbered(99, u"user0000"_s) << u",and 0users "_s << 99;
    }
    void co_recipients_limit() {
        QFETCH(QStringList, names);
        QFETCH(QString, tail);
        QFETCH(int, written);
        // Each name is kept to 9 characters: "user00005" stays as it is, while "user000097"
        // becomes "ser000097", which is why the first row passes on the second alternative below.
        for (QString& n : names)
            n = n.right(9).rightJustified(9, u'x');
        const QString line = cw::co_recipients_line(names);
        QVERIFY2(line.endsWith(tail) || line.endsWith(names.last() + u','), qPrintable(line.right(30)));
        if (tail.startsWith(u",and"))
            QVERIFY(line.endsWith(tail));
        QCOMPARE(int(line.count(u',')), written);
    }

    void received_changes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString sep = u"---------------------------"_s;
        QTest::newRow("receive time put in")
            << u"Kim\r\n(03/15(Fri)PM02:30\r\nReceived with:Lee,\r\n"_s + sep + u"\r\nhi\r\n"_s
            << QStringList{u"Kim"_s, u"(03/15(Fri)PM02:31)"_s, u"Received with:Lee,"_s, sep, u"hi"_s};
        QTest::newRow("no separator keeps line 1") << u"Kim\r\nmine\r\nx\r\nnot a separator\r\n"_s
                                                   << QStringList{u"Kim"_s, u"mine"_s, u"x"_s, u"not a separator"_s};
        // A lone CR also ends a line, and the Korean absent line after the separator is replaced
        // by the loaded English text.
        QTest::newRow("korean absent marker")
            << u"Lee\r\n03/15(Fri)PM02:30)\r\n\r\n"_s + sep + u"\r저는 잠시 자리를 비웠습니다.\r\n* I received"_s
            << QStringList{u"Lee"_s, u"(03/15(Fri)PM02:31)"_s, QString(),
                           sep,      u"I am absent now."_s,    u"* I received"_s};
        // The English forward line is rewritten as well, here gaining a final period.
        QTest::newRow("english forward marker")
            << u"Lee\r\nx\r\n\r\n"_s + sep + u"\r* Auto Forwarded Memo\r\nmemo"_s
            << QStringList{u"Lee"_s, u"(03/15(Fri)PM02:31)"_s, QString(), sep, u"* Auto Forwarded Memo."_s, u"memo"_s};
        // Fewer than four lines pass through unchanged.
        QTest::newRow("short text untouched") << u"only\r\ntwo"_s << QStringList{u"only"_s, u"two"_s};
    }
    void received_changes() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(cw::prepare_received(text, QDateTime(QDate(2024, 3, 15), QTime(14, 31))), lines);
    }

    void stored_lines_round_trip() {
        const QStringList lines{u"영업:김철수"_s, u"(03/15(Fri)PM02:31)"_s, u"sep"_s, u"첫 줄"_s, QString(), u"café"_s};
        // encode_received joins the lines into one with no CR or LF, so recv.txt keeps one message
        // per line.
        const QString stored = cw::encode_received(lines);
        QVERIFY(!stored.contains(u'\r') && !stored.contains(u'\n'));
        QCOMPARE(cw::to_cp949(stored).right(2), QByteArray("\x02\x01"));
        QStringList expected = lines;
        expected.last() = u"caf?"_s; // stored in the code page
        QCOMPARE(cw::decode_stored(stored), expected);

        const QString sent = cw::encode_sent(u"안녕\n\n끝"_s, {u"Kim"_s});
        // Each body line is followed by the same two-character mark, the empty line included, and
        // a different mark comes before the names the message reached.
        QCOMPARE(sent, u"안녕\x02\x01\x02\x01끝\x02\x01\x02\x03Kim,"_s);
        const cw::SentView view = cw::split_sent(cw::decode_stored(sent));
        QCOMPARE(view.reached, u"Kim,"_s);
        QVERIFY(view.has_result);
        // The mark after the last body line leaves an empty last entry in the body.
        QCOMPARE(view.body, (QStringList{u"안녕"_s, QString(), u"끝"_s, QString()}));
    }

    void attachment_lines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("is");
        QTest::newRow("english") << u"[Attachment]a.txt"_s << true;
        QTest::newRow("korean bracket") << u"[첨부]a.txt"_s << true;
        QTest::newRow("korean colon") << u"첨부:a.txt"_s << true;
        QTest::newRow("other language word") << u"[Attachement]"_s << true;
        QTest::newRow("body") << u"see attached"_s << false;
    }
    void attachment_lines() {
        QFETCH(QString, line);
        QFETCH(bool, is);
        QCOMPARE(cw::is_attachment_line(line), is);
    }

    void store_loads_and_creates() {
        cw::MessageStore store(m_dir.path());
        // Loading a folder without the files creates recv.txt and send.txt; an empty received list
        // gives recv_index -1.
        store.load();
        QVERIFY(QFile::exists(store.recv_path()));
        QVERIFY(QFile::exists(store.send_path()));
        QCOMPARE(store.recv_index, -1);

        QFile f(store.recv_path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a\x02\x01\r\nb\x02\x01\rc\x02\x01\r"); // a rewrite followed by two appends
        f.close();
        store.load();
        // recv_index points at the last line, 2.
        QCOMPARE(store.List1().size(), 3);
        QCOMPARE(store.recv_index, 2);
        QCOMPARE(cw::decode_stored(store.List1().last()), QStringList{u"c"_s});
    }

    void received_trimming_data() {
        // Row columns: the cap, the lines already stored, how many of the newest are unread, the
        // lines after one arrival, and whether the file was rewritten.
        QTest::addColumn<int>("max_msg");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("full list drops the oldest") << 30 << 30 << 0 << 30 << true;
        QTest::newRow("room left appends") << 30 << 10 << 0 << 11 << false;
        // Unread lines are never dropped: 12 unread under a cap of 10 leaves all 12 plus the new
        // one.
        QTest::newRow("more unread than max keeps all") << 10 << 12 << 12 << 13 << false;
        QTest::newRow("unread equal to max keeps all") << 10 << 10 << 10 << 11 << false;
        // With 3 unread out of 12, read lines are dropped until 10 remain.
        QTest::newRow("unread below max trims") << 10 << 12 << 3 << 10 << true;
        // A cap of zero or less still keeps the new message.
        QTest::newRow("zero max never empties") << 0 << 5 << 0 << 1 << true;
        QTest::newRow("negative max never empties") << -3 << 5 << 0 << 1 << true;
    }
    void received_trimming() {
        QFETCH(int, max_msg);
        QFETCH(int, stored);
        QFETCH(int, unread);
        QFETCH(int, count);
        QFETCH(bool, rewritten);
        cw::MessageStore store(m_dir.path());
        QVERIFY(cw::write_lines(store.recv_path(), numbered(stored)));
        store.load();
        // Marks the newest lines unread, indices stored - unread to stored - 1.
        for (int i = stored - unread; i < stored; ++i)
            store.set_unread(i, true);
        store.add_received(u"new"_s, max_msg);
        QCOMPARE(int(store.List1().size()), count);
        QCOMPARE(store.List1().last(), u"new"_s);
        QCOMPARE(store.recv_index, count - 1);
        const QByteArray file = bytes_of(store.recv_path());
        // A rewrite ends every line with CR LF; an append adds the new line after the old CR LF
        // and ends it with a lone CR.
        QCOMPARE(file.endsWith("new\r\n"), rewritten);
        QCOMPARE(file.endsWith("\r\nnew\r"), !rewritten);
        QCOMPARE(*cw::read_lines(store.recv_path()), store.List1());
    }

    // Trimming in batches ends, at rest, with the same recv.txt as a trim at every arrival, and
    // rewrites it only once the slack is used up.
    void received_trimming_in_batches() {
        QTemporaryDir each_dir, batch_dir;
        cw::MessageStore each(each_dir.path()), batch(batch_dir.path());
        each.load();
        batch.load();
        int rewrites = 0;
        for (int i = 0; i < 75; ++i) {
            const QString line = u"m%1 안녕"_s.arg(i);
            each.add_received(line, 10);
            each.mark_all_read();
            // The file shrinks only when it is rewritten, since an append makes it longer.
            const qint64 before = QFileInfo(batch.recv_path()).size();
            // The third argument lets the list run 20 past the cap of 10 before a trim.
            QVERIFY(batch.add_received(line, 10, 20));
            batch.mark_all_read();
            if (QFileInfo(batch.recv_path()).size() < before)
                ++rewrites;
            QVERIFY(batch.List1().size() <= 31);
        }
        QCOMPARE(rewrites, 3); // at 31, 52 and 73 lines, each back to 10
        // 75 arrivals leave 12 lines after the rewrite at 73.
        QVERIFY(batch.List1().size() > 10);
        QVERIFY(batch.trim_received(10));
        QCOMPARE(batch.List1(), each.List1());
        QCOMPARE(batch.recv_index, 9);
        QCOMPARE(bytes_of(batch.recv_path()), bytes_of(each.recv_path()));
        // Unread ones beyond the cap are kept, as at every arrival.
        batch.add_received(u"x"_s, 10, 20);
        for (int i = 0; i < 11; ++i)
            batch.set_unread(i, true);
        QVERIFY(batch.trim_received(10));
        QCOMPARE(batch.List1().size(), 11);
    }

    // One record of unread messages: per sender and in all, kept across a restart, and never
    // trimmed, whatever the order of read and unread entries.
    void unread_survive_restart_and_trimming() {
        // Builds a stored message in the received layout for a sender, numbered i.
        const auto line = [](const QString& sender, int i) {
            return cw::encode_received(
                {sender, u"(03/15(Fri)PM02:31)"_s, u"Received with:Me,"_s, u"-----"_s, u"message %1"_s.arg(i)});
        };
        {
            cw::MessageStore store(m_dir.path());
            store.load();
            QSignalSpy changed(&store, &cw::MessageStore::unread_changed);
            for (int i = 0; i < 40; ++i) {
                // Senders alternate: Lee when i % 4 == 0, Sales:Kim otherwise. Every message but
                // 36, 38 and 39 is marked read, so Lee has 36 unread and Sales:Kim has 38 and 39.
                store.add_received(line(i % 4 == 0 ? u"Lee"_s : u"Sales:Kim"_s, i), 30);
                if (i != 36 && i < 38)
                    store.mark_read(int(store.List1().size()) - 1);
            }
            // Read ones went down to the cap; the three unread stayed.
            QCOMPARE(store.List1().size(), 30);
            QCOMPARE(store.unread_total(), 3);
            QCOMPARE(store.unread_of(u"Sales:Kim"_s), 2);
            QCOMPARE(store.unread_of(u"Lee"_s), 1);
            // Message 39, from Sales:Kim, is the newest unread one.
            QCOMPARE(store.newest_unread_sender(), u"Sales:Kim"_s);
            QVERIFY(!changed.isEmpty());
            // An older one made unread again (the user marks it to come back to it).
            store.set_unread(0, true);
            QCOMPARE(store.unread_total(), 4);
        } // the store writes its record when it goes

        // unread.txt is readable and writable by its owner only.
        QVERIFY(QFileInfo(m_dir.filePath(u"unread.txt"_s)).permissions() ==
                (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser));
        cw::MessageStore again(m_dir.path());
        again.load();
        QCOMPARE(again.unread_total(), 4);
        QVERIFY(again.is_unread(0));
        QVERIFY(!again.is_unread(1));
        QCOMPARE(again.unread_of(u"Sales:Kim"_s) + again.unread_of(u"Lee"_s), 4);

        // After the restart an arrival trims read messages only: the old unread one stays.
        again.add_received(line(u"Park"_s, 99), 5);
        QCOMPARE(again.List1().size(), 5);
        QCOMPARE(again.List1().first(), line(u"Sales:Kim"_s, 10));
        QCOMPARE(again.unread_total(), 5);
        QCOMPARE(*cw::read_lines(again.recv_path()), again.List1());

        // Reading a sender's messages; nothing unread left takes the record away.
        again.mark_read_from(u"Sales:Kim"_s);
        QCOMPARE(again.unread_of(u"Sales:Kim"_s), 0);
        QCOMPARE(again.unread_total(), 2);
        // Removes the last line, Park's 99, before the rest are marked read.
        again.remove_received(int(again.List1().size()) - 1);
        again.mark_all_read();
        QCOMPARE(again.unread_total(), 0);
        QVERIFY(again.newest_unread_sender().isEmpty());
        QVERIFY(again.save_unread());
        // With nothing unread, save_unread removes unread.txt instead of writing an empty one.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(u"unread.txt"_s)));
    }

    // A record that does not match recv.txt (edited by hand, damaged) marks nothing it cannot find.
    void unread_record_that_does_not_match() {
        QVERIFY(cw::write_lines(m_dir.filePath(u"recv.txt"_s), {u"a"_s, u"b"_s, u"a"_s}));
        // The record keys a line by the hex SHA-1 of its text.
        const QByteArray key_a = QCryptographicHash::hash("a", QCryptographicHash::Sha1).toHex();
        // Besides the keys for "a", the record holds a well-formed key for no line, a line too
        // short to be a key and an empty line, none of which marks anything.
        QVERIFY(
            cw::write_bytes_atomic(m_dir.filePath(u"unread.txt"_s),
                                   key_a + "\n" + QByteArray(40, 'f') + "\nshort\n\n" + key_a + "\n" + key_a + "\n"));
        cw::MessageStore store(m_dir.path());
        store.load();
        // Three keys for "a", two lines of it: both marked, "b" not.
        QCOMPARE(store.unread_total(), 2);
        QVERIFY(store.is_unread(0) && !store.is_unread(1) && store.is_unread(2));
    }

    void sent_trimming() {
        cw::MessageStore store(m_dir.path());
        store.load();
        // 12 messages sent under a cap of 10 keep m2 to m11.
        for (int i = 0; i < 12; ++i)
            store.add_sent(cw::encode_sent(u"m%1"_s.arg(i), {u"김"_s}), 10);
        QCOMPARE(store.List2().size(), 10);
        QCOMPARE(store.sent_index, 9);
        QCOMPARE(cw::split_sent(cw::decode_stored(store.List2().first())).body.first(), u"m2"_s);
        cw::MessageStore again(m_dir.path());
        again.load();
        QCOMPARE(again.List2(), store.List2());
        QVERIFY(bytes_of(store.send_path()).endsWith("\x02\x03\xB1\xE8,\r\n"));
        // A cap of zero still keeps the newest sent message, and send.txt is rewritten to match.
        store.add_sent(u"last"_s, 0);
        QCOMPARE(store.List2(), QStringList{u"last"_s});
        QCOMPARE(*cw::read_lines(store.send_path()), store.List2());
    }

    void logs_byte_for_byte() {
        const QString eq(62, u'=');
        // A received entry is CR LF, 62 '=', the ●Received line, each given line, then an empty
        // line, all converted to CP949.
        QByteArray recv = cw::received_log_entry({u"Kim[10.0.0.7]"_s, u"(03/15(Fri)PM02:31)"_s, u"안녕"_s});
        QCOMPARE(recv, cw::to_cp949(u"\r\n"_s + eq +
                                    u"\r\n●Received\r\nKim[10.0.0.7]\r\n(03/15(Fri)PM02:31)\r\n안녕\r\n\r\n"_s));

        // The names reached follow the result word, each with a comma; with none reached and the
        // last argument true, ". [FILE Sending failed]" follows instead.
        const QByteArray sent = cw::sent_log_entry(u"Kim\r\n(x\r\nbody\r\n"_s, {u"Lee"_s, u"Park"_s}, true);
        QCOMPARE(sent, cw::to_cp949(u"\r\n"_s + eq +
                                    u"\r\n●Sent\r\nKim\r\n(x\r\nbody\r\n\r\n*Result-Sending success:Lee,Park,"_s));
        const QByteArray failed = cw::sent_log_entry(QString(), {}, true);
        QCOMPARE(failed,
                 cw::to_cp949(u"\r\n"_s + eq + u"\r\n●Sent\r\n\r\n*Result-Sending success:. [FILE Sending failed]"_s));
        // With false and no names, the entry ends at the bare result word.
        QCOMPARE(cw::sent_log_entry(QString(), {}, false).right(17),
                 QByteArray("\r\n*Result-Sending success:").right(17));

        const QDate day(2024, 3, 15);
        QVERIFY(cw::append_log(m_dir.path(), day, sent));
        QVERIFY(cw::append_log(m_dir.path(), day, recv));
        // Each day's log is log/yyyyMMdd.txt under the folder given.
        QCOMPARE(cw::log_path(m_dir.path(), day), m_dir.path() + u"/log/20240315.txt"_s);
        // Entries are appended in the order they were written: sent, then received.
        QCOMPARE(bytes_of(cw::log_path(m_dir.path(), day)), sent + recv);
    }
};

QTEST_GUILESS_MAIN(TestMessages)
#include "test_messages.moc"
