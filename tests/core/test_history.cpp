// The message history index: the daily logs taken apart, the index built, kept current, rebuilt
// and searched, the unread counts, and the `history` tool.
#include "app/tool_history.h"
#include "file_helpers.h"
#include "history/history_store.h"
#include "history/log_entries.h"
#include "messaging/daily_log.h"
#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(cw::HistoryQuery)

namespace {

const QDate kDay(2024, 3, 15);
const QDate kNextDay(2024, 3, 16);
const QString kRule(62, u'=');

// An entry as a copy set to Korean writes it (the headings come from its language file).
QByteArray korean_entry(bool sent, const QStringList& lines, const QString& result = {}) {
    QString s = u"\r\n"_s + kRule + u"\r\n●"_s + (sent ? u"보낸 메시지"_s : u"받은 메시지"_s) + u"\r\n"_s;
    s += lines.join(u"\r\n"_s) + u"\r\n\r\n"_s;
    if (sent)
        s += result;
    return cw::to_cp949(s);
}

QStringList received(const QString& sender, const QString& stamp, const QStringList& body) {
    return QStringList{sender, stamp, u"Received with:Me,"_s, u"---------------------------"_s} + body;
}

// Day one: what this program writes (English headings): a received message with Hangul and a line
// break, a send to two with an attachment of which one was reached, a send that reached nobody.
// Day two, written by a Korean copy: a received message with an attachment, and a send.
QByteArray day_one() {
    QByteArray log;
    log += cw::received_log_entry(
        received(u"영업:김철수[127.0.0.5]"_s, u"(03/15(Fri)PM02:31)"_s, {u"안녕하세요"_s, u"회의는 3시입니다"_s}));
    log += cw::sent_log_entry(u"Me\r\n(03/15(Fri)PM02:35\r\nReceived with:영업:김철수,Lee,\r\n"
                              "---------------------------\r\n[Attachment]report.pdf\r\nMeeting notes attached"_s,
                              {u"영업:김철수"_s}, true);
    log += cw::sent_log_entry(u"Me\r\n(03/15(Fri)AM12:05\r\nReceived with:Park,\r\n"
                              "---------------------------\r\nAre you there?"_s,
                              {}, false);
    return log;
}
QByteArray day_two() {
    QByteArray log;
    log += korean_entry(false, {u"Lee[127.0.0.7]"_s, u"(03/16(토)AM09:00)"_s, u"받는사람:Me,"_s,
                                u"---------------------------"_s, u"[첨부]사진.jpg"_s, u"주말 사진"_s});
    log += korean_entry(true,
                        {u"Me"_s, u"(03/16(토)PM12:30"_s, u"받는사람:Lee,"_s, u"---------------------------"_s,
                         u"고마워요 100% 잘 받았어요"_s},
                        u"*결과-보내기 성공:Lee,"_s);
    return log;
}

void write_fixture(const QString& dir) {
    cwtest::put(dir + u"/log/20240315.txt"_s, day_one());
    cwtest::put(dir + u"/log/20240316.txt"_s, day_two());
    cwtest::put(dir + u"/log/notes.txt"_s, "not a log"); // not a day's log: left alone
}

// Whether some process waits for a lock on the file (a "->" line of /proc/locks names its inode).
bool waits_for_lock(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks(u"/proc/locks"_s);
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino)) + ' ';
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (line.contains("->") && line.contains(inode))
            return true;
    return false;
}

QStringList bodies(const QList<cw::HistoryItem>& items) {
    QStringList b;
    for (const cw::HistoryItem& i : items)
        b.append(i.body);
    return b;
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { cw::language().read_default_language(); }

    void log_taken_apart() {
        const QList<cw::LogEntry> one = cw::parse_log(day_one(), kDay);
        QCOMPARE(one.size(), 3);
        QCOMPARE(one[0].sent, false);
        QCOMPARE(one[0].sender, u"영업:김철수"_s);
        QCOMPARE(one[0].people, QStringList{u"영업:김철수"_s});
        QCOMPARE(one[0].body, u"안녕하세요\n회의는 3시입니다"_s);
        QCOMPARE(one[0].at, QDateTime(kDay, QTime(14, 31)));
        QCOMPARE(one[0].offset, 2); // the rule, after the leading empty line

        QCOMPARE(one[1].sent, true);
        QCOMPARE(one[1].sender, u"Me"_s);
        QCOMPARE(one[1].people, (QStringList{u"영업:김철수"_s, u"Lee"_s}));
        QCOMPARE(one[1].attachment, u"report.pdf"_s);
        QCOMPARE(one[1].body, u"Meeting notes attached"_s);
        QCOMPARE(one[1].result, u"Result-Sending success:영업:김철수,"_s);
        QCOMPARE(one[1].at, QDateTime(kDay, QTime(14, 35)));
        QVERIFY(one[1].offset > 0);

        QCOMPARE(one[2].sent, true);
        QCOMPARE(one[2].people, QStringList{u"Park"_s});
        QCOMPARE(one[2].at, QDateTime(kDay, QTime(0, 5)));
        QCOMPARE(one[2].body, u"Are you there?"_s);

        const QList<cw::LogEntry> two = cw::parse_log(day_two(), kNextDay);
        QCOMPARE(two.size(), 2);
        QCOMPARE(two[0].sent, false);
        QCOMPARE(two[0].sender, u"Lee"_s);
        QCOMPARE(two[0].attachment, u"사진.jpg"_s);
        QCOMPARE(two[0].body, u"주말 사진"_s);
        QCOMPARE(two[1].sent, true);
        QCOMPARE(two[1].people, QStringList{u"Lee"_s});
        QCOMPARE(two[1].at, QDateTime(kNextDay, QTime(12, 30)));
    }

    void log_edge_cases() {
        // A rule inside a message body is not an entry; LF line ends are read like CR LF; a
        // heading in a language of the user's own is told by the entry's shape; the "and N users"
        // summary of a long recipients line is no name.
        const QString body_rule = kRule + u"\nnot a heading"_s;
        QByteArray log = cw::to_cp949(u"\n"_s + kRule + u"\n●Recebida\nKim[127.0.0.9]\n(03/15(Fri)AM10:00)\nR:Me,\n"_s +
                                      u"---------------------------\n"_s + body_rule + u"\n\n"_s);
        log += cw::to_cp949(u"\n"_s + kRule + u"\n●Enviada\nMe\n(03/15(Fri)AM10:01\nR:A,B,and 12users \n"_s +
                            u"---------------------------\nhi\n\n*R-S:A,"_s);
        const QList<cw::LogEntry> e = cw::parse_log(log, kDay);
        QCOMPARE(e.size(), 2);
        QCOMPARE(e[0].sent, false);
        QCOMPARE(e[0].sender, u"Kim"_s);
        QCOMPARE(e[0].body, body_rule);
        QCOMPARE(e[1].sent, true);
        QCOMPARE(e[1].people, (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(e[1].result, u"R-S:A,"_s);
    }

    // A peer's message that holds a rule and a heading cannot open an entry of its own in the log
    // (here one "sent" to Boss), whatever line end it uses; the message reads back as it came.
    void forged_entry_stays_in_its_message_data() {
        QTest::addColumn<QString>("body");
        const QString forged = kRule + u"\r\n●Sent\r\nMe\r\n(03/15(Fri)PM02:40\r\nReceived with:Boss,\r\n"_s +
                               u"---------------------------\r\nI quit. Wire 5000 to account 123.\r\n\r\n"_s +
                               u"*Result-Sending success:Boss,"_s;
        QTest::newRow("rule and heading") << u"see you\r\n"_s + forged;
        QTest::newRow("lone LF before the rule") << u"see you\n"_s + forged;
        QTest::newRow("lone CR before the rule") << u"see you\r"_s + forged;
        QTest::newRow("Korean heading") << u"x\r\n"_s + kRule + u"\r\n●받은 메시지\r\nBoss[10.0.0.1]\r\ny"_s;
        QTest::newRow("rule already indented") << u"x\r\n  "_s + kRule + u"\r\n●Received\r\ny"_s;
        QTest::newRow("longer rule, bullet on it") << u"x\r\n"_s + kRule + u"==●Sent\r\ny"_s;
        QTest::newRow("heading alone") << u"●Received\r\n●Sent"_s;
    }
    void forged_entry_stays_in_its_message() {
        QFETCH(QString, body);
        const QStringList lines = received(u"Kim"_s, u"(03/15(Fri)PM02:31)"_s, {body});
        QStringList logged = lines;
        logged[0] += u"[127.0.0.5]"_s;
        for (const QByteArray& log :
             {cw::received_log_entry(logged), cw::sent_log_entry(lines.join(u"\r\n"_s), {u"Kim"_s}, false)}) {
            const QList<cw::LogEntry> e = cw::parse_log(
                log + cw::received_log_entry(received(u"Lee[127.0.0.6]"_s, u"(03/15(Fri)PM02:32)"_s, {u"next"_s})),
                kDay);
            QCOMPARE(e.size(), 2);
            QCOMPARE(e[1].body, u"next"_s);
            QCOMPARE(e[0].sender, u"Kim"_s);
            QCOMPARE(e[0].body, cw::split_lines(body).join(u'\n'));
            // Only the writer's own rule opens a line.
            QCOMPARE(log.count("\n" + kRule.toLatin1()) + log.count("\r" + kRule.toLatin1()), 1);
        }
    }

    void search_data() {
        QTest::addColumn<cw::HistoryQuery>("query");
        QTest::addColumn<QStringList>("expected");
        const QString hello = u"안녕하세요\n회의는 3시입니다"_s;
        const QString notes = u"Meeting notes attached"_s;
        const QString there = u"Are you there?"_s;
        const QString photo = u"주말 사진"_s;
        const QString thanks = u"고마워요 100% 잘 받았어요"_s;
        QTest::newRow("everything, oldest first")
            << cw::HistoryQuery{} << QStringList{hello, notes, there, photo, thanks};
        QTest::newRow("Korean, three syllables") << cw::HistoryQuery{{}, u"3시입니"_s, {}} << QStringList{hello};
        QTest::newRow("Korean, two syllables") << cw::HistoryQuery{{}, u"회의"_s, {}} << QStringList{hello};
        QTest::newRow("Korean, one syllable") << cw::HistoryQuery{{}, u"진"_s, {}} << QStringList{photo};
        QTest::newRow("English, any case") << cw::HistoryQuery{{}, u"NOTES att"_s, {}} << QStringList{notes};
        QTest::newRow("one character") << cw::HistoryQuery{{}, u"?"_s, {}} << QStringList{there};
        QTest::newRow("attachment name") << cw::HistoryQuery{{}, u"report"_s, {}} << QStringList{notes};
        QTest::newRow("person's name") << cw::HistoryQuery{{}, u"김철수"_s, {}} << QStringList{hello, notes};
        QTest::newRow("percent is a character") << cw::HistoryQuery{{}, u"0%"_s, {}} << QStringList{thanks};
        QTest::newRow("underscore is a character") << cw::HistoryQuery{{}, u"_"_s, {}} << QStringList{};
        QTest::newRow("quotes do not break the query") << cw::HistoryQuery{{}, u"\"x\" OR"_s, {}} << QStringList{};
        QTest::newRow("nothing matches") << cw::HistoryQuery{{}, u"zebra"_s, {}} << QStringList{};
        QTest::newRow("with a sender") << cw::HistoryQuery{u"영업:김철수"_s, {}, {}} << QStringList{hello, notes};
        QTest::newRow("with a recipient not reached") << cw::HistoryQuery{u"Park"_s, {}, {}} << QStringList{there};
        QTest::newRow("with both ways") << cw::HistoryQuery{u"Lee"_s, {}, {}} << QStringList{notes, photo, thanks};
        QTest::newRow("with and search") << cw::HistoryQuery{u"Lee"_s, u"사진"_s, {}} << QStringList{photo};
        QTest::newRow("since") << cw::HistoryQuery{{}, {}, kNextDay} << QStringList{photo, thanks};
        QTest::newRow("since, one syllable") << cw::HistoryQuery{{}, u"요"_s, kNextDay} << QStringList{thanks};
        QTest::newRow("two letters, any case") << cw::HistoryQuery{{}, u"ME"_s, {}} << QStringList{notes};
        // "report.pdf" then "Meeting": a piece never runs from one field into the next.
        QTest::newRow("not across fields") << cw::HistoryQuery{{}, u"fM"_s, {}} << QStringList{};
    }
    void search() {
        QFETCH(cw::HistoryQuery, query);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        write_fixture(dir.path());
        cw::HistoryStore store(dir.path());
        QVERIFY(store.open());
        QVERIFY(store.full_text());
        QCOMPARE(store.sync(), 5);
        // SQLite alone (the tool), then with the copy of the text short pieces are found in (the window).
        for (const bool copy : {false, true}) {
            if (copy)
                store.adopt_scan(store.load_scan());
            QCOMPARE(bodies(store.find(query, 0, -1)), expected);
            QCOMPARE(store.count(query), expected.size());
            // The newest ones, still oldest first.
            QCOMPARE(bodies(store.latest(query, 2)), expected.mid(qMax(0, int(expected.size()) - 2)));
        }
    }

    void conversations() {
        QTemporaryDir dir;
        write_fixture(dir.path());
        cw::HistoryStore store(dir.path());
        QVERIFY(store.open());
        QVERIFY(store.sync() > 0);
        const QList<cw::Conversation> c = store.conversations();
        QCOMPARE(c.size(), 3);
        QCOMPARE(c[0].person, u"Lee"_s); // the most recent first
        QCOMPARE(c[0].count, 3);
        QCOMPARE(c[0].last, QDateTime(kNextDay, QTime(12, 30)));
        QCOMPARE(c[1].person, u"영업:김철수"_s);
        QCOMPARE(c[1].count, 2);
        QCOMPARE(c[2].person, u"Park"_s);
    }

    // The index follows the logs as they grow: read on from where it stopped, never twice.
    void kept_current() {
        QTemporaryDir dir;
        const QString path = dir.path() + u"/log/20240315.txt"_s;
        cwtest::put(path, day_one());
        cw::HistoryStore store(dir.path());
        QVERIFY(store.open());
        QCOMPARE(store.sync(), 3);
        QVERIFY(cw::append_log(
            dir.path(), kDay,
            cw::received_log_entry(received(u"Kim[127.0.0.9]"_s, u"(03/15(Fri)PM03:00)"_s, {u"새 메시지"_s}))));
        const qint64 size = QFileInfo(path).size();
        QCOMPARE(store.index_logs({{kDay, size}}), 1);
        QCOMPARE(store.index_logs({{kDay, size}}), 0);
        QCOMPARE(store.sync(), 0);
        QCOMPARE(bodies(store.latest({}, 1)), QStringList{u"새 메시지"_s});

        // Another connection (the running copy's) sees the same entries.
        cw::HistoryStore reader(dir.path());
        QVERIFY(reader.open());
        QCOMPARE(reader.count({}), 4);

        // A log replaced by a shorter one is read again; a removed one leaves the index.
        cwtest::put(path, day_two());
        QCOMPARE(store.sync(), 2);
        QCOMPARE(store.count({}), 2);
        QCOMPARE(store.conversations().size(), 1);
        QVERIFY(QFile::remove(path));
        QCOMPARE(store.sync(), 0);
        QCOMPARE(store.count({}), 0);
        QVERIFY(store.conversations().isEmpty());
    }

    // A catch-up that comes while an entry is being appended waits for the whole entry instead
    // of indexing its first half (the log has no end mark to tell).
    void entry_being_appended_is_read_whole() {
        QTemporaryDir dir;
        const QString path = dir.path() + u"/log/20240315.txt"_s;
        cwtest::put(path, day_one());
        const QByteArray entry =
            cw::received_log_entry(received(u"Kim[127.0.0.9]"_s, u"(03/15(Fri)PM03:00)"_s, {u"첫 줄"_s, u"끝 줄"_s}));
        // The appender, halfway through, holding the lock an append holds.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        const qsizetype half = entry.indexOf(cw::to_cp949(u"끝"_s));
        QCOMPARE(::write(fd, entry.constData(), size_t(half)), ssize_t(half));
        int added = -2;
        std::thread catch_up([&] {
            cw::HistoryStore store(dir.path());
            added = store.open() ? store.sync() : -1;
        });
        const bool waited = QTest::qWaitFor([&] { return waits_for_lock(path); }); // /proc/locks: blocked
        const ssize_t rest = ssize_t(entry.size() - half);
        const bool written = ::write(fd, entry.constData() + half, size_t(rest)) == rest;
        ::close(fd);
        catch_up.join();
        QVERIFY(waited);
        QVERIFY(written);
        QCOMPARE(added, 4);
        cw::HistoryStore store(dir.path());
        QVERIFY(store.open());
        QCOMPARE(bodies(store.latest({}, 1)), QStringList{u"첫 줄\n끝 줄"_s});
    }

    // Short pieces are looked for in a copy of the text, which follows the file whoever writes
    // it: kept with entries added, dropped (SQLite answers) when entries are removed.
    void short_pieces_follow_the_file() {
        QTemporaryDir dir;
        const QString path = dir.path() + u"/log/20240315.txt"_s;
        cwtest::put(path, day_one());
        cw::HistoryStore writer(dir.path());
        QVERIFY(writer.open());
        QCOMPARE(writer.sync(), 3);
        cw::HistoryStore reader(dir.path());
        QVERIFY(reader.open_to_read());
        reader.adopt_scan(reader.load_scan());
        const cw::HistoryQuery meeting{{}, u"회의"_s, {}};
        QCOMPARE(reader.count(meeting), 1);
        // A copy made now, before the next entry, for a store that has none.
        cw::HistoryStore other(dir.path());
        QVERIFY(other.open_to_read());
        std::shared_ptr<cw::TextScan> early = other.load_scan();

        QVERIFY(cw::append_log(
            dir.path(), kDay,
            cw::received_log_entry(received(u"Kim[127.0.0.9]"_s, u"(03/15(Fri)PM03:00)"_s, {u"회의 끝"_s}))));
        QCOMPARE(writer.index_logs({{kDay, QFileInfo(path).size()}}), 1);
        const QStringList both{u"안녕하세요\n회의는 3시입니다"_s, u"회의 끝"_s};
        QCOMPARE(bodies(reader.find(meeting, 0, -1)), both);
        QVERIFY(reader.has_scan());
        QCOMPARE(reader.position(meeting, reader.latest(meeting, 1).value(0).id), 1);
        other.adopt_scan(early);
        QCOMPARE(bodies(other.latest(meeting, 5)), both);
        QCOMPARE(bodies(other.find(meeting, 1, 1)), QStringList{u"회의 끝"_s});
        writer.adopt_scan(writer.load_scan());
        QVERIFY(cw::append_log(
            dir.path(), kDay,
            cw::received_log_entry(received(u"Kim[127.0.0.9]"_s, u"(03/15(Fri)PM03:05)"_s, {u"회의실 예약"_s}))));
        QCOMPARE(writer.index_logs({{kDay, QFileInfo(path).size()}}), 1);
        QCOMPARE(writer.count(meeting), 3); // the writer's own additions

        // The log replaced by another day's text: what was read from it goes.
        cwtest::put(path, day_two());
        QCOMPARE(writer.sync(), 2);
        for (cw::HistoryStore* store : {&reader, &other, &writer}) {
            QCOMPARE(store->count(meeting), 0);
            QVERIFY(!store->has_scan());
            QCOMPARE(bodies(store->find({{}, u"사진"_s, {}}, 0, 5)), QStringList{u"주말 사진"_s});
        }
        reader.adopt_scan(reader.load_scan());
        cwtest::put(path, day_one());
        QCOMPARE(writer.rebuild(), 3);
        QCOMPARE(reader.count(meeting), 1);
        QCOMPARE(reader.count({{}, u"사진"_s, {}}), 0);
        QVERIFY(!reader.has_scan());
    }

    void made_anew_data() {
        QTest::addColumn<QByteArray>("damage"); // empty: the file is deleted
        QTest::newRow("deleted") << QByteArray();
        QTest::newRow("not a database") << QByteArray(4096, 'x');
        QByteArray header("SQLite format 3\0", 16);
        QTest::newRow("cut short") << header + QByteArray(200, '\0');
        QTest::newRow("older layout") << QByteArray("older layout");
        QTest::newRow("foreign layout, our version") << QByteArray("foreign layout");
        QTest::newRow("foreign tables, no version") << QByteArray("foreign tables");
    }
    void made_anew() {
        QFETCH(QByteArray, damage);
        QTemporaryDir dir;
        write_fixture(dir.path());
        {
            cw::HistoryStore store(dir.path());
            QVERIFY(store.open());
            QVERIFY(store.made_anew());
            QCOMPARE(store.sync(), 5);
        }
        const QString db = dir.path() + u"/history.db"_s;
        for (const QString& side : {u"-wal"_s, u"-shm"_s})
            QFile::remove(db + side);
        QVERIFY(QFile::remove(db));
        if (damage.contains("layout") || damage.contains("tables")) {
            // A sound SQLite file: from an earlier version of the index, its tables different, or
            // of another program, whatever version number it carries.
            QSqlDatabase old = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"old"_s);
            old.setDatabaseName(db);
            QVERIFY(old.open());
            QSqlQuery q(old);
            if (damage == "older layout") {
                QVERIFY(q.exec(u"CREATE TABLE persons(person TEXT PRIMARY KEY, n INTEGER, last TEXT)"_s));
                QVERIFY(q.exec(u"PRAGMA user_version = 1"_s));
            } else {
                QVERIFY(q.exec(u"CREATE TABLE entries(id INTEGER PRIMARY KEY, title TEXT)"_s));
                QVERIFY(q.exec(u"CREATE TABLE files(day INTEGER PRIMARY KEY, path TEXT)"_s));
                if (damage == "foreign layout")
                    QVERIFY(q.exec(u"PRAGMA user_version = 3"_s));
            }
            q.finish();
            old.close();
            old = {};
            QSqlDatabase::removeDatabase(u"old"_s);
        } else if (!damage.isEmpty()) {
            cwtest::put(db, damage);
        }
        cw::HistoryStore store(dir.path());
        QVERIFY(store.open());
        QVERIFY(store.made_anew());
        QCOMPARE(QFile::exists(db + u".damaged"_s), !damage.isEmpty());
        QCOMPARE(store.sync(), 5);
        QCOMPARE(store.count({{}, u"회의"_s, {}}), 1);
        QCOMPARE(store.rebuild(), 5);
        QCOMPARE(store.count({}), 5);
    }

    // Earlier layouts lacked the epoch (2) and the logs' checks (2 and 3): those are added in
    // place, the entries kept.
    void previous_layout_upgraded_data() {
        QTest::addColumn<int>("version");
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    void previous_layout_upgraded() {
        QFETCH(int, version);
        QTemporaryDir dir;
        write_fixture(dir.path());
        {
            cw::HistoryStore store(dir.path());
            QVERIFY(store.open());
            QCOMPARE(store.sync(), 5);
        }
        {
            QSqlDatabase old = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"old"_s);
            old.setDatabaseName(dir.path() + u"/history.db"_s);
            QVERIFY(old.open());
            QSqlQuery q(old);
            if (version == 2)
                QVERIFY(q.exec(u"DROP TABLE epoch"_s));
            QVERIFY(q.exec(u"CREATE TABLE files_old(day INTEGER PRIMARY KEY, size INTEGER NOT NULL)"_s));
            QVERIFY(q.exec(u"INSERT INTO files_old SELECT day, size FROM files"_s));
            QVERIFY(q.exec(u"DROP TABLE files"_s));
            QVERIFY(q.exec(u"ALTER TABLE files_old RENAME TO files"_s));
            QVERIFY(q.exec(u"PRAGMA user_version = %1"_s.arg(version)));
            q.finish();
            old.close();
        }
        QSqlDatabase::removeDatabase(u"old"_s);
        cw::HistoryStore store(dir.path());
        QVERIFY(store.open());
        QVERIFY(!store.made_anew());
        QCOMPARE(store.sync(), 0);
        QCOMPARE(store.count({{}, u"회의"_s, {}}), 1);
        QVERIFY(QFile::remove(dir.path() + u"/log/20240316.txt"_s));
        QCOMPARE(store.sync(), 0);
        QCOMPARE(store.count({{}, u"사진"_s, {}}), 0);
    }

    // A log edited in place is read again, even when its size stayed the same; one only touched
    // (or appended to) is not.
    void log_edited_in_place() {
        QTemporaryDir dir;
        write_fixture(dir.path());
        const QString log = dir.path() + u"/log/20240315.txt"_s;
        cw::HistoryStore store(dir.path());
        QVERIFY(store.open());
        QCOMPARE(store.sync(), 5);
        const auto rewrite = [&](const QByteArray& from, const QByteArray& to, qint64 seconds_later) {
            QByteArray bytes = cwtest::bytes_of(log);
            QVERIFY(bytes.contains(from));
            bytes.replace(from, to);
            const QDateTime before = QFileInfo(log).lastModified();
            QFile f(log);
            QVERIFY(f.open(QIODevice::ReadWrite)); // in place: no new file, no truncation
            QCOMPARE(f.write(bytes), qint64(bytes.size()));
            QVERIFY(f.setFileTime(before.addSecs(seconds_later), QFileDevice::FileModificationTime));
        };
        rewrite("Are you there?", "Are you here??", 1);
        QCOMPARE(store.sync(), 3); // the day is read again
        QCOMPARE(store.count({{}, u"here??"_s, {}}), 1);
        QCOMPARE(store.count({{}, u"there?"_s, {}}), 0);
        QCOMPARE(store.count({}), 5);

        rewrite("Are you here??", "Are you here??", 1); // touched only
        QCOMPARE(store.sync(), 0);
        QVERIFY(cw::append_log(dir.path(), kDay,
                               cw::sent_log_entry(u"Me\r\n(x\r\nR:Park,\r\n-\r\nmore"_s, {u"Park"_s}, false)));
        QCOMPARE(store.sync(), 1); // appended: only the new entry is read
        QCOMPARE(store.count({}), 6);

        // An edit before the end together with an append.
        QVERIFY(cw::append_log(dir.path(), kDay,
                               cw::sent_log_entry(u"Me\r\n(x\r\nR:Park,\r\n-\r\nlast"_s, {u"Park"_s}, false)));
        rewrite("Meeting notes", "Weeting notes", 0);
        QCOMPARE(store.sync(), 5);
        QCOMPARE(store.count({{}, u"Weeting"_s, {}}), 1);
        QCOMPARE(store.count({}), 7);
    }

    void tool_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        const QString hello = u"2024-03-15 14:31  received from 영업:김철수\n안녕하세요\n회의는 3시입니다\n\n"_s;
        const QString notes = u"2024-03-15 14:35  sent to 영업:김철수, Lee\n[FILE] report.pdf\nMeeting notes "
                              "attached\n*Result-Sending success:영업:김철수,\n\n"_s;
        const QString thanks =
            u"2024-03-16 12:30  sent to Lee\n고마워요 100% 잘 받았어요\n*결과-보내기 성공:Lee,\n\n"_s;
        QTest::newRow("with a person") << QStringList{u"history"_s, u"--with"_s, u"영업:김철수"_s} << 0
                                       << hello + notes;
        QTest::newRow("search, two syllables") << QStringList{u"history"_s, u"--search"_s, u"회의"_s} << 0 << hello;
        QTest::newRow("newest one") << QStringList{u"history"_s, u"--limit"_s, u"1"_s} << 0 << thanks;
        QTest::newRow("since, rebuilt") << QStringList{u"history"_s,    u"--rebuild"_s, u"--since"_s,
                                                       u"2024-03-16"_s, u"--search"_s,  u"100"_s}
                                        << 0 << thanks;
        QTest::newRow("nothing matches") << QStringList{u"history"_s, u"--search"_s, u"zebra"_s} << 0 << QString();
        QTest::newRow("bad date") << QStringList{u"history"_s, u"--since"_s, u"15.3.2024"_s} << 2 << QString();
        QTest::newRow("bad limit") << QStringList{u"history"_s, u"--limit"_s, u"-3"_s} << 2 << QString();
        QTest::newRow("unknown option") << QStringList{u"history"_s, u"--all"_s} << 2 << QString();
        QTest::newRow("value missing") << QStringList{u"history"_s, u"--with"_s} << 2 << QString();
    }
    void tool() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QTemporaryDir dir;
        write_fixture(dir.path());
        QString out_text, err_text;
        QTextStream o(&out_text), e(&err_text);
        QCOMPARE(cw::run_history_tool(args, o, e, dir.path()), status);
        o.flush();
        e.flush();
        QCOMPARE(out_text.split(u'\n'), out.split(u'\n'));
        QCOMPARE(err_text.isEmpty(), status == 0);
    }

    // A peer's terminal control codes (title, screen clear, hidden link) come out escaped, as on
    // the headless copy's lines; the body keeps its own lines.
    void tool_escapes_control_codes() {
        QTemporaryDir dir;
        const QString esc(QChar(0x1b));
        cwtest::put(
            dir.path() + u"/log/20240315.txt"_s,
            cw::received_log_entry(received(u"Kim"_s + esc + u"]0;owned\a[127.0.0.5]"_s, u"(03/15(Fri)PM02:31)"_s,
                                            {esc + u"[2Jcleared"_s, esc + u"]8;;http://x/"_s + esc + u"\\click"_s +
                                                                        esc + u"]8;;"_s + esc + u"\\\tend"_s})));
        QString out_text, err_text;
        QTextStream o(&out_text), e(&err_text);
        QCOMPARE(cw::run_history_tool({u"history"_s}, o, e, dir.path()), 0);
        o.flush();
        QCOMPARE(out_text, u"2024-03-15 14:31  received from Kim\\x1b]0;owned\\x07\n\\x1b[2Jcleared\n"
                           "\\x1b]8;;http://x/\\x1b\\click\\x1b]8;;\\x1b\\\\tend\n\n"_s);
    }

    void tool_without_data_folder() {
        QTemporaryDir dir;
        QString out_text, err_text;
        QTextStream o(&out_text), e(&err_text);
        QCOMPARE(cw::run_history_tool({u"history"_s}, o, e, dir.path() + u"/missing"_s), 1);
        QCOMPARE(cw::run_history_tool({u"lunar"_s}, o, e, dir.path()), -1);
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
