// The waiting-messages window, and what the history window does with a received file (open,
// show in its folder, extract a ZIP file beside itself).
#include "file_helpers.h"
#include "files/zip_folder.h"
#include "gui/history_window.h"
#include "gui/later_window.h"
#include "gui/received_file_actions.h"
#include "gui_helpers.h"
#include "history/history_store.h"
#include "messaging/daily_log.h"
#include "net/later_delivery.h"
#include "net/messenger.h"

#include <QAction>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

class TestLaterAndFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { cwtest::quiet_gui(); }

    // The list shows what waits for whom; drop takes one out (in the file too); send now tries at
    // once and keeps what did not arrive.
    void waiting_list_window() {
        QTemporaryDir dir;
        cw::Messenger m(dir.path());
        m.set_own_identity(u"Kim"_s);
        m.later().start();
        QCOMPARE(m.later().add({u"이순신"_s, u"Park"_s}, u"line one\nline two"_s, {u"/tmp/보고서.hwp"_s}), QString());
        cw::LaterWindow w(m.later());
        QCOMPARE(w.LaterList->topLevelItemCount(), 2);
        QCOMPARE(w.LaterList->topLevelItem(0)->text(0), u"이순신"_s);
        QCOMPARE(w.LaterList->topLevelItem(0)->text(2), u"보고서.hwp"_s);
        QCOMPARE(w.LaterList->topLevelItem(0)->text(3), u"line one\\nline two"_s); // one line, escaped
        QVERIFY(!w.DropButton->isEnabled());

        w.LaterList->setCurrentItem(w.LaterList->topLevelItem(1));
        QVERIFY(w.DropButton->isEnabled());
        w.DropButton->click();
        QCOMPARE(w.LaterList->topLevelItemCount(), 1);
        QCOMPARE(m.later().queue().entries().size(), 1);
        QVERIFY(!cwtest::bytes_of(dir.filePath(u"later.json"_s)).contains("Park"));

        // Nobody answers at 이순신's address (unknown here): tried, kept.
        QSignalSpy attempted(&m.later(), &cw::LaterDelivery::attempted);
        w.LaterList->setCurrentItem(w.LaterList->topLevelItem(0));
        w.SendNowButton->click();
        QVERIFY(attempted.wait(10000));
        QCOMPARE(attempted[0][1].toBool(), false);
        QCOMPARE(w.LaterList->topLevelItemCount(), 1);
        QCOMPARE(m.later().queue().entries().size(), 1);
    }

    // A received ZIP in the history: extracted into the download folder beside it; a sent file,
    // which lies wherever its sender had it, offers nothing.
    void history_extracts_a_received_archive() {
        QTemporaryDir dir, down, src;
        cwtest::put(src.filePath(u"자료/표.csv"_s), "1,2");
        QVERIFY(cw::pack_folder(src.filePath(u"자료"_s), down.filePath(u"자료.zip"_s)).ok);
        QByteArray log =
            cw::received_log_entry({u"Lee[127.0.0.5]"_s, u"(03/15(Fri)PM02:31)"_s, u"Received with:Me,"_s,
                                    u"---------------------------"_s, u"[Attachment]자료.zip"_s, u"the folder"_s});
        log += cw::sent_log_entry(u"Me\r\n(03/15(Fri)PM02:40\r\nReceived with:Lee,\r\n"
                                  "---------------------------\r\n[Attachment]자료.zip\r\nback"_s,
                                  {u"Lee"_s}, true);
        QVERIFY(cw::append_log(dir.path(), QDate(2024, 3, 15), log));
        {
            cw::HistoryStore index(dir.path());
            QVERIFY(index.open());
            QCOMPARE(index.sync(), 2);
        }
        cw::HistoryWindow w(dir.path());
        w.set_download_folder([&] { return down.path(); });
        w.show();
        const QModelIndex received = w.MessageList->model()->index(0, 0);
        w.MessageList->setCurrentIndex(received);
        QCOMPARE(w.received_file(), down.filePath(u"자료.zip"_s));
        w.file_actions()->update();
        QVERIFY(w.file_actions()->open_action()->isEnabled());
        QVERIFY(w.file_actions()->show_action()->isEnabled());
        QVERIFY(w.file_actions()->extract_action()->isEnabled());
        QSignalSpy extracted(w.file_actions(), &cw::ReceivedFileActions::extracted);
        w.file_actions()->extract_action()->trigger();
        QVERIFY(extracted.wait(10000));
        QVERIFY(extracted[0][1].toBool());
        QCOMPARE(cwtest::bytes_of(down.filePath(u"자료/표.csv"_s)), QByteArray("1,2"));
        QVERIFY2(cw::Dialogs::take_shown().join(u' ').contains(u"Extracted into"_s), "the result is told");

        w.MessageList->setCurrentIndex(w.MessageList->model()->index(1, 0));
        QCOMPARE(w.received_file(), QString());
        w.file_actions()->update();
        QVERIFY(!w.file_actions()->extract_action()->isEnabled());
        QVERIFY(!w.file_actions()->open_action()->isEnabled());
    }
};

QTEST_MAIN(TestLaterAndFiles)
#include "test_later_and_files.moc"
