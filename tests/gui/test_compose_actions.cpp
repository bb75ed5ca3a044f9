// The main window's composing aids with a running network engine and a peer on loopback
// (127.0.41.x only): reply, forward, phrases, my messages, attachments, printing, opening, modes.
#include "fake_resolver.h"
#include "file_helpers.h"
#include "gui/attach_window.h"
#include "gui/autoforward_window.h"
#include "gui/character_table_window.h"
#include "gui/main_window.h"
#include "gui/my_messages_window.h"
#include "gui/notice_window.h"
#include "gui/print_text.h"
#include "gui/send_to_ip_window.h"
#include "messaging/message_store.h"
#include "messaging/message_text.h"
#include "net/messenger.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "gui/gui_helpers.h"

#include "net/net_helpers.h"
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using cwtest::texts;

namespace {

// Lines as reception stores them: sender, date, co-recipients, separator, then the rest.
QStringList arrived(const QString& sender, const QStringList& rest, const QString& to = u"Sales:Me,Lee,"_s) {
    // Builds the lines a received message has in the viewer: the sender, a fixed date, "Received
    // with:" joined to the co-recipient list, and the dashed separator, followed by the body
    // lines. For example, arrived("Kim", {"lunch?"}) gives five lines, the third being "Received
    // with:Sales:Me,Lee,". Reply and forward headers in the tests quote this exact date text, so
    // changing it means changing those expectations too.
    return QStringList{sender, u"(03/15(Fri)PM02:31)"_s, u"Received with:"_s + to, u"---------------------------"_s} +
           rest;
}

// Counts page objects in a written PDF. It matches "/Type /Page" followed by any character except
// 's', so the "/Pages" tree node is left out. The bytes are read as Latin-1 so each byte maps to
// one character, and the regular expression is built only once.
int pdf_pages(const QString& path) {
    static const QRegularExpression page(u"/Type\\s*/Page[^s]"_s);
    return int(QString::fromLatin1(cwtest::bytes_of(path)).count(page));
}

} // namespace

using cwtest::control;

class TestComposeActions : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir1, m_dir2;
    // m_me drives the window under test; m_peer is the remote side that receives, answers or sends
    // files.
    std::unique_ptr<cw::Messenger> m_me, m_peer;
    std::unique_ptr<cw::TForm1> m_form;

    // Both copies know each other.
    void meet() {
        // Runs a network search on each messenger in turn and waits for its search_finished
        // signal. It then polls until each directory lists the other identity. Tests that address
        // the peer by name call this first.
        for (cw::Messenger* m : {m_me.get(), m_peer.get()}) {
            QSignalSpy done(m, &cw::Messenger::search_finished);
            m->search_network();
            QVERIFY(done.wait());
        }
        // The checks poll instead of testing once, so an entry that shows up after search_finished
        // still passes.
        QTRY_VERIFY(m_me->directory().find_identity(u"Lee"_s) >= 0);
        QTRY_VERIFY(m_peer->directory().find_identity(u"Sales:Me"_s) >= 0);
    }

    // Fills the viewer through Set_Recv_Memo, just as reception would show a message.
    void show(const QStringList& lines) { m_form->Set_Recv_Memo(lines); }

    // Gives Label2's text when Form12 has been created, and an empty string otherwise. This lets a
    // check run before any notice has appeared.
    QString notice() const { return m_form->Form12 ? m_form->Form12->Label2->text() : QString(); }

private Q_SLOTS:
    // Runs once before all tests. It loads the built-in language so English texts can be compared,
    // and fixes the locale. It also puts dialogs into unattended mode, so they take answers from
    // queue_answers and are recorded for take_shown, and records desktop openings for take_opened.
    // The "localhost" entry is the answer find_a_computer expects for 127.0.0.1.
    void initTestCase() {
        cw::language().read_default_language();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        cw::Dialogs::set_unattended(true);
        cw::Desktop::set_recording(true);
        cwtest::answer_lookups({{u"localhost"_s, u"127.0.0.1"_s}});
    }

    // Fresh directories for each test, so no store, phrase file or address book carries over from
    // an earlier test. Both messengers must start before the window is attached.
    void init() {
        m_dir1 = std::make_unique<QTemporaryDir>();
        m_dir2 = std::make_unique<QTemporaryDir>();
        m_me = cwtest::messenger_on(m_dir1->path(), u"127.0.41.2"_s, u"Sales:Me"_s);
        m_peer = cwtest::messenger_on(m_dir2->path(), u"127.0.41.3"_s, u"Lee"_s);
        QVERIFY(m_me->start());
        QVERIFY(m_peer->start());
        // data_dir points at m_dir1, so the mymsg.txt and ip_name.txt files that tests write there
        // are the ones the window reads.
        m_form = std::make_unique<cw::TForm1>();
        m_form->data_dir = m_dir1->path();
        m_form->set_identity(u"Sales:Me"_s);
        m_form->local_address = u"127.0.41.2"_s;
        m_form->attach_messenger(m_me.get());
        // Empties the dialog and desktop records filled during setup, so each test sees only its
        // own entries.
        cw::Dialogs::take_shown();
        cw::Desktop::take_opened();
    }

    // The window is reset first because it was given the raw pointer to m_me through
    // attach_messenger.
    void cleanup() {
        m_form.reset();
        m_me.reset();
        m_peer.reset();
    }

    // Two unread messages are stored, so Label3 shows 2. Replying while Kim's message is on show
    // marks only Kim's as read. It replaces the preset recipient with Kim, writes the reply header
    // into Memo2, clears Memo3 and sets StaticText2 to 1.
    void reply_marks_read_and_fills_the_header() {
        // Two unread messages, Kim's on show: replying reads Kim's, Lee's still waits.
        cw::MessageStore& store = m_me->store();
        store.add_received(cw::encode_received(arrived(u"Lee"_s, {u"first"_s})), 30);
        store.add_received(cw::encode_received(arrived(u"Kim"_s, {u"lunch?"_s})), 30);
        show(arrived(u"Kim"_s, {u"lunch?"_s}));
        // Memo3 and ListBox2 are preset so the test can see the reply clear one and replace, not
        // extend, the other.
        control<cw::Memo>(m_form.get(), "Memo3")->setPlainText(u"[MSG]SUCCESS"_s);
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(u"Old"_s);
        QCOMPARE(control<cw::ClickLabel>(m_form.get(), "Label3")->text(), u"2"_s);
        control<QToolButton>(m_form.get(), "BitBtn9")->click();
        QCOMPARE(store.unread_total(), 1);
        QCOMPARE(store.unread_of(u"Lee"_s), 1);
        QCOMPARE(control<cw::ClickLabel>(m_form.get(), "Label3")->text(), u"1"_s);
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList({u"Kim"_s}));
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText(), u">(ReplyTo Kim 03/15(Fri)PM02:31)\n"_s);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo3")->toPlainText(), QString());
        QCOMPARE(control<QLabel>(m_form.get(), "StaticText2")->text(), u"1"_s);
        // With one left, a reply reads it whichever is on show.
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo1"), Qt::Key_R, Qt::ControlModifier);
        // Lee's message was read even though Kim's was the one on show.
        QCOMPARE(store.unread_total(), 0);
        QCOMPARE(control<cw::ClickLabel>(m_form.get(), "Label3")->text(), u"0"_s);

        // An empty viewer: only the recipients are cleared.
        control<cw::Memo>(m_form.get(), "Memo1")->clear();
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u"draft"_s);
        control<QToolButton>(m_form.get(), "BitBtn9")->click();
        QCOMPARE(control<QListWidget>(m_form.get(), "ListBox2")->count(), 0);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText(), u"draft"_s);
    }

    void reply_to_an_internet_sender_reaches_it() {
        // The peer wrote from outside the network: its address comes with its name.
        show(arrived(u"@Lee:127.0.41.3"_s, {u"from afar"_s}));
        control<QToolButton>(m_form.get(), "BitBtn9")->click();
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList({u"@Lee"_s}));
        QCOMPARE(m_me->ip_names().address_of(u"@Lee"_s), u"127.0.41.3"_s);
        QCOMPARE(m_form->Form3->ListBox1->count(), 0); // the book's file is untouched
        QSignalSpy got(m_peer.get(), &cw::Messenger::message_arrived);
        // Hangul text checks that non-ASCII input survives sending.
        control<cw::Memo>(m_form.get(), "Memo2")->insertPlainText(u"안녕 back"_s);
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        QTRY_COMPARE(got.size(), 1);
        const cw::ArrivedMessage msg = got[0][0].value<cw::ArrivedMessage>();
        QVERIFY(msg.lines[0].startsWith(u"@Sales:Me:127.0.41.2"_s));
        QVERIFY(msg.lines.join(u'\n').contains(u">(ReplyTo @Lee 03/15(Fri)PM02:31)"_s));
        QVERIFY(msg.lines.join(u'\n').contains(u"안녕 back"_s));
    }

    // Reply-all takes the co-recipients without the own identity and adds the sender at the end.
    // "Sales:Me,Lee,Park," from Kim gives Lee, Park, Kim, so StaticText2 reads 3. Unlike a plain
    // reply, Memo3 keeps its text.
    void reply_to_all_leaves_out_the_own_identity() {
        show(arrived(u"Kim"_s, {u"all of you"_s}, u"Sales:Me,Lee,Park,"_s));
        control<cw::Memo>(m_form.get(), "Memo3")->setPlainText(u"kept"_s);
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList({u"Lee"_s, u"Park"_s, u"Kim"_s}));
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->lines().value(0), u">(ReplyTo Kim 03/15(Fri)PM02:31)"_s);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo3")->toPlainText(), u"kept"_s);
        QCOMPARE(control<QLabel>(m_form.get(), "StaticText2")->text(), u"3"_s);

        // The own message: the own identity goes once.
        show(arrived(u"Sales:Me"_s, {u"mine"_s}, u"Lee,"_s));
        control<QToolButton>(m_form.get(), "BitBtn44")->click();
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList({u"Lee"_s}));
    }

    // After BitBtn44 picks Lee, BitBtn1 sends to the peer. BitBtn1 is polled until it is enabled
    // again, which marks the end of the send, and Memo3 then holds the result "[MSG]SUCCESS".
    void reply_and_reply_all_reach_the_peer() {
        meet();
        QSignalSpy got(m_peer.get(), &cw::Messenger::message_arrived);
        show(arrived(u"Lee"_s, {u"ping"_s}, u"Sales:Me,"_s));
        control<QToolButton>(m_form.get(), "BitBtn44")->click();
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList({u"Lee"_s}));
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        QTRY_COMPARE(got.size(), 1);
        QTRY_VERIFY(control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo3")->toPlainText(), u"[MSG]SUCCESS"_s);
    }

    // The file is placed in m_me's download folder so the forward can find it by name. The viewer
    // shows the "[Attachment]" body line as "[FILE]name" at index 3.
    void forward_quotes_and_offers_the_file() {
        const QString down = m_me->down_dir();
        QVERIFY(QDir().mkpath(down));
        QVERIFY(cw::write_lines(down + u"보고서.txt"_s, {u"data"_s}));
        show(arrived(u"Kim"_s, {u"[Attachment]보고서.txt"_s, u"see the file"_s, u"thanks"_s}));
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo1")->lines().value(3), u"[FILE]보고서.txt"_s);
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u"FYI"_s);

        // Answering "no" adds, after the draft "FYI", a header with two spaces after "Kim's" and
        // the body lines quoted with ">". The attachment line is left out and Panel10 stays
        // hidden.
        cw::Dialogs::queue_answers({u"no"_s});
        control<QToolButton>(m_form.get(), "BitBtn20")->click();
        QCOMPARE(
            control<cw::Memo>(m_form.get(), "Memo2")->lines(),
            QStringList({u"FYI"_s, u"Kim's  writings(03/15(Fri)PM02:31)Forward"_s, u">see the file"_s, u">thanks"_s}));
        QCOMPARE(cw::Dialogs::take_shown(), QStringList({u"Do you want to forward a attached file? "_s}));
        QVERIFY(control<QFrame>(m_form.get(), "Panel10")->isHidden());

        control<cw::Memo>(m_form.get(), "Memo2")->clear();
        // Answering "yes" through Ctrl+F shows Panel10. Edit5 then reads "[Attachment] " plus the
        // name, and Form10 holds the absolute path inside the download folder.
        cw::Dialogs::queue_answers({u"yes"_s});
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo1"), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!control<QFrame>(m_form.get(), "Panel10")->isHidden());
        QCOMPARE(control<QLineEdit>(m_form.get(), "Edit5")->text(), u"[Attachment] 보고서.txt"_s);
        QCOMPARE(m_form->Form10->filedir, QFileInfo(down + u"보고서.txt"_s).absoluteFilePath());

        // The file is gone: the text still goes, without attachment.
        QFile::remove(down + u"보고서.txt"_s);
        // A "yes" for a file that no longer exists gives a notice, keeps Panel10 hidden and
        // empties Edit5.
        cw::Dialogs::queue_answers({u"yes"_s});
        control<QToolButton>(m_form.get(), "BitBtn20")->click();
        QCOMPARE(notice(), u"The selected file can not be sent"_s);
        QVERIFY(control<QFrame>(m_form.get(), "Panel10")->isHidden());
        QCOMPARE(control<QLineEdit>(m_form.get(), "Edit5")->text(), QString());
    }

    // A forward after a reply starts from the viewed message, not from the answer begun.
    void forward_after_reply_all_drops_the_reply() {
        // Ctrl+L fills Lee and Kim, and "see below" is typed. The forward keeps the typed text but
        // drops the reply header and the recipients the reply filled in, so StaticText2 returns to
        // 0.
        show(arrived(u"Kim"_s, {u"all of you"_s}, u"Sales:Me,Lee,"_s));
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList({u"Lee"_s, u"Kim"_s}));
        QTest::keyClicks(control<cw::Memo>(m_form.get(), "Memo2"), u"see below"_s);
        control<QToolButton>(m_form.get(), "BitBtn20")->click();
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->lines(),
                 QStringList({u"see below"_s, u"Kim's  writings(03/15(Fri)PM02:31)Forward"_s, u">all of you"_s}));
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList());
        QCOMPARE(control<QLabel>(m_form.get(), "StaticText2")->text(), u"0"_s);

        // Recipients the user chose after the reply are the user's: they stay.
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_R, Qt::ControlModifier);
        m_form->check_item(u"Park"_s);
        control<QToolButton>(m_form.get(), "BitBtn20")->click();
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList({u"Kim"_s, u"Park"_s}));
        QVERIFY(!control<cw::Memo>(m_form.get(), "Memo2")->lines().value(0).startsWith(u">(ReplyTo"_s));
    }

    void forward_carries_the_file_to_the_peer() {
        meet();
        const QString down = m_me->down_dir();
        QVERIFY(QDir().mkpath(down));
        QByteArray data;
        for (int i = 0; i < 50000; ++i)
            data += char(i * 13);
        cwtest::put(down + u"plan.bin"_s, data);
        show(arrived(u"Kim"_s, {u"[Attachment]plan.bin"_s, u"the plan"_s}));
        cw::Dialogs::queue_answers({u"yes"_s});
        control<QToolButton>(m_form.get(), "BitBtn20")->click();
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(u"Lee"_s);
        QSignalSpy received(m_peer.get(), &cw::Messenger::file_received);
        QSignalSpy got(m_peer.get(), &cw::Messenger::message_arrived);
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        QTRY_COMPARE(received.size(), 1);
        QTRY_COMPARE(got.size(), 1);
        QCOMPARE(got[0][0].value<cw::ArrivedMessage>().lines.value(4), u"[Attachment]plan.bin"_s);
        QCOMPARE(cwtest::bytes_of(m_peer->down_dir() + u"plan.bin"_s), data);
        QTRY_COMPARE(control<cw::Memo>(m_form.get(), "Memo3")->toPlainText(), u"[MSG]SUCCESS [FILE]SUCCESS"_s);
        QVERIFY(control<QToolButton>(m_form.get(), "BitBtn23")->isEnabled());
        QVERIFY(control<QProgressBar>(m_form.get(), "ProgressBar1")->isHidden());
        QVERIFY(control<QFrame>(m_form.get(), "Panel10")->isHidden());
        QCOMPARE(m_form->Form10->attach_name(), QString());
    }

    // The transfer's progress carries a cancel button, sending or receiving. Clicked as soon as
    // bytes flow: the other side fails, the partial file goes, an older file of the name stays.
    void transfer_cancelled_from_the_window_data() {
        // Each row runs the cancel test once: with m_me as the sender, and with m_me as the
        // receiver.
        QTest::addColumn<bool>("outgoing");
        QTest::newRow("sending") << true;
        QTest::newRow("receiving") << false;
    }
    // The cancel button always belongs to m_me's window, so m_me sends in one row and receives in
    // the other.
    void transfer_cancelled_from_the_window() {
        QFETCH(bool, outgoing);
        meet();
        cw::Messenger* sender = outgoing ? m_me.get() : m_peer.get();
        cw::Messenger* receiver = outgoing ? m_peer.get() : m_me.get();
        QTemporaryDir src;
        QFile big(src.filePath(u"big.bin"_s));
        // qint64(64) << 20 is 67108864 bytes.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(64) << 20)); // sparse: no disk used
        big.close();
        const QString down = receiver->down_dir();
        QVERIFY(QDir().mkpath(down));
        // An earlier "older" file of the same name sits in the receiver's folder. The final checks
        // require it to be the only file there, hidden files included, and unchanged.
        cwtest::put(down + u"big.bin"_s, "older");
        auto* cancel = control<QToolButton>(m_form.get(), "CancelTransfer");
        auto* bar = control<QProgressBar>(m_form.get(), "ProgressBar1");
        QVERIFY(cancel->isHidden());
        bool clicked = false, shown = false;
        // Skips progress reports of zero bytes and any report after the first click. It records
        // whether the cancel button and the bar were both visible at that moment, then clicks
        // once.
        const auto click = [&](qint64 bytes) {
            if (bytes == 0 || clicked)
                return;
            clicked = true;
            shown = !cancel->isHidden() && !bar->isHidden();
            QTest::mouseClick(cancel, Qt::LeftButton);
        };
        // Both connections are tied to this local object, so they end with the test and the
        // lambdas never run with dead captured locals.
        QObject context;
        // m_me's signal is used in both rows because the window is attached to m_me.
        if (outgoing)
            connect(m_me.get(), &cw::Messenger::file_send_progress, &context,
                    [&](qint64 bytes, qint64) { click(bytes); });
        else
            connect(m_me.get(), &cw::Messenger::file_receive_progress, &context,
                    [&](const QString&, qint64 bytes, qint64) { click(bytes); });
        QSignalSpy received(receiver, &cw::Messenger::file_received);
        QSignalSpy sent(sender, &cw::Messenger::file_send_finished);
        // The third argument is the file to send; the recipient is named, which works because
        // meet() has run.
        QVERIFY(sender->send_message({outgoing ? u"Lee"_s : u"Sales:Me"_s}, u"the big one"_s, big.fileName()));
        QTRY_COMPARE(received.size(), 1);
        QTRY_COMPARE(sent.size(), 1);
        QVERIFY(clicked);
        QVERIFY(shown);
        // The third argument of file_received is false for the cancelled transfer.
        QVERIFY(!received[0][2].toBool());
        // The second argument of file_send_finished holds only the other side's address.
        QCOMPARE(sent[0][1].toStringList(), QStringList{outgoing ? u"127.0.41.3"_s : u"127.0.41.2"_s});
        QCOMPARE(QDir(down).entryList(QDir::Files | QDir::Hidden), QStringList{u"big.bin"_s});
        QCOMPARE(cwtest::bytes_of(down + u"big.bin"_s), QByteArray("older"));
        QVERIFY(cancel->isHidden());
        QVERIFY(bar->isHidden());
        // Status panel 1 reports the cancel, and the button and bar are hidden again.
        QCOMPARE(control<cw::StatusPanels>(m_form.get(), "StatusBar1")->panelText(1),
                 u"The file transfer was cancelled."_s);
    }

    // A 120000-byte file whose name contains a space is dropped onto the window, then sent with
    // the next message.
    void dropped_file_goes_with_the_next_message() {
        meet();
        QTemporaryDir src;
        QByteArray data(120000, 'x');
        cwtest::put(src.filePath(u"drop 1.txt"_s), data);
        // A drop goes to the window that took the drag's entry.
        const auto drop_on = [this](const QMimeData& dropped) {
            // Sends the drag-enter and then the drop directly to the window. It returns true only
            // when both events were accepted.
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_form.get(), &enter);
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_form.get(), &drop);
            return enter.isAccepted() && drop.isAccepted();
        };
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(src.filePath(u"drop 1.txt"_s))});
        QVERIFY(drop_on(mime));
        QCOMPARE(control<QLineEdit>(m_form.get(), "Edit5")->text(), u"[Attachment] drop 1.txt"_s);
        QVERIFY(!control<QFrame>(m_form.get(), "Panel10")->isHidden());

        QSignalSpy received(m_peer.get(), &cw::Messenger::file_received);
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(u"Lee"_s);
        // "Nobody" is not a known identity, so the file reaches only Lee. Memo3's first line then
        // names Nobody as the failed recipient.
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(u"Nobody"_s);
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u"two files?"_s);
        // What the window shows the moment the transfer starts, and a second drop meanwhile.
        bool button_enabled = true, bar_shown = false;
        int bar_maximum = 0;
        connect(m_me.get(), &cw::Messenger::file_send_started, this, [&] {
            button_enabled = control<QToolButton>(m_form.get(), "BitBtn23")->isEnabled();
            bar_shown = !control<QProgressBar>(m_form.get(), "ProgressBar1")->isHidden();
            bar_maximum = control<QProgressBar>(m_form.get(), "ProgressBar1")->maximum();
            drop_on(mime);
        });
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        QTRY_COMPARE(received.size(), 1);
        QVERIFY(!button_enabled);
        QVERIFY(bar_shown);
        // The bar's maximum is 120 for the 120000-byte file.
        QCOMPARE(bar_maximum, 120);
        QCOMPARE(notice(), u"File is Sending"_s);
        QTRY_VERIFY(control<QToolButton>(m_form.get(), "BitBtn23")->isEnabled());
        // Still one file after the send ends: the drop made during the transfer was not sent, and
        // the notice said a file is sending.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(cwtest::bytes_of(m_peer->down_dir() + u"drop 1.txt"_s), data);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo3")->lines().value(0),
                 u" [FILE]FAIL:Nobody, except them succeeded"_s);
        QVERIFY(control<QProgressBar>(m_form.get(), "ProgressBar1")->isHidden());

        // A file that cannot be read is refused; the cancel button empties the strip.
        QMimeData bad;
        // A path that does not exist is refused with a notice. Then a valid drop shows the strip
        // again, and BitBtn46 hides it and clears attachment_path.
        bad.setUrls({QUrl::fromLocalFile(src.filePath(u"missing"_s))});
        drop_on(bad);
        QCOMPARE(notice(), u"The selected file can not be sent"_s);
        QVERIFY(control<QFrame>(m_form.get(), "Panel10")->isHidden());
        drop_on(mime);
        QVERIFY(!control<QFrame>(m_form.get(), "Panel10")->isHidden());
        control<QToolButton>(m_form.get(), "BitBtn46")->click();
        QVERIFY(control<QFrame>(m_form.get(), "Panel10")->isHidden());
        QVERIFY(m_form->attachment_path().isEmpty());
    }

    void attach_window_from_the_button() {
        QTemporaryDir src;
        cwtest::put(src.filePath(u"a.txt"_s), "a");
        // Form10 is created first so that choose_files can be replaced before the dialog opens.
        m_form->ensure_compose_windows();
        m_form->Form10->choose_files = [&] { return QStringList{src.filePath(u"a.txt"_s)}; };
        // The queued call runs inside the event loop of the dialog opened by Ctrl+U, since
        // keyClick returns only after the dialog has closed. Edit2 starts at the download folder.
        QTimer::singleShot(0, m_form.get(), [this] {
            QVERIFY(cw::Dialogs::dialog_open());
            QCOMPARE(m_form->Form10->Edit2->text(), m_me->down_dir());
            m_form->Form10->SpeedButton1->click();
            m_form->Form10->BitBtn2->click();
        });
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_U, Qt::ControlModifier);
        QVERIFY(!cw::Dialogs::dialog_open());
        QCOMPARE(control<QLineEdit>(m_form.get(), "Edit5")->text(), u"[Attachment] a.txt"_s);
        // The chosen file is kept as an absolute path.
        QCOMPARE(m_form->attachment_path(), QFileInfo(src.filePath(u"a.txt"_s)).absoluteFilePath());
    }

    void quick_phrases_and_my_messages() {
        // Each button adds one phrase as its own line, which gives "Hello\nWait.".
        control<QToolButton>(m_form.get(), "BitBtn24")->click();
        control<QToolButton>(m_form.get(), "BitBtn29")->click();
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText(), u"Hello\nWait."_s);

        // The window reloads the file: pick the first entry, add one, close with OK.
        const QString path = m_dir1->filePath(u"mymsg.txt"_s);
        QVERIFY(cw::write_lines(path, {u"곧 갈게요"_s, u"in a meeting"_s, u"call me"_s}));
        control<cw::Memo>(m_form.get(), "Memo2")->clear();
        QTimer::singleShot(0, m_form.get(), [this] {
            QVERIFY(cw::Dialogs::dialog_open());
            m_form->Form9->Edit1->setText(u"new one"_s);
            m_form->Form9->BitBtn1->click();
            m_form->Form9->ListBox1->setCurrentRow(0);
            m_form->Form9->BitBtn3->click();
        });
        control<QToolButton>(m_form.get(), "BitBtn30")->click();
        QVERIFY(!cw::Dialogs::dialog_open());
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText(), u"곧 갈게요"_s);
        // The list is saved in CP949 with CRLF after every line, the last one included. The
        // tooltips number the entries as "k:text".
        QCOMPARE(cwtest::bytes_of(path), cw::to_cp949(u"곧 갈게요\r\nin a meeting\r\ncall me\r\nnew one\r\n"_s));
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo2")->toolTip().contains(u"4:new one"_s));
        QVERIFY(control<QToolButton>(m_form.get(), "BitBtn30")->toolTip().contains(u"1:곧 갈게요"_s));

        // Ctrl+k takes entry k of the list in memory; beyond its end, nothing.
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_2, Qt::ControlModifier);
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->lines(), QStringList({u"곧 갈게요"_s, u"in a meeting"_s}));
        control<QAction>(m_form.get(), "Ctrl41")->trigger();
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->lines().value(2), u"new one"_s);
    }

    // With EnterSend1 off, Return only inserts a newline. Ctrl+E checks it, and then Return starts
    // the send without adding a newline. Memo2 is emptied once the send ends.
    void enter_sends_and_still_reaches_the_box() {
        meet();
        QSignalSpy got(m_peer.get(), &cw::Messenger::message_arrived);
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(u"Lee"_s);
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u"quick"_s);
        control<cw::Memo>(m_form.get(), "Memo2")->moveCursor(QTextCursor::End);
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_Return);
        QCOMPARE(got.size(), 0); // off: just a new line
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText(), u"quick\n"_s);
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(control<QAction>(m_form.get(), "EnterSend1")->isChecked());
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_Return);
        // BitBtn1 stays disabled while the send runs, so this check is taken straight after the
        // key press.
        QVERIFY(!control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());            // the send runs
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText(), u"quick\n"_s); // no Enter typed
        QTRY_COMPARE(got.size(), 1);
        QVERIFY(got[0][0].value<cw::ArrivedMessage>().lines.join(u'\n').contains(u"quick"_s));
        QTRY_VERIFY(control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText(), QString());
    }

    void recipients_from_a_sent_message() {
        // Only Memo3's first line is read, split at commas, with the empty part after the trailing
        // comma dropped: this gives Lee and Sales:Kim.
        control<cw::Memo>(m_form.get(), "Memo3")->setPlainText(u"Lee,Sales:Kim,\nsecond line,"_s);
        control<QToolButton>(m_form.get(), "BitBtn45")->click();
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList({u"Lee"_s, u"Sales:Kim"_s}));
        QCOMPARE(control<QLabel>(m_form.get(), "StaticText2")->text(), u"2"_s);
    }

    void printing_to_pdf() {
        const QString pdf = m_dir1->filePath(u"out.pdf"_s);
        // confirm_print is replaced so the print goes to a PDF with no dialog; returning false
        // cancels it.
        m_form->confirm_print = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u"one\ttwo\n둘째 줄"_s);
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_P, Qt::ControlModifier);
        // Two short lines, one with a tab and one in Hangul, fit on one page.
        QCOMPARE(pdf_pages(pdf), 1);

        // Many lines: page breaks, and as many pages as the printing counted.
        QStringList many;
        // Memo1 gets 400 lines and Print2 prints them. The page count must lie between 4 and 20.
        // print_lines on a fresh printer must return the same count, so its return value matches
        // the pages it writes.
        for (int i = 0; i < 400; ++i)
            many << u"line %1"_s.arg(i);
        control<cw::Memo>(m_form.get(), "Memo1")->setLines(many);
        control<QAction>(m_form.get(), "Print2")->trigger();
        const int pages = pdf_pages(pdf);
        QVERIFY2(pages >= 4 && pages <= 20, qPrintable(QString::number(pages)));
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir1->filePath(u"again.pdf"_s));
        QCOMPARE(cw::print_lines(printer, many), pages);

        // Cancelled: nothing printed.
        QFile::remove(pdf);
        // When confirm_print returns false, Print1 writes no file.
        m_form->confirm_print = [](QPrinter&) { return false; };
        control<QAction>(m_form.get(), "Print1")->trigger();
        QVERIFY(!QFile::exists(pdf));
    }

    void opening_addresses_and_files() {
        const QString down = m_me->down_dir();
        const auto select = [](cw::Memo* box, const QString& text, int from, int to) {
            box->setPlainText(text);
            QTextCursor c = box->textCursor();
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            box->setTextCursor(c);
        };
        select(control<cw::Memo>(m_form.get(), "Memo2"), u"see www.example.org now"_s, 4, 19);
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_O, Qt::ControlModifier);
        select(control<cw::Memo>(m_form.get(), "Memo2"), u"example"_s, 0, 7);
        control<QAction>(m_form.get(), "Openexplorer1")->trigger();
        select(control<cw::Memo>(m_form.get(), "Memo2"), u"nothing"_s, 0, 0);
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(cw::Desktop::take_opened(), QStringList({u"http://www.example.org"_s, u"http://www.example"_s,
                                                          QUrl::fromLocalFile(down).toString()}));

        // The viewer's attachment line opens the file; without one, the download folder.
        show(arrived(u"Kim"_s, {u"[Attachment]a b.txt"_s, u"text"_s}));
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo1"), Qt::Key_T, Qt::ControlModifier);
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Image11")
            ->clicked(); // no selection in the viewer: the download folder
        QCOMPARE(cw::Desktop::take_opened(), QStringList({QUrl::fromLocalFile(down + u"a b.txt"_s).toString(),
                                                          QUrl::fromLocalFile(down).toString()}));

        // Home: the address as typed after "http://"; the right button edits it and hands it to the
        // settings' owner, also when cancelled.
        QSignalSpy home(m_form.get(), &cw::TForm1::homeChanged);
        m_form->home_str = u"www.example.com"_s;
        m_form->state().new_msg_pending = true;
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Image5")->clicked();
        QVERIFY(!m_form->state().new_msg_pending);
        cw::Dialogs::queue_answers({u"intra.example.net"_s});
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Image5")->rightClicked();
        QCOMPARE(m_form->home_str, u"intra.example.net"_s);
        QVERIFY(!QFile::exists(m_dir1->filePath(u"home.txt"_s)));
        cw::Dialogs::queue_answers({u"cancel"_s});
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Image5")->rightClicked();
        QCOMPARE(m_form->home_str, u"intra.example.net"_s);
        QCOMPARE(home.size(), 2);
        QCOMPARE(home.at(1).at(0).toString(), u"intra.example.net"_s);
        m_form->home_str.clear();
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Image5")->clicked();
        QCOMPARE(cw::Desktop::take_opened(),
                 QStringList({u"http://www.example.com"_s,
                              QUrl::fromLocalFile(QFileInfo(down).absoluteFilePath()).toString()}));
    }

    // BitBtn36 switches absent mode on; its tooltip flips to "Off Absent" and it shows as checked.
    void absent_and_auto_forward_toggles() {
        QCOMPARE(control<QToolButton>(m_form.get(), "BitBtn36")->toolTip(), u"On Absent"_s);
        control<QToolButton>(m_form.get(), "BitBtn36")->click();
        QVERIFY(m_me->absent_on());
        QCOMPARE(control<QToolButton>(m_form.get(), "BitBtn36")->toolTip(), u"Off Absent"_s);
        QVERIFY(control<QToolButton>(m_form.get(), "BitBtn36")->isChecked());

        // Cancel in the memo window changes nothing.
        QTimer::singleShot(0, m_form.get(), [this] { m_form->Form11->BitBtn2->click(); });
        control<QToolButton>(m_form.get(), "BitBtn37")->click();
        QVERIFY(!m_me->autoforward_on());
        QVERIFY(m_me->absent_on());

        // OK: forwarding on, absent off.
        QTimer::singleShot(0, m_form.get(), [this] {
            m_form->Form11->Memo1->setPlainText(u"back at 3"_s);
            m_form->Form11->BitBtn1->click();
        });
        control<QToolButton>(m_form.get(), "BitBtn37")->click();
        QVERIFY(m_me->autoforward_on());
        QVERIFY(!m_me->absent_on());
        QCOMPARE(control<QToolButton>(m_form.get(), "BitBtn37")->toolTip(), u"Off Auto Forward"_s);
        QCOMPARE(control<QToolButton>(m_form.get(), "BitBtn36")->toolTip(), u"On Absent"_s);

        // Sending ends absent mode; the button follows.
        control<QToolButton>(m_form.get(), "BitBtn36")->click();
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        QTRY_VERIFY(control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());
        QVERIFY(!m_me->absent_on());
        QCOMPARE(control<QToolButton>(m_form.get(), "BitBtn36")->toolTip(), u"On Absent"_s);
        QVERIFY(m_me->autoforward_on());

        // Turning forwarding off needs no dialog answer here; no queued call is set up.
        control<QToolButton>(m_form.get(), "BitBtn37")->click();
        QVERIFY(!m_me->autoforward_on());
        QCOMPARE(control<QToolButton>(m_form.get(), "BitBtn37")->toolTip(), u"On Auto Forward"_s);
    }

    // With forwarding on and the two-line memo, a message from the peer gets an answer containing
    // the memo text, newline included. The hidden window stays hidden.
    void auto_forward_answers_with_the_memo() {
        meet();
        QTimer::singleShot(0, m_form.get(), [this] {
            m_form->Form11->Memo1->setPlainText(u"회의 중\nback at 3"_s);
            m_form->Form11->BitBtn1->click();
        });
        control<QToolButton>(m_form.get(), "BitBtn37")->click();
        QSignalSpy reply(m_peer.get(), &cw::Messenger::message_arrived);
        QVERIFY(m_peer->send_message({u"Sales:Me"_s}, u"are you there"_s));
        QTRY_COMPARE(reply.size(), 1);
        const QString text = reply[0][0].value<cw::ArrivedMessage>().lines.join(u'\n');
        QVERIFY(text.contains(u"회의 중\nback at 3"_s));
        // No pop-up in this mode.
        QVERIFY(!m_form->isVisible());
    }

    // With icon_mode set and N2 checked, N10 turns no_popup_on and popup_blocked on, checks
    // itself, clears icon_mode and leaves N2 unchecked. A second trigger turns both flags off.
    // With pw_locked set, the trigger leaves the state off.
    void no_popup_toggle() {
        m_form->state().icon_mode = true;
        control<QAction>(m_form.get(), "N2")->setChecked(true);
        control<QAction>(m_form.get(), "N10")->trigger();
        QVERIFY(m_form->state().no_popup_on);
        QVERIFY(m_form->state().popup_blocked);
        QVERIFY(control<QAction>(m_form.get(), "N10")->isChecked());
        QVERIFY(!m_form->state().icon_mode);
        QVERIFY(!control<QAction>(m_form.get(), "N2")->isChecked());
        control<QAction>(m_form.get(), "N10")->trigger();
        QVERIFY(!m_form->state().no_popup_on);
        QVERIFY(!m_form->state().popup_blocked);
        QVERIFY(!control<QAction>(m_form.get(), "N10")->isChecked());
        m_form->state().pw_locked = true;
        control<QAction>(m_form.get(), "N10")->trigger();
        QVERIFY(!m_form->state().no_popup_on);
        QVERIFY(!control<QAction>(m_form.get(), "N10")->isChecked());
    }

    void send_to_ip_window_adds_internet_recipients() {
        // ip_name.txt holds "address:name" lines, and "@Park" is already among the recipients.
        QVERIFY(cw::write_lines(m_dir1->filePath(u"ip_name.txt"_s), {u"127.0.41.3:Lee"_s, u"10.0.0.9:Park"_s}));
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(u"@Park"_s);
        // Inside Form3, MaskEdit1 shows the local address. All entries are selected and added,
        // then BitBtn1 confirms. "@Park" is not repeated, and one duplicate warning is shown.
        QTimer::singleShot(0, m_form.get(), [this] {
            QCOMPARE(m_form->Form3->MaskEdit1->text(), u"127.0.41.2"_s);
            m_form->Form3->ListBox1->selectAll();
            m_form->Form3->SpeedButton2->click();
            m_form->Form3->BitBtn1->click();
        });
        control<QToolButton>(m_form.get(), "BitBtn22")->click();
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList({u"@Park"_s, u"@Lee"_s}));
        QCOMPARE(cw::Dialogs::take_shown(), QStringList({u"Same name is aleady in the recipients."_s}));
        QCOMPARE(control<QLabel>(m_form.get(), "StaticText2")->text(), u"2"_s);

        // The book is in force at once: a send to "@Lee" reaches the peer.
        QSignalSpy got(m_peer.get(), &cw::Messenger::message_arrived);
        // takeItem hands the item over, so it is deleted here. The send to "@Lee" alone then
        // reaches the peer without meet().
        delete control<QListWidget>(m_form.get(), "ListBox2")->takeItem(0);
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u"over the internet"_s);
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        QTRY_COMPARE(got.size(), 1);
    }

    void special_characters_window_life() {
        // BitBtn35 opens Form16. Pressing Return on row 3 inserts its text into Memo2. N15 shows
        // the same window and does not create another.
        m_form->move(100, 100);
        control<QToolButton>(m_form.get(), "BitBtn35")->click();
        QPointer<cw::TForm16> first = m_form->Form16;
        QVERIFY(first && first->isVisible());
        first->ListBox2->setCurrentRow(3);
        QTest::keyClick(first->ListBox2, Qt::Key_Return);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText(), u"(^.~)"_s);
        control<QAction>(m_form.get(), "N15")->trigger(); // open again: the same window
        QCOMPARE(m_form->Form16.data(), first.data());

        // Closing sets form16_close, and Timer1Timer then destroys the window. The QPointer is
        // polled until it becomes null, so the deletion may happen on a later pass of the event
        // loop. Opening it again creates a new window and clears the flag.
        first->close();
        QVERIFY(m_form->form16_close);
        m_form->Timer1Timer();
        QTRY_VERIFY(!first);
        control<QToolButton>(m_form.get(), "BitBtn35")->click();
        QVERIFY(m_form->Form16);
        QVERIFY(!m_form->form16_close);
    }

    void language_change_dresses_the_windows() {
        // Copies the built-in language lines and changes the first entry after "[9]" and the third
        // after "[13]". It parses them, opens Form16, turns absent mode on and applies the
        // language.
        QStringList lines;
        for (QStringView l : cw::builtin_language_lines())
            lines << l.toString();
        lines[lines.indexOf(u"[9]"_s) + 1] = u"나만의 메시지"_s;
        lines[lines.indexOf(u"[13]"_s) + 3] = u"이모티콘"_s;
        cw::language().parse(lines);
        control<QToolButton>(m_form.get(), "BitBtn35")->click();
        control<QToolButton>(m_form.get(), "BitBtn36")->click();
        m_form->apply_language();
        // The default language is loaded again before the checks, so later tests compare English
        // texts. The windows keep the texts already applied to them.
        cw::language().read_default_language();
        QCOMPARE(m_form->Form9->windowTitle(), u"나만의 메시지"_s);
        QCOMPARE(m_form->Form16->PageControl1->tabText(1), u"이모티콘"_s);
        // Because absent mode is on, the applied tooltip is the "off" one.
        QCOMPARE(control<QToolButton>(m_form.get(), "BitBtn36")->toolTip(),
                 u"Off Absent"_s); // the mode's hint, not the idle one
    }

    void find_a_computer() {
        QStringList shown;
        // Adds each batch of recorded dialogs to shown and reports whether at least n have been
        // collected. The std::exchange calls below reset shown for the next round.
        const auto answered = [&shown](int n) {
            shown += cw::Dialogs::take_shown();
            return shown.size() >= n;
        };
        meet();
        // The window is given the messenger's names and addresses, so an address typed into the
        // prompt can be matched to Lee.
        m_form->set_directory(m_me->directory().identities(), m_me->directory().addresses());
        // An address typed as the name needs no name service.
        cw::Dialogs::queue_answers({u"127.0.41.3"_s});
        control<QToolButton>(m_form.get(), "BitBtn2")->click();
        QTRY_VERIFY(answered(2));
        QCOMPARE(std::exchange(shown, {}),
                 QStringList({u"Find connected computer name"_s, u"Found computer is  Lee [IP:127.0.41.3]"_s}));
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList({u"Lee"_s}));
        // An address with no messenger running gives a not-running message. The window's own
        // address gives "Your computer" with the own identity.
        cw::Dialogs::queue_answers({u"127.0.41.9"_s});
        control<QToolButton>(m_form.get(), "BitBtn2")->click();
        QTRY_VERIFY(answered(2));
        QCOMPARE(std::exchange(shown, {}), QStringList({u"Find connected computer name"_s,
                                                        u"127.0.41.9 [IP:127.0.41.9] Chimewick is not running"_s}));
        cw::Dialogs::queue_answers({u"127.0.41.2"_s});
        control<QToolButton>(m_form.get(), "BitBtn2")->click();
        QTRY_VERIFY(answered(2));
        QCOMPARE(std::exchange(shown, {}),
                 QStringList({u"Find connected computer name"_s, u"Found computer is  Your computer[Sales:Me]"_s}));

        // By address, from the diagnostic view.
        m_form->show();
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Label7")->doubleClicked();
        QVERIFY(!control<QToolButton>(m_form.get(), "Button1")->isHidden());
        cw::Dialogs::queue_answers({u"10..0.1"_s});
        control<QToolButton>(m_form.get(), "Button1")->click();
        QCOMPARE(cw::Dialogs::take_shown(), QStringList({u"IP :"_s, u"IP address is invalid"_s}));
        cw::Dialogs::queue_answers({u"127.0.0.1"_s});
        control<QToolButton>(m_form.get(), "Button1")->click();
        QTRY_VERIFY(answered(2));
        QCOMPARE(std::exchange(shown, {}), QStringList({u"IP :"_s, u"localhost"_s}));
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Label7")->doubleClicked();
        QVERIFY(control<QToolButton>(m_form.get(), "Button1")->isHidden());
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestComposeActions)
#include "test_compose_actions.moc"
