// The main window with a running network engine and a peer copy on loopback (127.0.40.x only).
#include "file_helpers.h"
#include "gui/attach_window.h"
#include "gui/main_window.h"
#include "messaging/later_queue.h"
#include "messaging/message_store.h"
#include "messaging/message_text.h"
#include "net/later_delivery.h"
#include "net/messenger.h"
#include "net/parcel_sender.h"
#include "platform/dialogs.h"
#include "platform/sound.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "gui/gui_helpers.h"

#include "net/net_helpers.h"
#include <QToolButton>

using namespace Qt::StringLiterals;

using cwtest::control;

// Qt Test fixture for the main window wired to a live messenger. Each test gets two freshly
// started messengers on separate loopback addresses, each with its own temporary data folder.
// "Sales:Me" (m_me) is attached to the window under test, and "Sales:Lee" (m_peer) plays the other
// copy. Qt runs init and cleanup around every private slot.
class TestMainWindowNet : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir1, m_dir2;
    // m_peer is reset partway through some tests so that Lee's address stops answering as a
    // messenger, or can be taken over by a raw server.
    std::unique_ptr<cw::Messenger> m_me, m_peer;
    // The window holds m_me only through the raw pointer given to attach_messenger, so cleanup
    // destroys it before either messenger.
    std::unique_ptr<cw::TForm1> m_form;

    // Makes Lee's copy search the network and waits until its directory lists "Sales:Me". Tests in
    // which the peer sends to Me call this first, so that the send has somewhere to go.
    void peer_knows_me() {
        // The spy is created before the search starts so that an early search_finished is still
        // recorded.
        QSignalSpy done(m_peer.get(), &cw::Messenger::search_finished);
        m_peer->search_network();
        QVERIFY(done.wait());
        // find_identity gives an index, and a negative one when the name is absent. QTRY keeps
        // polling for a short while after the finish signal.
        QTRY_VERIFY(m_peer->directory().find_identity(u"Sales:Me"_s) >= 0);
    }

private Q_SLOTS:
    void initTestCase() { cwtest::quiet_gui(); }

    // QTemporaryDir deletes its folder when it is destroyed, so each test starts with empty data
    // folders for both copies.
    void init() {
        m_dir1 = std::make_unique<QTemporaryDir>();
        m_dir2 = std::make_unique<QTemporaryDir>();
        m_me = cwtest::messenger_on(m_dir1->path(), u"127.0.40.2"_s, u"Sales:Me"_s);
        m_peer = cwtest::messenger_on(m_dir2->path(), u"127.0.40.3"_s, u"Sales:Lee"_s);
        // If either messenger fails to start, only this test aborts, and cleanup still runs.
        QVERIFY(m_me->start());
        QVERIFY(m_peer->start());
        m_form = std::make_unique<cw::TForm1>();
        // The window shares Me's data folder, which is where absent_recipient_is_offered_later
        // later reads later.json from.
        m_form->data_dir = m_dir1->path();
        m_form->set_identity(u"Sales:Me"_s);
        m_form->attach_messenger(m_me.get());
        // Drains the sound log so that the assertions on it see only sounds made during this test.
        cw::Sound::take_log();
    }

    // The window goes first because it refers to m_me; the peer may already be null if a test
    // reset it.
    void cleanup() {
        m_form.reset();
        m_me.reset();
        m_peer.reset();
    }

    // One message from Lee must update the arrival counter, the viewer, the recipient memo, the
    // status text and the pending flag, and must play a beep.
    void arrival_is_counted_and_shown() {
        peer_knows_me();
        QVERIFY(m_peer->send_message({u"Sales:Me"_s}, u"hello 안녕"_s));
        // QTRY is needed because delivery goes over the network; Label3 becomes "1" once the
        // message has been handled.
        QTRY_COMPARE(control<cw::ClickLabel>(m_form.get(), "Label3")->text(), u"1"_s);
        QVERIFY(!control<cw::ClickLabel>(m_form.get(), "Image7")->isHidden());
        QVERIFY(control<cw::ClickLabel>(m_form.get(), "Image3")->isHidden());
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo1")->toPlainText().contains(u"hello 안녕"_s));
        // Memo4 lists recipients, with each name followed by a comma, including the last.
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo4")->toPlainText(), u"Sales:Me,"_s);
        QCOMPARE(control<QLabel>(m_form.get(), "Label4")->text(), u"1"_s);
        QCOMPARE(control<QLabel>(m_form.get(), "Label11")->text(), u"1"_s);
        QCOMPARE(control<cw::StatusPanels>(m_form.get(), "StatusBar1")->panelText(1), u"received a message."_s);
        QVERIFY(m_form->state().new_msg_pending);
        QVERIFY(cw::Sound::take_log().contains(u"beep"_s));

        // Pinned: stored and counted, the viewer keeps its message.
        control<QToolButton>(m_form.get(), "BitBtn7")->click();
        // BitBtn7 was clicked just above. The second arrival raises Label3 and Label4 to 2, but
        // Label11 stays at 1 and Memo1 still shows the first text.
        QVERIFY(m_peer->send_message({u"Sales:Me"_s}, u"second"_s));
        QTRY_COMPARE(control<QLabel>(m_form.get(), "Label4")->text(), u"2"_s);
        QCOMPARE(control<cw::ClickLabel>(m_form.get(), "Label3")->text(), u"2"_s);
        QCOMPARE(control<QLabel>(m_form.get(), "Label11")->text(), u"1"_s);
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo1")->toPlainText().contains(u"hello 안녕"_s));
        // A second click on BitBtn7 releases it, and the viewer moves on to the newest message.
        control<QToolButton>(m_form.get(), "BitBtn7")->click();
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo1")->toPlainText().contains(u"second"_s));
    }

    // Clicking Image4 mutes arrivals. The sound log was emptied in init, so any entry here could
    // only come from this arrival.
    void muted_arrival_is_silent() {
        peer_knows_me();
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Image4")->clicked();
        QVERIFY(m_peer->send_message({u"Sales:Me"_s}, u"quiet"_s));
        QTRY_COMPARE(control<cw::ClickLabel>(m_form.get(), "Label3")->text(), u"1"_s);
        QCOMPARE(cw::Sound::take_log(), QStringList{});
    }

    // Full send through the window: search, pick Lee from ListBox9, move it with BitBtn15, type
    // the text, then send with BitBtn1.
    void sending_from_the_window() {
        QSignalSpy arrived(m_peer.get(), &cw::Messenger::message_arrived);
        QSignalSpy searched(m_me.get(), &cw::Messenger::search_finished);
        control<QToolButton>(m_form.get(), "BitBtn8")->click();
        // BitBtn8 starts Me's network search, and the list only fills once the search has
        // finished.
        QVERIFY(searched.wait());
        QTRY_COMPARE(control<QListWidget>(m_form.get(), "ListBox9")->findItems(u"Sales:Lee"_s, Qt::MatchExactly).size(),
                     1);
        control<QListWidget>(m_form.get(), "ListBox9")
            ->findItems(u"Sales:Lee"_s, Qt::MatchExactly)
            .first()
            ->setSelected(true);
        control<QToolButton>(m_form.get(), "BitBtn15")->click();
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u"report at 3"_s);
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        // The send runs asynchronously: BitBtn1 is disabled right after the click and is only
        // enabled again when the send is over.
        QVERIFY(!control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());
        QTRY_VERIFY(control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());
        QTRY_COMPARE(arrived.size(), 1);
        // After a full success, Memo3 holds the result tag, the compose box and ListBox2 are
        // emptied, and Label10 counts one sent message.
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo3")->toPlainText(), u"[MSG]SUCCESS"_s);
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText().isEmpty());
        QCOMPARE(control<QListWidget>(m_form.get(), "ListBox2")->count(), 0);
        QCOMPARE(control<QLabel>(m_form.get(), "Label10")->text(), u"1"_s);
        QVERIFY(m_form->state().sent_view_fresh);

        // Nobody reached: the compose box and the recipients stay.
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(u"Nobody"_s);
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u"lost"_s);
        // "Nobody" is not in the directory, so no one is reached. Memo3 then names each failed
        // recipient followed by a comma, and nothing the user typed or chose is cleared.
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        QTRY_VERIFY(control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo3")->toPlainText(), u"[MSG]FAIL:Nobody,"_s);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText(), u"lost"_s);
        QCOMPARE(control<QListWidget>(m_form.get(), "ListBox2")->count(), 1);
        QVERIFY(!m_form->state().sent_view_fresh);
    }

    // Ctrl+S in an empty compose box asks first; No sends nothing, Yes sends the empty message.
    void empty_message_is_asked_about() {
        peer_knows_me();
        QSignalSpy arrived(m_peer.get(), &cw::Messenger::message_arrived);
        QSignalSpy started(m_me.get(), &cw::Messenger::send_started);
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(u"Sales:Lee"_s);
        // Text made only of spaces and a line break counts as empty and triggers the question.
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u" \n "_s);
        // take_shown drains the record of earlier dialogs, and queue_answers supplies the scripted
        // replies, used in order.
        cw::Dialogs::take_shown();
        cw::Dialogs::queue_answers({u"no"_s});
        // Ctrl+S in the compose box takes the same path as BitBtn1. With "no", send_started never
        // fires and the recipient stays listed.
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{u"The message is empty. Send it anyway?"_s});
        QCOMPARE(started.size(), 0);
        QCOMPARE(control<QListWidget>(m_form.get(), "ListBox2")->count(), 1);
        cw::Dialogs::queue_answers({u"yes"_s});
        // The button asks again, with one dialog shown, and the queued "yes" lets the empty
        // message go.
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        QCOMPARE(cw::Dialogs::take_shown().size(), 1);
        QTRY_COMPARE(arrived.size(), 1);
    }

    // Characters the code page cannot hold are asked about before the send, naming them: No sends
    // nothing and keeps the box as typed, Yes sends them as "?".
    void lossy_message_is_asked_about() {
        peer_knows_me();
        QSignalSpy arrived(m_peer.get(), &cw::Messenger::message_arrived);
        QSignalSpy started(m_me.get(), &cw::Messenger::send_started);
        // Mixes three characters the code page cannot hold (one of them outside the BMP, so stored
        // as a surrogate pair) with two that it can.
        const QString typed = u"done \u2714 \u2014 \U0001F44D \uC644\uB8CC"_s;
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(u"Sales:Lee"_s);
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(typed);
        cw::Dialogs::take_shown();
        cw::Dialogs::queue_answers({u"no"_s});
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        const QStringList shown = cw::Dialogs::take_shown();
        QCOMPARE(shown.size(), 1);
        // The question quotes each lost character in double quotes, in the order typed; the
        // characters that survive are not named.
        QVERIFY2(shown[0].contains(u"\"\u2714\" \"\u2014\" \"\U0001F44D\""_s), qPrintable(shown[0]));
        QCOMPARE(started.size(), 0);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText(), typed);
        QCOMPARE(control<QListWidget>(m_form.get(), "ListBox2")->count(), 1);
        cw::Dialogs::queue_answers({u"yes"_s});
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(cw::Dialogs::take_shown().size(), 1);
        QTRY_COMPARE(arrived.size(), 1);
        const auto message = arrived.at(0).at(0).value<cw::ArrivedMessage>();
        // Each lost character becomes exactly one "?", including the two-unit emoji, and the
        // representable characters arrive unchanged.
        QVERIFY2(message.lines.contains(u"done ? ? ? \uC644\uB8CC"_s), qPrintable(message.lines.join(u'|')));
        // The box empties only when the send has finished, hence QTRY.
        QTRY_VERIFY(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText().isEmpty());
    }

    // While a send runs, its recipients and attachment cannot change under it, but typing goes on:
    // the sent text leaves the box at the end, what was typed meanwhile stays. The status bar says
    // how many of how many were reached.
    void typing_goes_on_during_a_send() {
        peer_knows_me();
        auto* memo = control<cw::Memo>(m_form.get(), "Memo2");
        // Lee is reachable and "Nobody" is not, which gives the partial "reached 1 of 2" result
        // checked below.
        control<QListWidget>(m_form.get(), "ListBox2")->addItems({u"Sales:Lee"_s, u"Nobody"_s});
        memo->setPlainText(u"sent text"_s);
        // Puts the cursor at the end so that keyClicks appends to the text being sent.
        memo->moveCursor(QTextCursor::End);
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        QVERIFY(!control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());
        // Every control that could change the recipients or the attachment is disabled while the
        // send runs; the object name is printed for whichever one is not.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 control<QListWidget>(m_form.get(), "ListBox2"), control<QLineEdit>(m_form.get(), "Edit3"),
                 control<QToolButton>(m_form.get(), "BitBtn23"), control<QToolButton>(m_form.get(), "BitBtn10"),
                 control<QToolButton>(m_form.get(), "BitBtn6"), control<QToolButton>(m_form.get(), "BitBtn16")})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!control<QAction>(m_form.get(), "UploadFile1")->isEnabled());
        QVERIFY(!memo->isReadOnly());
        QTest::keyClicks(memo, u" and the next one"_s);
        QCOMPARE(memo->toPlainText(), u"sent text and the next one"_s);
        QTRY_VERIFY(control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());
        // Only the text that was actually sent is removed; what was typed during the send stays,
        // leading space included.
        QCOMPARE(memo->toPlainText(), u" and the next one"_s);
        // The peer's store ends up holding exactly one message, and decode_stored turns it back
        // into text.
        QTRY_COMPARE(m_peer->store().List1().size(), 1);
        QVERIFY(cw::decode_stored(m_peer->store().List1()[0]).contains(u"sent text"_s));
        QCOMPARE(control<cw::StatusPanels>(m_form.get(), "StatusBar1")->panelText(1), u"reached 1 of 2"_s);
        QVERIFY(control<QListWidget>(m_form.get(), "ListBox2")->isEnabled());
        QVERIFY(control<QAction>(m_form.get(), "UploadFile1")->isEnabled());

        // Sent untouched: the box empties, and the status says all were reached.
        control<QListWidget>(m_form.get(), "ListBox2")->clear();
        // The list is cleared first, so only Lee is addressed, and full success gives the longer
        // status text checked below.
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(u"Sales:Lee"_s);
        memo->setPlainText(u"second"_s);
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        QTRY_VERIFY(control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());
        QVERIFY(memo->toPlainText().isEmpty());
        QCOMPARE(control<cw::StatusPanels>(m_form.get(), "StatusBar1")->panelText(1),
                 u"Sending success (reached 1 of 1)"_s);
    }

    // A search empties the directory first: sending then would fail every recipient.
    void no_send_while_searching() {
        // The spy is attached before the search starts. searching() is already true when
        // search_network returns, so both BitBtn1 and the Send1 action must be off for the whole
        // search.
        QSignalSpy searched(m_me.get(), &cw::Messenger::search_finished);
        m_me->search_network();
        QVERIFY(m_me->searching());
        QVERIFY(!control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());
        QVERIFY(!control<QAction>(m_form.get(), "Send1")->isEnabled());
        QVERIFY(searched.wait());
        QVERIFY(control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());
    }

    // A message over the secure link carries the lock in the viewer. A pinned peer that then answers
    // only in clear is not sent to; the window offers clear for that one message, and only a yes
    // sends it.
    void secure_mark_and_clear_only_once_asked() {
        peer_knows_me();
        // Lee's message comes over the secure link, so the viewer's MarkLabel is shown with its
        // "mark" property set to "secure".
        QVERIFY(m_peer->send_message({u"Sales:Me"_s}, u"over the secure link"_s));
        QTRY_COMPARE(control<QLabel>(m_form.get(), "Label4")->text(), u"1"_s);
        auto* mark = control<QLabel>(m_form.get(), "MarkLabel");
        QVERIFY(!mark->isHidden());
        QCOMPARE(mark->property("mark").toString(), u"secure"_s);

        auto* recipients = control<QListWidget>(m_form.get(), "ListBox2");
        auto* memo = control<cw::Memo>(m_form.get(), "Memo2");
        auto* send = control<QToolButton>(m_form.get(), "BitBtn1");
        recipients->addItem(u"Sales:Lee"_s);
        memo->setPlainText(u"pins Lee"_s);
        // A send to Lee records Lee in Me's pins; later sends to Lee then expect the secure link.
        send->click();
        QTRY_VERIFY(send->isEnabled());
        QVERIFY(m_me->pins().find(u"Sales:Lee"_s));

        // Lee's address now answers in clear only.
        m_peer.reset();
        // The raw server can take Lee's address only because Lee's messenger was reset on the line
        // above; it counts closed connections and keeps what it received.
        cwtest::RawServer clear_only;
        QVERIFY(clear_only.listen(u"127.0.40.3"_s, 6713));
        cw::Dialogs::take_shown();
        // Two rounds with identical setup, first answering "no" and then "yes". A fresh spy each
        // round counts only that round's send_finished.
        for (const QString& answer : {u"no"_s, u"yes"_s}) {
            recipients->clear();
            recipients->addItem(u"Sales:Lee"_s);
            memo->setPlainText(u"in clear once"_s);
            QSignalSpy finished(m_me.get(), &cw::Messenger::send_finished);
            cw::Dialogs::queue_answers({answer});
            send->click();
            QStringList shown; // gathered: the QTRY macros evaluate their expression once more
            // take_shown drains the dialog record on each read, so the reads are added up until
            // exactly one dialog has appeared.
            QTRY_VERIFY((shown += cw::Dialogs::take_shown()).size() == 1);
            QVERIFY(shown[0].contains(u"Sales:Lee"_s));
            QVERIFY(shown[0].contains(u"unencrypted"_s));
            if (answer == u"no"_s) {
                // The 200 ms wait gives any unwanted clear send time to happen. closed staying at
                // 0 shows that nothing reached the raw server, and no later-delivery entry is
                // queued.
                QTest::qWait(200);
                QCOMPARE(finished.size(), 1);
                QCOMPARE(clear_only.closed, 0);
                QCOMPARE(memo->toPlainText(), u"in clear once"_s);
                // Lee is there: waiting for Lee to come back would never end, so nothing offers it.
                QCOMPARE(cw::Dialogs::take_shown(), QStringList{});
                QVERIFY(m_me->later().queue().entries().isEmpty());
                continue;
            }
            // With "yes" the text goes out in clear once. send_finished fires twice, and the
            // second outcome records a single Plain link mark.
            QTRY_COMPARE(clear_only.closed, 1);
            QVERIFY(clear_only.received[0].contains("in clear once"));
            QTRY_COMPARE(finished.size(), 2);
            QCOMPARE(finished[1][0].value<cw::SendOutcome>().reached_marks, QList<cw::LinkMark>{cw::LinkMark::Plain});
            QTRY_VERIFY(memo->toPlainText().isEmpty());
        }
    }

    // Lee's copy is off: the window offers to deliver when Lee comes back. Yes keeps the text and
    // what was attached, as attached (a folder is packed again when it goes), for Lee in the data
    // folder's list; no keeps nothing. A folder's packing shows in the status bar on the way.
    void absent_recipient_is_offered_later_data() {
        // Three rows: a file answered yes, a file answered no, and a folder answered yes.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("folder");
        QTest::newRow("file, yes") << u"yes"_s << false;
        QTest::newRow("file, no") << u"no"_s << false;
        QTest::newRow("folder, yes") << u"yes"_s << true;
    }
    void absent_recipient_is_offered_later() {
        QFETCH(QString, answer);
        QFETCH(bool, folder);
        peer_knows_me();
        m_peer.reset();
        const QString attached = m_dir1->filePath(folder ? u"자료"_s : u"보고서.txt"_s);
        // Writes 300,000 bytes of 'q'; for the folder row, the file is placed inside the folder.
        cwtest::put(folder ? attached + u"/표.csv"_s : attached, QByteArray(300'000, 'q'));
        QVERIFY(m_form->Form10->set_attachment(attached));
        QStringList activity; // the status bar as each packing step left it
        // The connection uses watch as its context, so it ends when the test returns and the
        // lambda can never run against the test's dead locals.
        QObject watch;
        connect(&m_me->parcels(), &cw::ParcelSender::packing, &watch,
                [&] { activity << control<cw::StatusPanels>(m_form.get(), "StatusBar1")->panelText(1); });
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(u"Sales:Lee"_s);
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u"for when you are back"_s);
        cw::Dialogs::take_shown();
        cw::Dialogs::queue_answers({answer});
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        QStringList shown; // gathered: the QTRY macros evaluate their expression once more
        QTRY_VERIFY((shown += cw::Dialogs::take_shown()).size() == 1);
        QCOMPARE(shown[0], cw::L(cw::Text::LaterOffer).arg(u"Sales:Lee"_s));
        // With Lee gone, both parts fail: Memo3 reports the message failure naming Lee, followed
        // by the file failure.
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo3")->toPlainText(), u"[MSG]FAIL:Sales:Lee,. [FILE]FAIL"_s);
        // Only a folder is packed: the last status recorded during packing names the zip at 100,
        // while a plain file never emits packing.
        if (folder)
            QCOMPARE(activity.last(), cw::L(cw::Text::Packing).arg(u"자료.zip"_s).arg(100));
        else
            QCOMPARE(activity, QStringList{});

        // What a restarted copy would find.
        cw::LaterQueue saved(m_dir1->filePath(u"later.json"_s));
        // A separate LaterQueue loaded from Me's later.json shows what is stored on disk, not what
        // the running messenger holds in memory.
        saved.load();
        if (answer == u"no"_s) {
            QVERIFY(saved.entries().isEmpty());
            return;
        }
        QCOMPARE(saved.entries().size(), 1);
        const cw::LaterEntry& e = saved.entries()[0];
        QCOMPARE(e.recipient, u"Sales:Lee"_s);
        QCOMPARE(e.text, u"for when you are back"_s);
        // The entry keeps the attachment's original path, not a packed copy.
        QCOMPARE(e.attachments, QStringList{attached});
    }

    // The file signals are emitted directly with no real transfer; 1 << 20 is 1,048,576 bytes.
    // Both upload controls stay off until file_send_finished arrives.
    void upload_waits_for_a_running_transfer() {
        Q_EMIT m_me->file_send_started(u"big.bin"_s, 1 << 20);
        QVERIFY(!control<QAction>(m_form.get(), "UploadFile1")->isEnabled());
        QVERIFY(!control<QToolButton>(m_form.get(), "BitBtn23")->isEnabled());
        Q_EMIT m_me->file_send_finished(u"[FILE]SUCCESS"_s, {});
        QVERIFY(control<QAction>(m_form.get(), "UploadFile1")->isEnabled());
        QVERIFY(control<QToolButton>(m_form.get(), "BitBtn23")->isEnabled());
    }
};

// QTEST_MAIN supplies main() with an application object and runs every private slot. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMainWindowNet)
#include "test_main_window_net.moc"
