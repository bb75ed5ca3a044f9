// The history window over an index, and the main window's part: unread counts per person beside
// the user list's names and in the tray's tooltip, cleared by reading; Ctrl+H opens the window.
#include "gui/history_link.h"
#include "gui/history_window.h"
#include "gui/main_window.h"
#include "gui_helpers.h"
#include "history/history_store.h"
#include "messaging/daily_log.h"
#include "messaging/message_store.h"
#include "messaging/message_text.h"
#include "net/messenger.h"
#include "net_helpers.h"

#include "gui/gui_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray received_entry(const QString& sender, const QString& body) {
    return cw::received_log_entry({sender + u"[127.0.0.5]"_s, u"(03/15(Fri)PM02:31)"_s, u"Received with:Me,"_s,
                                   u"---------------------------"_s, body});
}
QByteArray sent_entry(const QString& to, const QString& body) {
    return cw::sent_log_entry(u"Me\r\n(03/15(Fri)PM02:40\r\nReceived with:"_s + to +
                                  u",\r\n---------------------------\r\n"_s + body,
                              {to}, false);
}

// Three people; Kim's conversation runs both ways and holds a text that looks like markup.
void write_logs(const QString& dir) {
    QByteArray log;
    log += received_entry(u"Sales:Kim"_s, u"회의는 3시입니다"_s);
    log += received_entry(u"Lee"_s, u"lunch?"_s);
    log += sent_entry(u"Sales:Kim"_s, u"<b>네</b> 알겠습니다"_s);
    log += received_entry(u"Park"_s, u"회의 자료 보냈어요"_s);
    QVERIFY(cw::append_log(dir, QDate(2024, 3, 15), log));
}

QStringList rows(const QListView* list) {
    QStringList out;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        out << list->model()->index(r, 0).data().toString();
    return out;
}

} // namespace

using cwtest::control;

class TestHistoryWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { cwtest::quiet_gui(); }

    void conversations_and_search() {
        QTemporaryDir dir;
        write_logs(dir.path());
        {
            cw::HistoryStore index(dir.path());
            QVERIFY(index.open());
            QCOMPARE(index.sync(), 4);
        }
        QTemporaryDir store_dir;
        cw::MessageStore unread(store_dir.path());
        unread.load();
        for (const QString& sender : {u"Sales:Kim"_s, u"Park"_s})
            unread.add_received(
                cw::encode_received({sender, u"(03/15(Fri)PM02:31)"_s, u"Received with:Me,"_s, u"-----"_s, u"hi"_s}),
                30);
        cw::HistoryWindow w(dir.path(), &unread);
        w.show();

        // Everything, newest last and chosen; the people, the most recent first (by time, then by
        // their place in the log).
        QCOMPARE(w.MessageList->model()->rowCount(), 4);
        QCOMPARE(w.MessageList->currentIndex().row(), 3);
        QCOMPARE(cwtest::texts(w.PersonList), (QStringList{u"Sales:Kim (2)"_s, u"Park (1)"_s, u"Lee (1)"_s}));
        QVERIFY(w.MessageView->toPlainText().contains(u"회의 자료 보냈어요"_s));

        // One person's conversation, both ways, with time and direction; markup stays text.
        w.PersonList->setCurrentRow(0);
        QCOMPARE(w.person(), u"Sales:Kim"_s);
        QCOMPARE(rows(w.MessageList), (QStringList{u"2024-03-15 14:31  ← Sales:Kim  회의는 3시입니다"_s,
                                                   u"2024-03-15 14:40  → Sales:Kim  <b>네</b> 알겠습니다"_s}));
        QVERIFY(w.MessageView->toPlainText().contains(u"<b>네</b> 알겠습니다"_s));
        QCOMPARE(unread.unread_of(u"Sales:Kim"_s), 0); // read in the window
        QCOMPARE(unread.unread_of(u"Park"_s), 1);

        // A two-syllable search over everything, confirmed with Enter (Hangul comes through the
        // input method, not as key presses).
        w.SearchEdit->insert(u"회의"_s);
        QTest::keyClick(w.SearchEdit, Qt::Key_Return);
        QCOMPARE(rows(w.MessageList).size(), 2);
        QCOMPARE(w.CountLabel->text(), u"2"_s);
        QVERIFY(w.PersonList->currentRow() < 0);
        // The match is marked in the message on show.
        const QList<QTextEdit::ExtraSelection> marks = w.MessageView->extraSelections();
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks[0].cursor.selectedText(), u"회의"_s);

        // Clicking a match shows its conversation there, at that message.
        const QModelIndex first = w.MessageList->model()->index(0, 0);
        QTest::mouseClick(w.MessageList->viewport(), Qt::LeftButton, {}, w.MessageList->visualRect(first).center());
        QCOMPARE(w.person(), u"Sales:Kim"_s);
        QCOMPARE(w.MessageList->model()->rowCount(), 2);
        QCOMPARE(w.MessageList->currentIndex().row(), 0);
        QCOMPARE(w.PersonList->currentItem()->text(), u"Sales:Kim (2)"_s);
        QVERIFY(!w.MessageView->extraSelections().isEmpty());

        // Nothing found: an empty list, not an error.
        w.search(u"zebra"_s);
        QCOMPARE(w.MessageList->model()->rowCount(), 0);
        QVERIFY(w.MessageView->toPlainText().isEmpty());

        // The copy of all text that short pieces are found in is held only while the window shows;
        // showing it again reads it anew off the GUI thread.
        w.hide();
        QVERIFY(!w.short_search_ready());
        w.show();
        QTRY_VERIFY(w.short_search_ready());
        w.search(u"회의"_s);
        QCOMPARE(w.MessageList->model()->rowCount(), 2);
    }

    // Arrivals count per person until the user reads them in the viewer; the tray names the
    // newest sender and the total; Ctrl+H opens the history at the viewed sender's conversation.
    void unread_counts_in_the_main_window() {
        QTemporaryDir dir;
        auto m = cwtest::messenger_on(dir.path(), u"127.0.171.1"_s, u"Me"_s);
        m->store().load();
        cw::TForm1 form;
        form.data_dir = dir.path();
        form.attach_messenger(m.get());
        cw::HistoryLink* link = form.history_link();
        QVERIFY(link);
        const QStringList names_before = cwtest::texts(control<QListWidget>(&form, "ListBox9"));

        const auto arrive = [&](const QString& sender, const QString& body) {
            m->process_message(sender +
                                   u"\r\n(03/15(Fri)PM02:31\r\nReceived with:Me,\r\n"
                                   "---------------------------\r\n"_s +
                                   body,
                               u"127.0.171.9"_s);
        };
        arrive(u"Sales:Kim"_s, u"하나"_s);
        arrive(u"Lee"_s, u"two"_s);
        arrive(u"Sales:Kim"_s, u"셋"_s);
        const cw::MessageStore& unread = m->store();
        const auto counter = [&form] { return control<cw::ClickLabel>(&form, "Label3")->text(); };
        QCOMPARE(unread.unread_of(u"Sales:Kim"_s), 2);
        QCOMPARE(unread.unread_of(u"Lee"_s), 1);
        QCOMPARE(counter(), u"3"_s);
        QCOMPARE(control<QSystemTrayIcon>(&form, "CoolTrayIcon1")->toolTip(), u"Chimewick II\nSales:Kim (3)"_s);
        QCOMPARE(cwtest::texts(control<QListWidget>(&form, "ListBox9")), names_before); // the names themselves stay

        // The viewer shows Kim's newest message; working in it reads Kim's.
        QVERIFY(control<cw::Memo>(&form, "Memo1")->toPlainText().contains(u"셋"_s));
        QTest::mouseClick(control<cw::Memo>(&form, "Memo1")->viewport(), Qt::LeftButton);
        // Kim's newest is read; Kim's first and Lee's were never on show. The counter, the badges
        // and the tray agree.
        QCOMPARE(unread.unread_of(u"Sales:Kim"_s), 1);
        QCOMPARE(unread.unread_of(u"Lee"_s), 1);
        QCOMPARE(counter(), u"2"_s);
        QCOMPARE(control<QSystemTrayIcon>(&form, "CoolTrayIcon1")->toolTip(), u"Chimewick II\nLee (2)"_s);

        // Ctrl+H: the history, at the conversation of the sender on show.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QTest::keyClick(control<cw::Memo>(&form, "Memo1"), Qt::Key_H, Qt::ControlModifier);
        QTRY_VERIFY(link->window() && link->window()->isVisible());
        QCOMPARE(link->window()->person(), u"Sales:Kim"_s);
        // The viewer menu offers the same.
        QVERIFY(control<QMenu>(&form, "ViewerMenu")->actions().contains(link->action()));
        link->window()->close();
    }
};

QTEST_MAIN(TestHistoryWindow)
#include "test_history_window.moc"
