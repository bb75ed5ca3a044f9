// The main window's use of the platform layer: host-name lookups and opening with the desktop.
#include "fake_resolver.h"
#include "gui/main_window.h"
#include "gui/notice_window.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "program_state.h"
#include "settings/language_table.h"

#include "gui/gui_helpers.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using cw::TForm1;

using cwtest::control;

class TestWindowPlatform : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TForm1> m_form;

    // Returns empty while no notice window has been created yet.
    QString notice() const { return m_form->Form12 ? m_form->Form12->Label2->text() : QString(); }

private Q_SLOTS:
    void initTestCase() {
        cw::language().read_default_language();
        cw::Dialogs::set_unattended(true);
        // Names no name server knows: only the table can answer them.
        cwtest::answer_lookups({{u"kim-desk.test"_s, u"127.0.97.5"_s}, {u"park-pc.test"_s, u"127.0.97.6"_s}});
    }
    void cleanupTestCase() {
        // Puts back the real resolver and ends desktop recording once all tests have run.
        cw::Resolver::set_implementation({});
        cw::Desktop::set_recording(false);
    }

    void init() {
        m_form = std::make_unique<TForm1>();
        m_form->data_dir = m_dir.path();
        m_form->set_identity(u"영업:나"_s);
        m_form->local_address = u"127.0.97.2"_s;
        // Names and addresses pair up by position: 영업:김 with .5 and Park with .6.
        m_form->set_directory({u"영업:김"_s, u"Park"_s}, {u"127.0.97.5"_s, u"127.0.97.6"_s});
        cw::Dialogs::take_shown();
    }
    void cleanup() { m_form.reset(); }

    void find_computer_by_name_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("recipients");
        // kim-desk.test resolves to .5, which the directory maps to 영업:김, so that user becomes a
        // recipient. The double space is part of the exact text.
        QTest::newRow("known user") << u"kim-desk.test"_s << u"Found computer is  영업:김 [IP:127.0.97.5]"_s
                                    << QStringList{u"영업:김"_s};
        QTest::newRow("no such name") << u"nobody.test"_s << u"This Computer Network ip is differrent from mine."_s
                                      << QStringList{};
        // The address is in no directory entry, so the window reports the program as not running
        // there and adds no one.
        QTest::newRow("no copy there") << u"127.0.97.9"_s << u"127.0.97.9 [IP:127.0.97.9] Chimewick is not running"_s
                                       << QStringList{};
        // The own address is recognised and reported, but it is never added as a recipient.
        QTest::newRow("own computer") << u"127.0.97.2"_s << u"Found computer is  Your computer[영업:나]"_s
                                      << QStringList{};
    }
    void find_computer_by_name() {
        QFETCH(QString, typed);
        QFETCH(QString, said);
        QFETCH(QStringList, recipients);
        QStringList shown;
        // The queued answer fills the prompt that the button opens.
        cw::Dialogs::queue_answers({typed});
        control<QToolButton>(m_form.get(), "BitBtn2")->click();
        // take_shown empties the record, so each retry appends to `shown`. The result is the last
        // of at least two recorded dialogs.
        QTRY_VERIFY((shown += cw::Dialogs::take_shown()).size() >= 2);
        QCOMPARE(shown.last(), said);
        QStringList listed;
        for (int i = 0; i < control<QListWidget>(m_form.get(), "ListBox2")->count(); ++i)
            listed << control<QListWidget>(m_form.get(), "ListBox2")->item(i)->text();
        QCOMPARE(listed, recipients);
    }

    void find_computer_by_address_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::newRow("named") << u"127.0.97.6"_s << u"park-pc.test"_s;
        // An address with no name gives "Not Found".
        QTest::newRow("nameless") << u"127.0.97.8"_s << u"Not Found"_s;
    }
    void find_computer_by_address() {
        QFETCH(QString, typed);
        QFETCH(QString, said);
        QStringList shown;
        cw::Dialogs::queue_answers({typed});
        control<QToolButton>(m_form.get(), "Button1")->click();
        QTRY_VERIFY((shown += cw::Dialogs::take_shown()).size() >= 2);
        QCOMPARE(shown.last(), said);
    }

    // Where the desktop has no program for a target, the window says so instead of nothing.
    void failed_open_shows_a_notice() {
        // The folder name has Hangul and a trailing slash; the notice must repeat it exactly.
        const QString down = m_dir.path() + u"/다운/"_s;
        m_form->state().down_dir = down;
        // The second argument sets whether opens succeed; false makes every open fail, as the
        // later true case shows.
        cw::Desktop::set_recording(true, false);
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Image13")->clicked();
        QTRY_COMPARE(notice(), u"Cannot open "_s + down);
        QVERIFY(m_form->Form12->isVisible());

        control<cw::Memo>(m_form.get(), "Memo1")
            ->setPlainText(u"Kim\n(03/15(Fri)PM02:31)\nReceived with:Me,\n[Attachment]보고서.txt\nhi"_s);
        control<QAction>(m_form.get(), "OpenAttachent1")->trigger();
        QTRY_COMPARE(notice(), u"Cannot open "_s + down + u"보고서.txt"_s);

        // A desktop that opens it: no notice.
        m_form->Form12->Label2->clear();
        cw::Desktop::set_recording(true, true);
        control<QAction>(m_form.get(), "OpenAttachent1")->trigger();
        // Recording counts every open since it began, failed ones included: the folder, then two
        // attachment tries.
        QCOMPARE(cw::Desktop::take_opened().size(), 3);
        // Events are processed so that a queued notice would already have arrived before the
        // check.
        QCoreApplication::processEvents();
        QCOMPARE(notice(), QString());
    }

    // The notice lies on the work area with its text and OK button, even from a window at the
    // very top; OK closes it and the next tick frees it.
    void notice_beside_the_window() {
        m_form->show();
        // Placing the window at the very top tests that the notice still lands on the work area.
        m_form->move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->show_message(u"No recipient is selected"_s);
        // A QPointer turns null when the notice is deleted, which is how the last check sees it
        // freed.
        QPointer<cw::TForm12> notice = m_form->Form12.data();
        QVERIFY(notice && notice->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(notice));
        const QRect area = m_form->screen()->availableGeometry();
        QVERIFY(area.contains(notice->frameGeometry()));
        QVERIFY(notice->BitBtn1->isVisible());
        QVERIFY(notice->height() > notice->BitBtn1->height() + notice->Label2->height());
        QCOMPARE(notice->y(), m_form->y());

        QTest::mouseClick(notice->BitBtn1, Qt::LeftButton);
        // OK only sets this flag. The window itself is freed by the next tick, and QTRY waits for
        // the deferred deletion.
        QVERIFY(m_form->form12_close);
        m_form->Timer1Timer();
        QTRY_VERIFY(!notice);
    }
};

QTEST_MAIN(TestWindowPlatform)
#include "test_window_platform.moc"
