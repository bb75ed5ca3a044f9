// The main window as a user meets it: tray, minimising, close requests, the icon window, keys,
// drafts and the layout at other sizes. Offscreen, without a network.
#include "gui/icon_window.h"
#include "gui/main_window.h"
#include "gui/tray_control.h"
#include "messaging/message_text.h"
#include "platform/dialogs.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "text/text_file.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include "gui/gui_helpers.h"
#include <QToolButton>

using namespace Qt::StringLiterals;
using cw::TForm1;

using cwtest::control;

class TestWindowLife : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The form keeps only a raw pointer to this store, which is why cleanup destroys the form
    // before the store.
    std::unique_ptr<cw::MessageStore> m_store;
    std::unique_ptr<TForm1> m_form;

    // Writes an empty recv.txt and `sent` lines to send.txt, each addressed to Lee, then builds a
    // store from that folder and attaches it. For example, sent = 2 writes "sent 0" and then "sent
    // 1".
    void load_sent(int sent) {
        QStringList s;
        for (int i = 0; i < sent; ++i)
            s << cw::encode_sent(u"sent %1"_s.arg(i), {u"Lee"_s});
        QVERIFY(cw::write_lines(m_dir.filePath(u"recv.txt"_s), {}));
        QVERIFY(cw::write_lines(m_dir.filePath(u"send.txt"_s), s));
        m_store = std::make_unique<cw::MessageStore>(m_dir.path());
        m_store->load();
        m_form->attach_store(m_store.get());
        // The sent view counts as fresh only when there is at least one sent message.
        m_form->state().sent_view_fresh = sent > 0;
    }
    // A window that is hidden into the tray and one that is only minimised both count as "down".
    bool down() const { return !m_form->isVisible() || m_form->isMinimized(); }

private Q_SLOTS:
    void initTestCase() { cwtest::quiet_gui(); }
    // Each test gets a new form. take_shown empties the dialog record, so later calls see only
    // this test's messages.
    void init() {
        m_form = std::make_unique<TForm1>();
        m_form->data_dir = m_dir.path();
        m_form->set_identity(u"Sales:Me"_s);
        cw::Dialogs::take_shown();
    }
    void cleanup() {
        m_form.reset();
        m_store.reset();
    }

    void identity_box_shows_its_start() {
        m_form->show();
        // The identity is longer than the box. Cursor position 0 keeps the start of the text in
        // view.
        m_form->set_identity(u"Sales:홍길동 과장님"_s);
        QCOMPARE(m_form->identity(), u"Sales:홍길동 과장님"_s);
        QCOMPARE(control<QLineEdit>(m_form.get(), "Edit3")->cursorPosition(), 0);
    }

    void chooser_starts_with_all() {
        QCOMPARE(control<QComboBox>(m_form.get(), "ComboBox1")->count(), 1);
        QCOMPARE(control<QComboBox>(m_form.get(), "ComboBox1")->currentText(), u"ALL"_s);
    }

    void tray_menu_survives_an_open_dialog() {
        {
            // The menu reads the modal state only when it is about to show, so the signal is
            // emitted by hand inside and outside the scope.
            cw::DialogScope modal;
            Q_EMIT control<QMenu>(m_form.get(), "PopupMenu1")->aboutToShow();
            QVERIFY(!control<QAction>(m_form.get(), "close1")->isEnabled());
        }
        // Ending the scope must not swap or detach the tray's menu.
        QCOMPARE(control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->contextMenu(),
                 control<QMenu>(m_form.get(), "PopupMenu1"));
        Q_EMIT control<QMenu>(m_form.get(), "PopupMenu1")->aboutToShow();
        QVERIFY(control<QAction>(m_form.get(), "close1")->isEnabled());
        QVERIFY(control<QAction>(m_form.get(), "N2")->isEnabled());
    }

    void tray_double_click_toggles_once() {
        // Clicks are ignored until enabled. A real double click arrives as Trigger then
        // DoubleClick, and the pair must toggle the window once, not twice: the first pair takes
        // it down and the second brings it back.
        m_form->tray()->enable_clicks();
        m_form->show();
        Q_EMIT control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->activated(QSystemTrayIcon::Trigger);
        Q_EMIT control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(down());
        Q_EMIT control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->activated(QSystemTrayIcon::Trigger);
        Q_EMIT control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(!down());
    }

    void title_bar_minimise_goes_to_the_tray() {
        // The tray icon is shown first so that minimising hides the window into the tray. QTRY is
        // used because the hide happens after the minimise event.
        control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->show();
        m_form->show();
        m_form->showMinimized();
        QTRY_VERIFY(!m_form->isVisible());
    }

    void startup_option_leaves_the_taskbar_data() {
        QTest::addColumn<int>("startup");
        QTest::newRow("0: to the tray") << 0;
        QTest::newRow("1: to the tray, no pop-up") << 1;
    }
    void startup_option_leaves_the_taskbar() {
        QFETCH(int, startup);
        m_form->startup = startup;
        m_form->no_wmtest = 1;
        m_form->local_address = u"127.0.90.2"_s;
        m_form->show();
        // Before the first tick the window is not ready to go down or come up: a click does nothing.
        const auto click = [this] {
            Q_EMIT control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->activated(QSystemTrayIcon::Trigger);
        };
        // Before the first tick the click must do nothing. If the window went down here, it would
        // have no tray to return from.
        click();
        QVERIFY(!down());
        // The timer slot is called by hand to stand in for the first tick.
        m_form->Timer1Timer();
        // The tray icon shows first, so the window can go into it rather than stay on the taskbar.
        QVERIFY(control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->isVisible() ||
                !QSystemTrayIcon::isSystemTrayAvailable());
        // Offscreen platforms may have no tray. Then only the toggle below is checked.
        if (control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->isVisible())
            QVERIFY(!m_form->isVisible());
        const bool was_down = down();
        click();
        // Whatever state the tick left, one click must reverse it.
        QCOMPARE(down(), !was_down);
    }

    void close_request_2_in_icon_mode_keeps_the_icon_window() {
        m_form->show();
        // Triggering N2 enters icon mode, as the next assert confirms.
        control<QAction>(m_form.get(), "N2")->trigger();
        QVERIFY(m_form->state().icon_mode);
        // In icon mode, close request 2 only takes the main window down; the icon window stays up.
        m_form->close_request(2);
        QVERIFY(m_form->tray()->icon_window()->isVisible());
        QVERIFY(m_form->isMinimized() || !m_form->isVisible());
    }

    void arrival_pop_up_leaves_the_keyboard_alone() {
        m_form->hide();
        // pop_up_quietly shows the window by setting WA_ShowWithoutActivating, so keyboard focus
        // stays with the user's current program.
        m_form->pop_up_quietly();
        QVERIFY(m_form->isVisible());
        QVERIFY(m_form->testAttribute(Qt::WA_ShowWithoutActivating));
        m_form->pop_up(); // the user's own way up takes the focus again
        QVERIFY(!m_form->testAttribute(Qt::WA_ShowWithoutActivating));
    }

    void resize_keeps_the_compose_caret() {
        m_form->show();
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u"first line\nsecond line"_s);
        control<cw::Memo>(m_form.get(), "Memo2")->moveCursor(QTextCursor::End);
        // With the caret at the end of "first line\nsecond line", at is 10 + 1 + 11 = 22.
        const int at = control<cw::Memo>(m_form.get(), "Memo2")->textCursor().position();
        m_form->resize(500, 600);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->textCursor().position(), at);
    }

    void edit3_double_click_adds_the_typed_text_data() {
        // Each row gives the typed text and the recipient list expected after the double click.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("recipients");
        QTest::newRow("a name") << u"Kim"_s << QStringList{u"Kim"_s};
        // A lone "@" is accepted as a name here, not treated as anything special.
        QTest::newRow("@ alone is taken here") << u"@"_s << QStringList{u"@"_s};
        QTest::newRow("empty adds nothing") << QString() << QStringList{};
    }
    void edit3_double_click_adds_the_typed_text() {
        QFETCH(QString, typed);
        m_form->show();
        control<QLineEdit>(m_form.get(), "Edit3")->setText(typed);
        QTest::mouseDClick(control<QLineEdit>(m_form.get(), "Edit3"), Qt::LeftButton);
        QStringList got;
        for (int i = 0; i < control<QListWidget>(m_form.get(), "ListBox2")->count(); ++i)
            got << control<QListWidget>(m_form.get(), "ListBox2")->item(i)->text();
        QTEST(got, "recipients");
        // The box is emptied in every row, even when nothing was added.
        QVERIFY(control<QLineEdit>(m_form.get(), "Edit3")->text().isEmpty());
    }

    void edit3_double_click_duplicate_is_told() {
        m_form->show();
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(u"Kim"_s);
        control<QLineEdit>(m_form.get(), "Edit3")->setText(u"Kim"_s);
        QTest::mouseDClick(control<QLineEdit>(m_form.get(), "Edit3"), Qt::LeftButton);
        // The duplicate is not added. The notice is checked through the Dialogs record, not a real
        // window.
        QCOMPARE(control<QListWidget>(m_form.get(), "ListBox2")->count(), 1);
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{u"Same name is aleady in the recipients."_s});
    }

    void diagnostic_view_shows_all_hidden_lists() {
        m_form->show();
        // Double-clicking Label7 switches the diagnostic view; the second double click below
        // switches it off again.
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Label7")->doubleClicked();
        for (QWidget* w : std::initializer_list<QWidget*>{
                 control<QListWidget>(m_form.get(), "ListBox1"), control<QListWidget>(m_form.get(), "ListBox3"),
                 control<QListWidget>(m_form.get(), "ListBox4"), control<QListWidget>(m_form.get(), "ListBox5"),
                 control<QListWidget>(m_form.get(), "ListBox6"), control<QListWidget>(m_form.get(), "ListBox8"),
                 control<QToolButton>(m_form.get(), "Button1"), control<QPushButton>(m_form.get(), "Button2")})
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        QCOMPARE(control<QPushButton>(m_form.get(), "Button2")->text(), u"Search thread"_s);
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Label7")->doubleClicked();
        QVERIFY(control<QListWidget>(m_form.get(), "ListBox8")->isHidden());
    }

    void menus_and_header_hold_their_items() {
        // N15 belongs to the compose menu only, never to the viewer menu.
        QVERIFY(control<QMenu>(m_form.get(), "ComposeMenu")->actions().contains(control<QAction>(m_form.get(), "N15")));
        QVERIFY(!control<QMenu>(m_form.get(), "ViewerMenu")->actions().contains(control<QAction>(m_form.get(), "N15")));
        // The three images must be inside the Panel11 header, at any depth.
        for (QWidget* w : {static_cast<QWidget*>(control<cw::ClickLabel>(m_form.get(), "Image5")),
                           static_cast<QWidget*>(control<cw::ClickLabel>(m_form.get(), "Image10")),
                           static_cast<QWidget*>(control<cw::ClickLabel>(m_form.get(), "Image11"))})
            QVERIFY2(control<QFrame>(m_form.get(), "Panel11")->isAncestorOf(w), qPrintable(w->objectName()));
    }

    void speaker_stays_and_its_mark_unmutes() {
        cw::ColorSettings c;
        c.wav_file = u"0"_s;
        m_form->apply_colors(c);
        m_form->show();
        QVERIFY(control<cw::ClickLabel>(m_form.get(), "Image4")->isVisible());
        // Clicking the speaker mutes it, and the red mark Label1 appears.
        QTest::mouseClick(control<cw::ClickLabel>(m_form.get(), "Image4"), Qt::LeftButton);
        QVERIFY(m_form->state().beep_disable);
        QVERIFY(control<cw::ClickLabel>(m_form.get(), "Label1")->isVisible());
        // The red mark lies over the speaker: one click on it unmutes.
        // Through the window, so the click lands where a user's would.
        const QPoint mark = control<cw::ClickLabel>(m_form.get(), "Label1")
                                ->mapTo(m_form.get(), control<cw::ClickLabel>(m_form.get(), "Label1")->rect().center());
        // Clicking through the window handle lets Qt pick the topmost widget at that point. This
        // proves Label1 lies over Image4 and takes the click.
        QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, {}, mark);
        QVERIFY(!m_form->state().beep_disable);
        QVERIFY(control<cw::ClickLabel>(m_form.get(), "Label1")->isHidden());
    }

    void esc_clearing_a_draft_can_be_undone() {
        load_sent(0);
        m_form->show();
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u"a long draft"_s);
        // Esc is sent to Edit3, outside the memo. The draft must still be cleared through Memo2's
        // undo stack, or undo would have nothing to restore.
        QTest::keyClick(control<QLineEdit>(m_form.get(), "Edit3"),
                        Qt::Key_Escape); // Esc outside the boxes: new message
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText().isEmpty());
        control<cw::Memo>(m_form.get(), "Memo2")->undo();
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText(), u"a long draft"_s);
    }

    void leaving_the_sent_messages_gives_the_draft_back() {
        load_sent(2);
        control<cw::Memo>(m_form.get(), "Memo2")->setPlainText(u"half written"_s);
        // With two sent messages, the first click shows the last one written, "sent 1".
        control<QToolButton>(m_form.get(), "BitBtn16")->click();
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->lines().value(0), u"sent 1"_s);
        // BitBtn17 at the newest message returns to the saved draft and leaves Memo3 empty.
        control<QToolButton>(m_form.get(), "BitBtn17")->click(); // at the newest: back to the draft
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->toPlainText(), u"half written"_s);
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo3")->toPlainText().isEmpty());
    }

    void every_button_acts_or_says_why_not() {
        // Enabled buttons are skipped. A disabled button marked "unbuilt" must say so in its
        // tooltip.
        for (QToolButton* b : m_form->findChildren<QToolButton*>()) {
            if (b->isEnabled())
                continue;
            if (b->property("unbuilt").toBool())
                QVERIFY2(b->toolTip().contains(u"not available yet"_s), qPrintable(b->objectName()));
        }
        // The probe shows that apply_language adds the note to a marked button, and that enabling
        // the alarms button (BitBtn14, by the asserts) removes it again.
        QToolButton* probe = control<QToolButton>(m_form.get(), "BitBtn14");
        probe->setProperty("unbuilt", true);
        probe->setEnabled(false);
        m_form->apply_language();
        QVERIFY(probe->toolTip().contains(u"not available yet"_s));
        m_form->enable_window_button(cw::TForm1::WindowButton::alarms);
        QVERIFY(probe->isEnabled());
        QVERIFY(!probe->toolTip().contains(u"not available yet"_s));
    }

    void a_tall_window_shares_its_height() {
        m_form->show();
        // Going from 506 to 780 adds 274 px of height. Each memo must get at least 120 px of it,
        // so the extra is shared rather than given to one part.
        m_form->resize(368, 506);
        const int viewer = control<cw::Memo>(m_form.get(), "Memo1")->height();
        const int compose = control<cw::Memo>(m_form.get(), "Memo2")->height();
        m_form->resize(1000, 780);
        QCOMPARE(m_form->height(), 780);
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo1")->height() >= viewer + 120);
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo2")->height() >= compose + 120);
        // Maps a child's rectangle into form coordinates, so rectangles from different parents can
        // be compared.
        const auto in_window = [this](const QWidget* w) { return QRect(w->mapTo(m_form.get(), QPoint()), w->size()); };
        const QRect status = in_window(control<cw::StatusPanels>(m_form.get(), "StatusBar1"));
        QVERIFY(in_window(control<cw::Memo>(m_form.get(), "Memo3")).bottom() < status.top());
        // QRect::bottom is top + height - 1, so 779 means the status bar reaches the last row of a
        // 780 px window.
        QCOMPARE(status.bottom(), 779);
    }

    void header_shows_every_item_at_the_design_size() {
        m_form->show();
        // At the 368×494 design size, every tool button in the header, and the speaker, must fit
        // fully inside Panel11.
        m_form->resize(368, 494);
        const QRect panel = control<QFrame>(m_form.get(), "Panel11")->rect();
        for (QWidget* w : control<QFrame>(m_form.get(), "Panel11")->findChildren<QToolButton*>())
            QVERIFY2(panel.contains(QRect(w->mapTo(control<QFrame>(m_form.get(), "Panel11"), QPoint(0, 0)), w->size())),
                     qPrintable(w->objectName()));
        QVERIFY(panel.contains(QRect(control<cw::ClickLabel>(m_form.get(), "Image4")
                                         ->mapTo(control<QFrame>(m_form.get(), "Panel11"), QPoint(0, 0)),
                                     control<cw::ClickLabel>(m_form.get(), "Image4")->size())));
    }

    void dragging_the_divider_never_overlaps_the_header() {
        m_form->show();
        // Setting the splitter sizes stands in for dragging the divider until the upper part is
        // short.
        control<QSplitter>(m_form.get(), "UpperSplit")->setSizes({250, 118});
        QList<QWidget*> strip;
        for (QWidget* w : {static_cast<QWidget*>(control<QToolButton>(m_form.get(), "BitBtn39")),
                           static_cast<QWidget*>(control<QToolButton>(m_form.get(), "BitBtn3")),
                           static_cast<QWidget*>(control<QToolButton>(m_form.get(), "BitBtn4")),
                           static_cast<QWidget*>(control<QToolButton>(m_form.get(), "BitBtn40")),
                           static_cast<QWidget*>(control<QToolButton>(m_form.get(), "BitBtn7")),
                           static_cast<QWidget*>(control<QToolButton>(m_form.get(), "BitBtn5")),
                           static_cast<QWidget*>(control<QToolButton>(m_form.get(), "BitBtn38")),
                           static_cast<QWidget*>(control<QToolButton>(m_form.get(), "BitBtn37")),
                           static_cast<QWidget*>(control<QToolButton>(m_form.get(), "BitBtn36")),
                           static_cast<QWidget*>(control<QToolButton>(m_form.get(), "BitBtn12"))})
            strip << w;
        const auto place = [this](QWidget* w) {
            return QRect(w->mapTo(control<QFrame>(m_form.get(), "Panel11"), QPoint(0, 0)), w->size());
        };
        // Each pair is checked once: 10 buttons give 45 pairs.
        for (int i = 0; i < strip.size(); ++i)
            for (int j = i + 1; j < strip.size(); ++j)
                QVERIFY2(!place(strip[i]).intersects(place(strip[j])),
                         qPrintable(strip[i]->objectName() + u" over "_s + strip[j]->objectName()));
    }
};

QTEST_MAIN(TestWindowLife)
#include "test_window_life.moc"
