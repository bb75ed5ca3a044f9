// The list of messages waiting for absent recipients: kept across restarts, owner-only, bounded.
#include "file_helpers.h"
#include "messaging/later_queue.h"
#include "settings/private_file.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {
// Builds an entry with a fixed queue time in UTC, so times compare exactly after a reload.
cw::LaterEntry entry(const QString& to, const QString& text, const QStringList& files = {}) {
    cw::LaterEntry e;
    e.recipient = to;
    e.text = text;
    e.attachments = files;
    e.queued = QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);
    return e;
}
} // namespace

class TestLaterQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kept_across_a_restart_in_order() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"later.json"_s);
        {
            cw::LaterQueue q(path);
            QVERIFY(q.load()); // no file yet: an empty list
            QCOMPARE(q.add(entry(u"이순신"_s, u"회의는 3시\n2층"_s, {u"/home/a/보고서.hwp"_s})),
                     cw::LaterQueue::Added::Yes);
            QCOMPARE(q.add(entry(u"Lee"_s, u"second"_s)), cw::LaterQueue::Added::Yes);
            QCOMPARE(q.add(entry(u"이순신"_s, u"third"_s)), cw::LaterQueue::Added::Yes);
            // Removing the middle entry, "second", leaves the first and third, which must come
            // back in that order.
            QVERIFY(q.remove(q.entries()[1].id));
        }
        // The file is checked after the queue has gone out of scope; add and remove are what wrote
        // it.
        QVERIFY(cw::is_owner_only(path));
        cw::LaterQueue again(path);
        QVERIFY(again.load());
        QCOMPARE(again.entries().size(), 2);
        QCOMPARE(again.entries()[0].recipient, u"이순신"_s);
        QCOMPARE(again.entries()[0].text, u"회의는 3시\n2층"_s);
        QCOMPARE(again.entries()[0].attachments, QStringList{u"/home/a/보고서.hwp"_s});
        QCOMPARE(again.entries()[0].queued, QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC));
        QCOMPARE(again.entries()[1].text, u"third"_s);
        // Both remaining entries are for the same person, who is listed once.
        QCOMPARE(again.recipients(), QStringList{u"이순신"_s});
        // Ids are never given twice, even after the newest was taken out.
        const qint64 last = again.entries()[1].id;
        QVERIFY(again.remove(last));
        QCOMPARE(again.add(entry(u"Kim"_s, u"fourth"_s)), cw::LaterQueue::Added::Yes);
        QVERIFY(again.entries().last().id > last);
        // An unknown id removes nothing and returns false.
        QVERIFY(!again.remove(9999));
    }

    void bounded_by_count_and_size_data() {
        QTest::addColumn<int>("text_bytes");
        QTest::addColumn<int>("fit"); // entries kept before the list is full
        QTest::newRow("count") << 10 << cw::LaterQueue::kMaxEntries;
        QTest::newRow("text size") << (1 << 20) << 3; // 4 MiB: three of 1 MiB and a bit, not four
    }
    void bounded_by_count_and_size() {
        QFETCH(int, text_bytes);
        QFETCH(int, fit);
        QTemporaryDir dir;
        cw::LaterQueue q(dir.filePath(u"later.json"_s));
        const QString text(text_bytes, u'x');
        for (int i = 0; i < fit; ++i)
            QCOMPARE(q.add(entry(u"Lee"_s, text)), cw::LaterQueue::Added::Yes);
        // Once the list is full, add returns Full and neither the list nor the file grows, as the
        // reread shows.
        QCOMPARE(q.add(entry(u"Lee"_s, text)), cw::LaterQueue::Added::Full);
        QCOMPARE(q.entries().size(), fit);
        cw::LaterQueue reread(dir.filePath(u"later.json"_s));
        QVERIFY(reread.load());
        QCOMPARE(reread.entries().size(), fit);
    }

    void unreadable_or_unwritable() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"later.json"_s);
        cwtest::put(path, "{ not json");
        cw::LaterQueue q(path);
        QString error;
        // A file that is not JSON makes load fail with a message and leaves the list empty.
        QVERIFY(!q.load(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(q.entries().isEmpty());
        // A folder where the file should be: the message is not kept, and the caller hears so.
        cw::LaterQueue blocked(dir.path());
        QCOMPARE(blocked.add(entry(u"Lee"_s, u"x"_s)), cw::LaterQueue::Added::NotWritten);
        QVERIFY(blocked.entries().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLaterQueue)
#include "test_later_queue.moc"
