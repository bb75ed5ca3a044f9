// The main window in this process, driven through its controls, with other copies of the program
// as separate headless processes, each on its own address in 127.0.42.x.
#include "e2e_copy.h"
#include "file_helpers.h"
#include "gui/autoforward_window.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "net/messenger.h"
#include "platform/dialogs.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "text/cp949.h"

#include "gui/gui_helpers.h"

#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

using cwtest::Copy;

using cwtest::control;

// Each test starts its own copy through start_me, and cleanup tears it down; the other copies are
// Copy objects local to the test, so they go when the test returns.
class TestE2ECompose : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<cw::Messenger> m_me;
    // Declared after m_me, so at destruction the form goes before the messenger it is attached to,
    // and the messenger goes before m_dir.
    std::unique_ptr<cw::TForm1> m_form;

    // This process's copy, "Sales:Me" on the given address, and the others found.
    void start_me(const QString& address, const QList<Copy*>& others) {
        // All peers are started before any is awaited, so they boot side by side and the 10 s
        // waits overlap.
        for (Copy* c : others)
            c->start();
        for (Copy* c : others)
            QTRY_VERIFY_WITH_TIMEOUT(c->ready(), 10000);
        // A new folder for each test; replacing the pointer deletes the previous test's folder.
        m_dir = std::make_unique<QTemporaryDir>();
        m_me = std::make_unique<cw::Messenger>(m_dir->path());
        m_me->set_bind_address(QHostAddress(address));
        m_me->set_own_identity(u"Sales:Me"_s);
        QVERIFY(m_me->start());
        m_form = std::make_unique<cw::TForm1>();
        m_form->data_dir = m_dir->path();
        m_form->set_identity(u"Sales:Me"_s);
        m_form->local_address = address;
        m_form->attach_messenger(m_me.get());
        // The spy exists before search_network is called, so a search_finished emitted during the
        // call is still counted.
        QSignalSpy done(m_me.get(), &cw::Messenger::search_finished);
        m_me->search_network();
        QVERIFY(done.wait());
        // The search alone is not enough: each peer's address must also be in the directory,
        // within 5 s each, before a test addresses it by name.
        for (Copy* c : others)
            QTRY_VERIFY_WITH_TIMEOUT(m_me->directory().addresses().contains(c->address), 5000);
    }

    // Appends to ListBox2 rather than replacing it, so an empty list keeps the recipients a reply
    // button has filled in; the send is taken as done once BitBtn1 is enabled again.
    void send_from_window(const QStringList& recipients, const QString& text) {
        for (const QString& r : recipients)
            control<QListWidget>(m_form.get(), "ListBox2")->addItem(r);
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(text);
        control<QToolButton>(m_form.get(), "BitBtn1")->click();
        QTRY_VERIFY(control<QToolButton>(m_form.get(), "BitBtn1")->isEnabled());
    }

private Q_SLOTS:
    void initTestCase() {
        cw::language().read_default_language();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        cw::Dialogs::set_unattended(true);
    }
    // Form first, then messenger, in the same order as the members' own destruction.
    void cleanup() {
        m_form.reset();
        m_me.reset();
    }

    // Kim writes to this copy and Lee, with Park as a bystander, so each button's recipient set
    // can be told apart by counts.
    void reply_and_reply_all_reach_the_right_copies() {
        Copy kim(u"127.0.42.3"_s, u"Kim"_s), lee(u"127.0.42.4"_s, u"Lee"_s), park(u"127.0.42.5"_s, u"Park"_s);
        start_me(u"127.0.42.2"_s, {&kim, &lee, &park});
        QSignalSpy arrived(m_me.get(), &cw::Messenger::message_arrived);
        QCOMPARE(kim.tool({u"send"_s, u"--to"_s, u"Sales:Me"_s, u"--to"_s, u"Lee"_s, u"lunch at noon"_s}).status, 0);
        QTRY_COMPARE(arrived.size(), 1);
        QTRY_COMPARE(lee.lines("MSG").size(), 1);

        // BitBtn9 answers the sender only: afterwards Kim has 1 message and Lee still has 1.
        control<QToolButton>(m_form.get(), "BitBtn9")->click();
        // The typed text is appended to whatever BitBtn9 put in Memo2.
        send_from_window({}, control<cw::Memo>(m_form.get(), "Memo2")->toPlainText() + u"I'll come"_s);
        QTRY_COMPARE(kim.lines("MSG").size(), 1);
        QVERIFY(kim.lines("MSG")[0].contains("I'll come"));
        QCOMPARE(lee.lines("MSG").size(), 1);

        // BitBtn44 lists the two other parties, Kim and Lee; this copy is not among them, as the
        // arrived count below confirms.
        control<QToolButton>(m_form.get(), "BitBtn44")->click();
        QCOMPARE(control<QListWidget>(m_form.get(), "ListBox2")->count(), 2);
        send_from_window({}, control<cw::Memo>(m_form.get(), "Memo2")->toPlainText() + u"all of us"_s);
        QTRY_COMPARE(kim.lines("MSG").size(), 2);
        QTRY_COMPARE(lee.lines("MSG").size(), 2);
        QVERIFY(lee.lines("MSG")[1].contains("all of us"));
        // Park never took part, so a reply-all must not reach Park.
        QCOMPARE(park.lines("MSG").size(), 0);
        QCOMPARE(arrived.size(), 1); // nothing went to the own copy
    }

    // Lee stays absent, and this copy forwards a memo to every sender, so each side produces an
    // automatic message for the other.
    void absent_reply_in_the_readers_language_is_not_answered() {
        Copy lee(u"127.0.42.7"_s, u"Lee"_s);
        start_me(u"127.0.42.6"_s, {&lee});
        QCOMPARE(lee.tool({u"mode"_s, u"--absent"_s, u"on"_s}).status, 0);
        // This copy forwards a memo to every sender (a send does not end that mode), but it must
        // not answer the automatic reply.
        QTimer::singleShot(0, m_form.get(), [this] {
            m_form->Form11->Memo1->setPlainText(u"out today"_s);
            m_form->Form11->BitBtn1->click();
        });
        // The click opens Form11, and the callback queued before it fills that form's memo and
        // confirms it.
        control<QToolButton>(m_form.get(), "BitBtn37")->click();
        QVERIFY(m_me->autoforward_on());
        QSignalSpy arrived(m_me.get(), &cw::Messenger::message_arrived);
        send_from_window({u"Lee"_s}, u"are you in?"_s);
        // Exactly one arrival, Lee's absent reply, which must be the English text under the
        // English default language and not the Korean one.
        QTRY_COMPARE(arrived.size(), 1);
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo1")->toPlainText().contains(u"I am absent now."_s));
        QVERIFY(!control<cw::Memo>(m_form.get(), "Memo1")->toPlainText().contains(u"저는 잠시 자리를 비웠습니다."_s));
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo1")->toPlainText().contains(u"I received your message."_s));
        // A marker sent after it arrives alone: nothing was answered in between.
        QCOMPARE(lee.tool({u"mode"_s, u"--absent"_s, u"off"_s}).status, 0);
        // Lee is back, so the marker is answered by nothing; Lee has 2 messages and arrived is
        // still 1, so neither copy answered the other's automatic message.
        send_from_window({u"Lee"_s}, u"marker"_s);
        QTRY_COMPARE(lee.lines("MSG").size(), 2);
        QVERIFY(lee.lines("MSG")[1].contains("marker"));
        QCOMPARE(arrived.size(), 1);
    }

    void dropped_file_reaches_two_and_forward_carries_it() {
        Copy kim(u"127.0.42.9"_s, u"Kim"_s), lee(u"127.0.42.10"_s, u"Lee"_s);
        start_me(u"127.0.42.8"_s, {&kim, &lee});
        QTemporaryDir src;
        QByteArray data;
        // A 300000-byte pattern that wraps per byte: i = 9 gives 279, stored as 23.
        for (int i = 0; i < 300000; ++i)
            data += char(i * 31);
        cwtest::put(src.filePath(u"회의록.bin"_s), data);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(src.filePath(u"회의록.bin"_s))});
        // The enter event comes before the drop, in the order a real drag delivers them.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_form.get(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_form.get(), &drop);
        send_from_window({u"Kim"_s, u"Lee"_s}, u"minutes attached"_s);
        // Memo3 reports the message and the file separately; the 10 s timeout leaves room for the
        // 300 kB transfer.
        QTRY_COMPARE_WITH_TIMEOUT(control<cw::Memo>(m_form.get(), "Memo3")->toPlainText(),
                                  u"[MSG]SUCCESS [FILE]SUCCESS"_s, 10000);
        QTRY_COMPARE(kim.lines("FILE").size(), 1);
        QTRY_COMPARE(lee.lines("FILE").size(), 1);
        QCOMPARE(cwtest::bytes_of(kim.dir.filePath(u"down/회의록.bin"_s)), data);
        QCOMPARE(cwtest::bytes_of(lee.dir.filePath(u"down/회의록.bin"_s)), data);

        // Kim sends it back to this copy; the forward takes it on to Lee under a new name.
        QDir(lee.dir.filePath(u"down"_s)).removeRecursively();
        // Lee's first copy has been deleted, so a file found there later can only be the forward.
        QSignalSpy received(m_me.get(), &cw::Messenger::file_received);
        QCOMPARE(kim.tool({u"send"_s, u"--wait-ms"_s, u"3000"_s, u"--to"_s, u"Sales:Me"_s, u"--attach"_s,
                           kim.dir.filePath(u"down/회의록.bin"_s), u"for Lee too"_s})
                     .status,
                 0);
        QTRY_COMPARE(received.size(), 1);
        // The third argument of file_received must be true.
        QVERIFY(received[0][2].toBool());
        QTRY_VERIFY(control<cw::Memo>(m_form.get(), "Memo1")->toPlainText().contains(u"[FILE]회의록.bin"_s));
        // The answer is queued before the click, because the forward asks a question and dialogs
        // are unattended.
        cw::Dialogs::queue_answers({u"yes"_s});
        // BitBtn20 quotes the message with ">" in Memo2 and names the attachment in Edit5.
        control<QToolButton>(m_form.get(), "BitBtn20")->click();
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText().contains(u">for Lee too"_s));
        QCOMPARE(control<QLineEdit>(m_form.get(), "Edit5")->text(), u"[Attachment] 회의록.bin"_s);
        send_from_window({u"Lee"_s}, control<cw::Memo>(m_form.get(), "Memo2")->toPlainText());
        // Lee's second FILE line is the forward; with 10 s for the transfer.
        QTRY_COMPARE_WITH_TIMEOUT(lee.lines("FILE").size(), 2, 10000);
        QCOMPARE(cwtest::bytes_of(lee.dir.filePath(u"down/회의록.bin"_s)), data);
        QVERIFY(lee.lines("MSG").last().contains("writings"));
    }
};

// QTEST_MAIN runs the tests under an application object, which the widgets of TForm1 need.
QTEST_MAIN(TestE2ECompose)
#include "test_e2e_compose.moc"
