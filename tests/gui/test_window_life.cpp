// The main window as a user meets it: tray, minimising, close requests, the icon window, keys,
// drafts and the layout at other sizes. Offscreen, without a network.
#include "gui/icon_window.h"
#include "gui/main_window.h"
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
#include <QTemporaryDir>
#include <QTest>

#include "gui/gui_helpers.h"
#include <QToolButton>

using namespace Qt::StringLiterals;
using cw::TForm1;

class TestWindowLife : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<cw::MessageStore> m_store;
    std::unique_ptr<TForm1> m_form;

    void load_sent(int sent) {
        QStringList s;
        for (int i = 0; i < sent; ++i)
            s << cw::encode_sent(u"sent %1"_s.arg(i), {u"Lee"_s});
        QVERIFY(cw::write_lines(m_dir.filePath(u"recv.txt"_s), {}));
        QVERIFY(cw::write_lines(m_dir.filePath(u"send.txt"_s), s));
        m_store = std::make_unique<cw::MessageStore>(m_dir.path());
        m_store->load();
        m_form->attach_store(m_store.get());
        m_form->state().sent_view_fresh = sent > 0;
    }
    bool down() const { return !m_form->isVisible() || m_form->isMinimized(); }

private Q_SLOTS:
    void initTestCase() { cwtest::quiet_gui(); }
    void init() {
        m_form = std::make_unique<TForm1>();
        m_form->data_dir = m_dir.path();
        m_form->Edit2->setText(u"Sales:Me"_s);
        m_form->CoolTrayIcon1->setProperty("enabled", true);
        cw::Dialogs::take_shown();
    }
    void cleanup() {
        m_form.reset();
        m_store.reset();
    }

    void identity_box_shows_its_start() {
        m_form->show();
        m_form->set_identity(u"Sales:홍길동 과장님"_s);
        QCOMPARE(m_form->Edit2->text(), u"Sales:홍길동 과장님"_s);
        QCOMPARE(m_form->Edit3->cursorPosition(), 0);
    }

    void chooser_starts_with_all() {
        QCOMPARE(m_form->ComboBox1->count(), 1);
        QCOMPARE(m_form->ComboBox1->currentText(), u"ALL"_s);
    }

    void tray_menu_survives_an_open_dialog() {
        {
            cw::DialogScope modal;
            Q_EMIT m_form->PopupMenu1->aboutToShow();
            QVERIFY(!m_form->close1->isEnabled());
        }
        QCOMPARE(m_form->CoolTrayIcon1->contextMenu(), m_form->PopupMenu1);
        Q_EMIT m_form->PopupMenu1->aboutToShow();
        QVERIFY(m_form->close1->isEnabled());
        QVERIFY(m_form->N2->isEnabled());
    }

    void tray_double_click_toggles_once() {
        m_form->show();
        Q_EMIT m_form->CoolTrayIcon1->activated(QSystemTrayIcon::Trigger);
        Q_EMIT m_form->CoolTrayIcon1->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(down());
        Q_EMIT m_form->CoolTrayIcon1->activated(QSystemTrayIcon::Trigger);
        Q_EMIT m_form->CoolTrayIcon1->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(!down());
    }

    void title_bar_minimise_goes_to_the_tray() {
        m_form->CoolTrayIcon1->show();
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
        m_form->search_network = [] {};
        m_form->show();
        m_form->Timer1Timer();
        // The tray icon shows first, so the window can go into it rather than stay on the taskbar.
        QVERIFY(m_form->CoolTrayIcon1->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable());
        if (m_form->CoolTrayIcon1->isVisible())
            QVERIFY(!m_form->isVisible());
        QVERIFY(m_form->CoolTrayIcon1->property("enabled").toBool());
    }

    void close_request_2_in_icon_mode_keeps_the_icon_window() {
        m_form->show();
        m_form->N2->trigger();
        QVERIFY(m_form->state().icon_mode);
        m_form->close_request(2);
        QVERIFY(m_form->Form13->isVisible());
        QVERIFY(m_form->isMinimized() || !m_form->isVisible());
    }

    void arrival_pop_up_leaves_the_keyboard_alone() {
        m_form->hide();
        m_form->pop_up_quietly();
        QVERIFY(m_form->isVisible());
        QVERIFY(m_form->testAttribute(Qt::WA_ShowWithoutActivating));
        m_form->pop_up(); // the user's own way up takes the focus again
        QVERIFY(!m_form->testAttribute(Qt::WA_ShowWithoutActivating));
    }

    void resize_keeps_the_compose_caret() {
        m_form->show();
        m_form->Memo2->setPlainText(u"first line\nsecond line"_s);
        m_form->Memo2->moveCursor(QTextCursor::End);
        const int at = m_form->Memo2->textCursor().position();
        m_form->resize(500, 600);
        QCOMPARE(m_form->Memo2->textCursor().position(), at);
    }

    void edit3_double_click_adds_the_typed_text_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("recipients");
        QTest::newRow("a name") << u"Kim"_s << QStringList{u"Kim"_s};
        QTest::newRow("@ alone is taken here") << u"@"_s << QStringList{u"@"_s};
        QTest::newRow("empty adds nothing") << QString() << QStringList{};
    }
    void edit3_double_click_adds_the_typed_text() {
        QFETCH(QString, typed);
        m_form->show();
        m_form->Edit3->setText(typed);
        QTest::mouseDClick(m_form->Edit3, Qt::LeftButton);
        QStringList got;
        for (int i = 0; i < m_form->ListBox2->count(); ++i)
            got << m_form->ListBox2->item(i)->text();
        QTEST(got, "recipients");
        QVERIFY(m_form->Edit3->text().isEmpty());
    }

    void edit3_double_click_duplicate_is_told() {
        m_form->show();
        m_form->ListBox2->addItem(u"Kim"_s);
        m_form->Edit3->setText(u"Kim"_s);
        QTest::mouseDClick(m_form->Edit3, Qt::LeftButton);
        QCOMPARE(m_form->ListBox2->count(), 1);
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{u"Same name is aleady in the recipients."_s});
    }

    void diagnostic_view_shows_all_hidden_lists() {
        m_form->show();
        Q_EMIT m_form->Label7->doubleClicked();
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_form->ListBox1, m_form->ListBox3, m_form->ListBox4, m_form->ListBox5,
                                             m_form->ListBox6, m_form->ListBox8, m_form->Button1, m_form->Button2})
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        QCOMPARE(m_form->Button2->text(), u"Search thread"_s);
        Q_EMIT m_form->Label7->doubleClicked();
        QVERIFY(m_form->ListBox8->isHidden());
    }

    void menus_and_header_hold_their_items() {
        QVERIFY(m_form->ComposeMenu->actions().contains(m_form->N15));
        QVERIFY(!m_form->ViewerMenu->actions().contains(m_form->N15));
        for (QWidget* w : {static_cast<QWidget*>(m_form->Image5), static_cast<QWidget*>(m_form->Image10),
                           static_cast<QWidget*>(m_form->Image11)})
            QVERIFY2(m_form->Panel11->isAncestorOf(w), qPrintable(w->objectName()));
    }

    void speaker_stays_and_its_mark_unmutes() {
        cw::ColorSettings c;
        c.wav_file = u"0"_s;
        m_form->apply_colors(c);
        m_form->show();
        QVERIFY(m_form->Image4->isVisible());
        QTest::mouseClick(m_form->Image4, Qt::LeftButton);
        QVERIFY(m_form->state().beep_disable);
        QVERIFY(m_form->Label1->isVisible());
        // The red mark lies over the speaker: one click on it unmutes.
        // Through the window, so the click lands where a user's would.
        const QPoint mark = m_form->Label1->mapTo(m_form.get(), m_form->Label1->rect().center());
        QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, {}, mark);
        QVERIFY(!m_form->state().beep_disable);
        QVERIFY(m_form->Label1->isHidden());
    }

    void esc_clearing_a_draft_can_be_undone() {
        load_sent(0);
        m_form->show();
        m_form->Memo2->setPlainText(u"a long draft"_s);
        QTest::keyClick(m_form->Edit3, Qt::Key_Escape); // Esc outside the boxes: new message
        QVERIFY(m_form->Memo2->toPlainText().isEmpty());
        m_form->Memo2->undo();
        QCOMPARE(m_form->Memo2->toPlainText(), u"a long draft"_s);
    }

    void leaving_the_sent_messages_gives_the_draft_back() {
        load_sent(2);
        m_form->Memo2->setPlainText(u"half written"_s);
        m_form->BitBtn16->click();
        QCOMPARE(m_form->Memo2->lines().value(0), u"sent 1"_s);
        m_form->BitBtn17->click(); // at the newest: back to the draft
        QCOMPARE(m_form->Memo2->toPlainText(), u"half written"_s);
        QVERIFY(m_form->Memo3->toPlainText().isEmpty());
    }

    void every_button_acts_or_says_why_not() {
        for (QToolButton* b : m_form->findChildren<QToolButton*>()) {
            if (b->isEnabled())
                continue;
            if (b->property("unbuilt").toBool())
                QVERIFY2(b->toolTip().contains(u"not available yet"_s), qPrintable(b->objectName()));
        }
        QToolButton* probe = m_form->BitBtn14;
        probe->setProperty("unbuilt", true);
        probe->setEnabled(false);
        m_form->apply_language();
        QVERIFY(probe->toolTip().contains(u"not available yet"_s));
        m_form->enable_window_button(probe);
        QVERIFY(probe->isEnabled());
        QVERIFY(!probe->toolTip().contains(u"not available yet"_s));
    }

    void a_tall_window_shares_its_height() {
        m_form->show();
        m_form->resize(368, 506);
        const int viewer = m_form->Memo1->height();
        const int compose = m_form->Memo2->height();
        m_form->resize(1000, 780);
        QCOMPARE(m_form->height(), 780);
        QVERIFY(m_form->Memo1->height() >= viewer + 120);
        QVERIFY(m_form->Memo2->height() >= compose + 120);
        QVERIFY(m_form->Memo3->geometry().bottom() < m_form->StatusBar1->y());
        QCOMPARE(m_form->StatusBar1->geometry().bottom(), 779);
    }

    void header_shows_every_item_at_the_design_size() {
        m_form->show();
        m_form->resize(368, 494);
        const QRect panel = m_form->Panel11->rect();
        for (QWidget* w : m_form->Panel11->findChildren<QToolButton*>())
            QVERIFY2(panel.contains(QRect(w->mapTo(m_form->Panel11, QPoint(0, 0)), w->size())),
                     qPrintable(w->objectName()));
        QVERIFY(panel.contains(QRect(m_form->Image4->mapTo(m_form->Panel11, QPoint(0, 0)), m_form->Image4->size())));
    }

    void dragging_the_divider_never_overlaps_the_header() {
        m_form->show();
        m_form->UpperSplit->setSizes({250, 118});
        QList<QWidget*> strip;
        for (QWidget* w : {static_cast<QWidget*>(m_form->BitBtn39), static_cast<QWidget*>(m_form->BitBtn3),
                           static_cast<QWidget*>(m_form->BitBtn4), static_cast<QWidget*>(m_form->BitBtn40),
                           static_cast<QWidget*>(m_form->BitBtn7), static_cast<QWidget*>(m_form->BitBtn5),
                           static_cast<QWidget*>(m_form->BitBtn38), static_cast<QWidget*>(m_form->BitBtn37),
                           static_cast<QWidget*>(m_form->BitBtn36), static_cast<QWidget*>(m_form->BitBtn12)})
            strip << w;
        const auto place = [this](QWidget* w) { return QRect(w->mapTo(m_form->Panel11, QPoint(0, 0)), w->size()); };
        for (int i = 0; i < strip.size(); ++i)
            for (int j = i + 1; j < strip.size(); ++j)
                QVERIFY2(!place(strip[i]).intersects(place(strip[j])),
                         qPrintable(strip[i]->objectName() + u" over "_s + strip[j]->objectName()));
    }
};

QTEST_MAIN(TestWindowLife)
#include "test_window_life.moc"
