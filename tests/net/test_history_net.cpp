// The history index kept current by a running messenger: messages that arrive and messages that
// leave reach history.db through the log. Loopback addresses 127.0.170.x only.
#include "history/history_indexer.h"
#include "history/history_store.h"
#include "net/messenger.h"
#include "net_helpers.h"
#include "settings/language_table.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kKim = u"127.0.170.1"_s;
const QString kLee = u"127.0.170.2"_s;

// What a reader of the index (the history window, the tool) sees.
int indexed(const QString& dir, const cw::HistoryQuery& query) {
    cw::HistoryStore reader(dir);
    return reader.open() ? reader.count(query) : -1;
}
} // namespace

class TestHistoryNet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { cw::language().read_default_language(); }

    void arrivals_and_sends_are_indexed() {
        QTemporaryDir kim_dir, lee_dir;
        auto kim = cwtest::messenger_on(kim_dir.path(), kKim, u"영업:김철수"_s);
        auto lee = cwtest::messenger_on(lee_dir.path(), kLee, u"Lee"_s);
        kim->store().load();
        lee->store().load();
        QVERIFY(kim->start());
        QVERIFY(lee->start());
        cw::HistoryIndexer kim_index(kim_dir.path()), lee_index(lee_dir.path());
        connect(kim.get(), &cw::Messenger::logged, &kim_index, &cw::HistoryIndexer::logged);
        connect(lee.get(), &cw::Messenger::logged, &lee_index, &cw::HistoryIndexer::logged);
        QTRY_VERIFY(kim_index.ready() && lee_index.ready());

        lee->search_network(); // announces Lee to Kim's address in the same /24
        QTRY_VERIFY(kim->directory().find_identity(u"Lee"_s) >= 0);
        QSignalSpy lee_updated(&lee_index, &cw::HistoryIndexer::updated);
        for (const QString& text : {u"회의는 3시입니다\r\n자료 챙겨 오세요"_s, u"Second note"_s}) {
            QSignalSpy finished(kim.get(), &cw::Messenger::send_finished);
            QVERIFY(kim->send_message({u"Lee"_s}, text));
            QVERIFY(finished.wait(15000));
            QCOMPARE(finished[0][0].value<cw::SendOutcome>().reached_names, QStringList{u"Lee"_s});
        }
        QTRY_COMPARE(indexed(lee_dir.path(), {u"영업:김철수"_s, {}, {}}), 2);
        QTRY_VERIFY(!lee_updated.isEmpty());
        QCOMPARE(indexed(lee_dir.path(), {{}, u"회의"_s, {}}), 1);
        QCOMPARE(indexed(lee_dir.path(), {{}, u"챙겨 오세"_s, {}}), 1);
        // The sender's side: both sends, to Lee, with their results.
        QTRY_COMPARE(indexed(kim_dir.path(), {u"Lee"_s, {}, {}}), 2);
        cw::HistoryStore kim_reader(kim_dir.path());
        QVERIFY(kim_reader.open());
        const QList<cw::HistoryItem> sent = kim_reader.find({}, 0, 10);
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent[0].sent);
        QCOMPARE(sent[0].body, u"회의는 3시입니다\n자료 챙겨 오세요"_s);
        QVERIFY(sent[1].result.endsWith(u":Lee,"_s));

        // What was logged while no indexer ran is read at the next start.
        QObject::disconnect(lee.get(), &cw::Messenger::logged, nullptr, nullptr);
        QSignalSpy finished(kim.get(), &cw::Messenger::send_finished);
        QVERIFY(kim->send_message({u"Lee"_s}, u"while away"_s));
        QVERIFY(finished.wait(15000));
        QTRY_COMPARE(lee->store().List1().size(), 3);
        cw::HistoryIndexer later(lee_dir.path());
        QSignalSpy synced(&later, &cw::HistoryIndexer::synced);
        QVERIFY(synced.wait(10000));
        QCOMPARE(synced[0][0].toBool(), false); // the index was there and sound
        QCOMPARE(indexed(lee_dir.path(), {{}, u"while away"_s, {}}), 1);
        QCOMPARE(indexed(lee_dir.path(), {}), 3);
    }
};

QTEST_GUILESS_MAIN(TestHistoryNet)
#include "test_history_net.moc"
