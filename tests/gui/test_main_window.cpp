#include "clock.h"
#include "gui/icon_window.h"
#include "gui/main_window.h"
#include "messaging/message_text.h"
#include "platform/dialogs.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "text/text_file.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include "gui/gui_helpers.h"
#include <QToolButton>

using namespace Qt::StringLiterals;
using cw::TForm1;
using cwtest::received_line;
using cwtest::texts;

class TestMainWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<cw::MessageStore> m_store;
    std::unique_ptr<TForm1> m_form;

    void load(int received, int sent = 0) {
        QStringList r, s;
        for (int i = 0; i < received; ++i)
            r << received_line(u"Kim"_s, u"message %1"_s.arg(i));
        for (int i = 0; i < sent; ++i)
            s << cw::encode_sent(u"sent %1"_s.arg(i), {u"Lee"_s});
        QVERIFY(cw::write_lines(m_dir.filePath(u"recv.txt"_s), r));
        QVERIFY(cw::write_lines(m_dir.filePath(u"send.txt"_s), s));
        m_store = std::make_unique<cw::MessageStore>(m_dir.path());
        m_store->load();
        m_form->attach_store(m_store.get());
        m_form->show_received(m_store->recv_index);
    }

private Q_SLOTS:
    void initTestCase() { cwtest::quiet_gui(); }

    void init() {
        m_form = std::make_unique<TForm1>();
        m_form->data_dir = m_dir.path();
        m_form->Edit2->setText(u"Sales:Me"_s);
        cw::Dialogs::take_shown();
    }

    void cleanup() {
        m_form.reset();
        m_store.reset();
    }

    void previous_counts_down_new_messages() {
        load(3);
        m_form->state().new_msg_count = 3;
        m_form->Image7->show();
        m_form->BitBtn3->click();
        QCOMPARE(m_form->Label3->text(), u"2"_s);
        QCOMPARE(m_form->Label11->text(), u"2"_s);
        QVERIFY(m_form->Memo1->toPlainText().contains(u"message 1"_s));
        m_form->BitBtn3->click();
        QCOMPARE(m_form->Label3->text(), u"0"_s);
        QVERIFY(m_form->Image7->isHidden());
        QCOMPARE(m_form->Label11->text(), u"1"_s);
        m_form->BitBtn4->click(); // at zero the counter stays
        QCOMPARE(m_form->Label3->text(), u"0"_s);
        QCOMPARE(m_form->Label11->text(), u"2"_s);
        m_form->BitBtn40->click();
        QCOMPARE(m_form->Label11->text(), u"3"_s);
        m_form->BitBtn39->click();
        QCOMPARE(m_form->Label11->text(), u"1"_s);
    }

    void counter_click_clears_only_one() {
        load(2);
        m_form->state().new_msg_count = 2;
        m_form->Label3->setText(u"2"_s);
        Q_EMIT m_form->Label3->clicked();
        QCOMPARE(m_form->state().new_msg_count, 2);
        m_form->state().new_msg_count = 1;
        Q_EMIT m_form->Label3->clicked();
        QCOMPARE(m_form->state().new_msg_count, 0);
        QCOMPARE(m_form->Label3->text(), u"0"_s);
    }

    void delete_first_then_only() {
        load(2);
        m_form->BitBtn39->click();
        m_form->BitBtn5->click();
        QVERIFY(m_form->Memo1->toPlainText().contains(u"message 1"_s));
        QCOMPARE(m_form->Label4->text(), u"1"_s);
        m_form->BitBtn5->click();
        QVERIFY(m_form->Memo1->toPlainText().isEmpty());
        QVERIFY(m_form->Memo4->toPlainText().isEmpty());
        QCOMPARE(m_form->Label4->text(), u"0"_s);
        QCOMPARE(QFile(m_dir.filePath(u"recv.txt"_s)).size(), 0);
    }

    void delete_all_asks_first() {
        load(2);
        cw::Dialogs::queue_answers({u"no"_s});
        m_form->BitBtn38->click();
        QCOMPARE(m_store->List1().size(), 2);
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{u"Do you really want to delete All Messages?"_s});
        cw::Dialogs::queue_answers({u"yes"_s});
        m_form->BitBtn38->click();
        QCOMPARE(m_store->List1().size(), 0);
        QCOMPARE(cw::read_lines(m_dir.filePath(u"recv.txt"_s))->size(), 0);
    }

    void viewer_layout_of_a_message() {
        QTemporaryDir d;
        m_store = std::make_unique<cw::MessageStore>(d.path());
        m_store->load();
        m_store->add_received(received_line(u"Kim"_s, u"see file"_s, u"[Attachment]plan.hwp"_s), 30, 0);
        m_form->attach_store(m_store.get());
        m_form->show_received(0);
        QCOMPARE(m_form->Memo4->toPlainText(), u"Me,Lee,"_s);
        QCOMPARE(m_form->Memo1->lines(),
                 (QStringList{u"Kim"_s, u"(03/15(Fri)PM02:31)"_s, u"---------------------------"_s, u"[FILE]plan.hwp"_s,
                              u"see file"_s}));
    }

    void pinned_buttons_and_release() {
        load(3);
        m_form->BitBtn39->click();
        m_form->BitBtn7->click();
        QVERIFY(m_form->state().msg_pinned);
        for (QToolButton* b :
             {m_form->BitBtn3, m_form->BitBtn4, m_form->BitBtn5, m_form->BitBtn38, m_form->BitBtn39, m_form->BitBtn40})
            QVERIFY(!b->isEnabled());
        m_form->BitBtn7->click();
        QVERIFY(m_form->BitBtn3->isEnabled());
        QCOMPARE(m_form->Label11->text(), u"3"_s);
        QVERIFY(m_form->Memo1->toPlainText().contains(u"message 2"_s));
    }

    void sent_browsing_after_a_send() {
        load(0, 3);
        m_form->state().sent_view_fresh = true;
        m_form->BitBtn18->click(); // right after a send: nothing deleted, newest shown
        QCOMPARE(m_store->List2().size(), 3);
        QCOMPARE(m_form->Memo2->lines().first(), u"sent 2"_s);
        m_form->state().sent_view_fresh = true;
        m_form->BitBtn16->click();
        QCOMPARE(m_form->Memo2->lines().first(), u"sent 2"_s);
        QCOMPARE(m_form->Memo3->toPlainText(), u"Lee,"_s);
        m_form->BitBtn16->click();
        QCOMPARE(m_form->Memo2->lines().first(), u"sent 1"_s);
        QCOMPARE(m_form->Label8->text(), u"2"_s);
        m_form->BitBtn18->click();
        QCOMPARE(m_store->List2().size(), 2);
        QCOMPARE(cw::read_lines(m_dir.filePath(u"send.txt"_s))->size(), 2);
    }

    void mute_toggles_sound() {
        m_form->state().WAV_FILE = u"ring.wav"_s;
        Q_EMIT m_form->Image4->clicked();
        QCOMPARE(m_form->state().WAV_FILE, u"0"_s);
        QVERIFY(m_form->state().beep_disable);
        QVERIFY(!m_form->Label1->isHidden());
        Q_EMIT m_form->Label1->clicked();
        QCOMPARE(m_form->state().WAV_FILE, u"ring.wav"_s);
        QVERIFY(!m_form->state().beep_disable);
    }

    void colors_sound_and_font_from_color_txt() {
        cw::ColorSettings c;
        c.user_bg = 15596031; // 0x00EDF9FF: blue 0xED, green 0xF9, red 0xFF
        c.msg_bg = 0;
        c.msg_fg = 16777215;
        c.wav_file = u"bell.wav"_s;
        c.beep_disable = true;
        c.font_index = 7;
        c.form_width = 500;
        c.form_height = 600;
        m_form->show();
        m_form->apply_colors(c);
        m_form->apply_message_font();
        QCOMPARE(m_form->ListBox9->palette().color(QPalette::Base), QColor(0xFF, 0xF9, 0xED));
        QCOMPARE(m_form->Memo1->palette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(m_form->Memo2->palette().color(QPalette::Text), QColor(Qt::white));
        QCOMPARE(m_form->state().WAV_FILE, u"bell.wav"_s);
        QVERIFY(m_form->state().beep_disable);
        QCOMPARE(m_form->Memo1->font().pixelSize(), 24);
        QCOMPARE(m_form->size(), QSize(500, 600));
    }

    void group_filter_and_adding() {
        m_form->set_directory({u"Sales:Kim"_s, u"park"_s, u"Sales:Lee"_s, u"Dev:Choi"_s, u"Sales:Me"_s},
                              {u"127.0.9.2"_s, u"127.0.9.3"_s, u"127.0.9.4"_s, u"127.0.9.5"_s, u"127.0.9.6"_s});
        QCOMPARE(m_form->ComboBox1->currentText(), u"ALL"_s);
        QCOMPARE(texts(m_form->ListBox9),
                 (QStringList{u"Dev:Choi"_s, u"park"_s, u"Sales:Kim"_s, u"Sales:Lee"_s, u"Sales:Me"_s}));
        QCOMPARE(m_form->StatusBar1->panelText(0), u"All 5"_s);
        m_form->ComboBox1->setCurrentText(u"Sales"_s);
        QCOMPARE(texts(m_form->ListBox9), (QStringList{u"Kim"_s, u"Lee"_s, u"Me"_s}));
        m_form->ListBox9->item(0)->setSelected(true);
        m_form->BitBtn15->click();
        QCOMPARE(texts(m_form->ListBox2), QStringList{u"Sales:Kim"_s});
        // Add all skips the own identity and never complains about duplicates.
        m_form->BitBtn34->click();
        QCOMPARE(texts(m_form->ListBox2), (QStringList{u"Sales:Kim"_s, u"Sales:Lee"_s}));
        QVERIFY(cw::Dialogs::take_shown().isEmpty());
        QCOMPARE(m_form->StaticText2->text(), u"2"_s);
        QCOMPARE(m_form->address_of(u"Sales:Lee"_s), u"127.0.9.4"_s);
    }

    void enter_and_double_click_in_user_list() {
        m_form->set_directory({u"Sales:Kim"_s, u"Sales:Me"_s}, {u"127.0.9.2"_s, u"127.0.9.3"_s});
        m_form->ListBox9->selectAll();
        m_form->ListBox9->setFocus();
        QTest::keyClick(m_form->ListBox9, Qt::Key_Return);
        QCOMPARE(texts(m_form->ListBox2), QStringList{u"Sales:Kim"_s});
        QTest::keyClick(m_form->ListBox9, Qt::Key_Return);
        QVERIFY(cw::Dialogs::take_shown().isEmpty());
        Q_EMIT m_form->ListBox9->itemDoubleClicked(m_form->ListBox9->item(1));
        QCOMPARE(texts(m_form->ListBox2), (QStringList{u"Sales:Kim"_s, u"Sales:Me"_s}));
        Q_EMIT m_form->ListBox9->itemDoubleClicked(m_form->ListBox9->item(1));
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{u"Same name is aleady in the recipients."_s});
    }

    void typed_recipients_and_removal() {
        m_form->Edit3->setText(u"@"_s);
        QTest::keyClick(m_form->Edit3, Qt::Key_Return);
        QCOMPARE(m_form->ListBox2->count(), 0);
        for (const QString& t : {u"a"_s, u"b"_s, u"c"_s}) {
            m_form->Edit3->setText(t);
            m_form->BitBtn10->click();
        }
        QVERIFY(m_form->Edit3->text().isEmpty());
        m_form->ListBox2->item(0)->setSelected(true);
        m_form->ListBox2->item(2)->setSelected(true);
        QTest::keyClick(m_form->ListBox2, Qt::Key_Delete);
        QCOMPARE(texts(m_form->ListBox2), QStringList{u"b"_s});
        QCOMPARE(m_form->StaticText2->text(), u"1"_s);
    }

    void save_group_lower_cases_and_keeps_one_entry() {
        m_form->ListBox2->addItems({u"Sales:Kim"_s, u"김철수"_s});
        cw::Dialogs::queue_answers({u"Team"_s, u"TEAM"_s});
        m_form->BitBtn21->click();
        m_form->BitBtn21->click();
        QCOMPARE(cw::read_lines(m_dir.filePath(u"group/team.txt"_s)).value_or(QStringList{}),
                 (QStringList{u"Sales:Kim"_s, u"김철수"_s}));
        QCOMPARE(cw::read_lines(m_dir.filePath(u"group/grouplist.txt"_s)).value_or(QStringList{}),
                 QStringList{u"team"_s});
        cw::Dialogs::queue_answers({u"../escape"_s});
        m_form->BitBtn21->click();
        QVERIFY(!QFile::exists(m_dir.filePath(u"escape.txt"_s)));
        QCOMPARE(cw::Dialogs::take_shown().size(), 4);
        QFile::remove(m_dir.filePath(u"group/grouplist.txt"_s));
    }

    void resize_rules_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("to_w");
        QTest::addColumn<int>("to_h");
        QTest::addColumn<bool>("panel1_shown");
        QTest::addColumn<int>("panel3_top");
        QTest::newRow("340 snaps to 376") << 340 << 494 << 376 << 494 << true << 227;
        QTest::newRow("300 snaps to 293") << 300 << 494 << 293 << 494 << false << 227;
        QTest::newRow("wide stays, the height shared") << 500 << 600 << 500 << 600 << true << 227 + 47;
        QTest::newRow("short becomes compact") << 400 << 420 << 400 << 376 << true << 191;
    }
    void resize_rules() {
        QFETCH(int, w);
        QFETCH(int, h);
        m_form->show();
        m_form->resize(w, h);
        QTEST(m_form->width(), "to_w");
        QTEST(m_form->height(), "to_h");
        QTEST(m_form->StatusBar1->panelWidth(1) > 0, "panel1_shown");
        QTEST(m_form->Panel3->y(), "panel3_top");
        if (m_form->width() >= 375)
            QCOMPARE(m_form->Image13->x(), m_form->width() - 150);
        // Leaving the compact layout.
        m_form->resize(m_form->width(), 450);
        QCOMPARE(m_form->height(), h < 436 ? 506 : 450);
        QCOMPARE(m_form->BitBtn1->y(), 230);
    }

    void design_size_shows_recipients_and_result_whole() {
        m_form->show();
        m_form->resize(376, 494);
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        const QString name = u"영업:박지민"_s;
        m_form->ListBox2->addItem(name);
        // The list follows its panel, not the panel's width before the splitter settled.
        QTRY_COMPARE(m_form->ListBox2->width(), m_form->Panel4->width());
        QVERIFY(m_form->Panel4->width() >= 79);
        const QFontMetrics list_font(m_form->ListBox2->font());
        QVERIFY(m_form->ListBox2->viewport()->width() >= list_font.horizontalAdvance(name));
        const QString result = u"[MSG] 영업:박지민, 개발:Lee,"_s;
        m_form->Memo3->setPlainText(result);
        const QFontMetrics result_font(m_form->Memo3->font());
        QVERIFY(m_form->Memo3->viewport()->width() >= result_font.horizontalAdvance(result));
    }

    void splitter_minimums() {
        m_form->show();
        m_form->UpperSplit->setSizes({40, 300});
        Q_EMIT m_form->UpperSplit->splitterMoved(40, 1);
        QCOMPARE(m_form->UpperSplit->sizes().first(), 81);
    }

    void close_box_only_minimises() {
        QSignalSpy exit(m_form.get(), &TForm1::exitRequested);
        bool left = false;
        m_form->leave_network = [&] { left = true; };
        m_form->show();
        m_form->close();
        QVERIFY(!m_form->isVisible() || m_form->isMinimized());
        QCOMPARE(exit.size(), 0);
        m_form->close_request(2);
        QVERIFY(m_form->isVisible());
        m_form->close1->trigger();
        QCOMPARE(exit.size(), 1);
        QVERIFY(left);
    }

    void tick_clock_midnight_and_noon() {
        cw::MockClock clock(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 0)));
        cw::Clock::install(&clock);
        int midnights = 0;
        QStringList alarms;
        m_form->midnight_refresh = [&] { ++midnights; };
        m_form->alarm_check = [&](const QString& ap, int h, int m, int s) {
            alarms << u"%1 %2:%3:%4"_s.arg(ap).arg(h).arg(m).arg(s);
        };
        m_form->state().first_tick = false;
        m_form->Timer1Timer();
        QCOMPARE(m_form->StatusBar1->panelText(2), u"12/13(Sun) AM12:00:00"_s);
        QCOMPARE(midnights, 1);
        clock.set(QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0)));
        m_form->Timer1Timer();
        QCOMPARE(m_form->StatusBar1->panelText(2), u"12/13(Sun) PM12:00:00"_s);
        QCOMPARE(midnights, 1);
        QCOMPARE(alarms, (QStringList{u"AM 12:0:0"_s, u"PM 12:0:0"_s}));
        // A tick that misses second 0 of the next midnight still greets the new day, once.
        clock.set(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 57)));
        m_form->Timer1Timer();
        clock.set(QDateTime(QDate(2026, 12, 14), QTime(0, 0, 2)));
        m_form->Timer1Timer();
        clock.set(QDateTime(QDate(2026, 12, 14), QTime(0, 0, 3)));
        m_form->Timer1Timer();
        QCOMPARE(midnights, 2);
        cw::Clock::install(nullptr);
    }

    void tick_blinks_while_a_message_waits() {
        cw::MockClock clock(QDateTime(QDate(2026, 12, 13), QTime(9, 0, 1)));
        cw::Clock::install(&clock);
        m_form->state().first_tick = false;
        m_form->state().new_msg_pending = true;
        m_form->Timer1Timer();
        QCOMPARE(m_form->CoolTrayIcon1->property("alternate").toBool(), true);
        QVERIFY(!m_form->Form13->Image2->isHidden());
        clock.advance_seconds(1);
        m_form->Timer1Timer();
        QCOMPARE(m_form->CoolTrayIcon1->property("alternate").toBool(), false);
        m_form->state().new_msg_pending = false;
        m_form->state().popup_blocked = true;
        clock.advance_seconds(1);
        m_form->Timer1Timer();
        QCOMPARE(m_form->CoolTrayIcon1->property("alternate").toBool(), true);
        QVERIFY(m_form->Form13->Image2->isHidden());
        cw::Clock::install(nullptr);
    }

    void first_tick_without_network_stops_the_clock() {
        bool searched = false;
        m_form->search_network = [&] { searched = true; };
        m_form->no_wmtest = 1;
        m_form->startup = 3;
        m_form->Timer1->start();
        m_form->Timer1Timer();
        QVERIFY(!searched);
        QVERIFY(!m_form->Timer1->isActive());
        QCOMPARE(
            cw::Dialogs::take_shown(),
            QStringList{u"Network is not available!\rConnect LAN and obtain IP, then click Refresh users button"_s});
        QVERIFY(!m_form->state().first_tick);
    }

    void first_tick_with_network_searches_and_reports_hotkey() {
        bool searched = false;
        m_form->search_network = [&] { searched = true; };
        m_form->local_address = u"127.0.9.2"_s;
        m_form->hotkey = 2;
        m_form->startup = 3;
        m_form->Timer1Timer();
        QVERIFY(searched);
        // Offscreen there is no desktop to grab keys from: the fixed message, and the program runs on.
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{u"Unable to assign F9 as hotkey."_s});
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
