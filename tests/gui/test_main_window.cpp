#include "clock.h"
#include "gui/icon_window.h"
#include "gui/main_window.h"
#include "gui/tray_control.h"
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
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include "gui/gui_helpers.h"
#include <QToolButton>

using namespace Qt::StringLiterals;
using cw::TForm1;
using cwtest::received_line;
using cwtest::texts;

// The whole text fits the label, the label lies inside every panel around it, and it is drawn
// over none of its neighbours.
void shows_whole(const QLabel* l, const QWidget* window) {
    const QString what = l->objectName() + u" \""_s + l->text() + u'"';
    QVERIFY2(l->contentsRect().width() >= l->fontMetrics().horizontalAdvance(l->text()),
             qPrintable(what + u" is narrower than its text"_s));
    for (const QObject* o : l->parentWidget()->children()) {
        const auto* other = qobject_cast<const QWidget*>(o);
        if (other && other != l && other->isVisible() && !other->isWindow())
            QVERIFY2(!other->geometry().intersects(l->geometry()),
                     qPrintable(what + u" lies under "_s + other->objectName()));
    }
    for (const QWidget* w = l; w != window; w = w->parentWidget())
        QVERIFY2(w->parentWidget()->rect().contains(w->geometry()),
                 qPrintable(what + u" is cut by "_s + w->parentWidget()->objectName()));
}

using cwtest::control;

class TestMainWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<cw::MessageStore> m_store;
    std::unique_ptr<TForm1> m_form;

    void load(int received, int sent = 0, int unread = 0) {
        QStringList r, s;
        for (int i = 0; i < received; ++i)
            r << received_line(u"Kim"_s, u"message %1"_s.arg(i));
        for (int i = 0; i < sent; ++i)
            s << cw::encode_sent(u"sent %1"_s.arg(i), {u"Lee"_s});
        QVERIFY(cw::write_lines(m_dir.filePath(u"recv.txt"_s), r));
        QVERIFY(cw::write_lines(m_dir.filePath(u"send.txt"_s), s));
        m_store = std::make_unique<cw::MessageStore>(m_dir.path());
        m_store->load();
        for (int i = received - unread; i < received; ++i)
            m_store->set_unread(i, true);
        m_form->attach_store(m_store.get());
        m_form->show_received(m_store->recv_index);
    }

private Q_SLOTS:
    void initTestCase() { cwtest::quiet_gui(); }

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

    void previous_counts_down_new_messages() {
        load(3, 0, 3);
        QVERIFY(!control<cw::ClickLabel>(m_form.get(), "Image7")->isHidden());
        control<QToolButton>(m_form.get(), "BitBtn3")->click();
        QCOMPARE(control<cw::ClickLabel>(m_form.get(), "Label3")->text(), u"1"_s);
        QCOMPARE(control<QLabel>(m_form.get(), "Label11")->text(), u"2"_s);
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo1")->toPlainText().contains(u"message 1"_s));
        control<QToolButton>(m_form.get(), "BitBtn3")->click();
        QCOMPARE(control<cw::ClickLabel>(m_form.get(), "Label3")->text(), u"0"_s);
        QVERIFY(control<cw::ClickLabel>(m_form.get(), "Image7")->isHidden());
        QCOMPARE(control<QLabel>(m_form.get(), "Label11")->text(), u"1"_s);
        control<QToolButton>(m_form.get(), "BitBtn4")->click(); // at zero the counter stays
        QCOMPARE(control<cw::ClickLabel>(m_form.get(), "Label3")->text(), u"0"_s);
        QCOMPARE(control<QLabel>(m_form.get(), "Label11")->text(), u"2"_s);
        control<QToolButton>(m_form.get(), "BitBtn40")->click();
        QCOMPARE(control<QLabel>(m_form.get(), "Label11")->text(), u"3"_s);
        control<QToolButton>(m_form.get(), "BitBtn39")->click();
        QCOMPARE(control<QLabel>(m_form.get(), "Label11")->text(), u"1"_s);
    }

    // A click on the counter reads the message on show; the one never shown waits until it is
    // the last one left.
    void counter_click_reads_the_one_on_show() {
        load(2, 0, 2);
        QCOMPARE(control<cw::ClickLabel>(m_form.get(), "Label3")->text(), u"2"_s);
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Label3")->clicked();
        QCOMPARE(control<cw::ClickLabel>(m_form.get(), "Label3")->text(), u"1"_s);
        QVERIFY(m_store->is_unread(0));
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Label3")->clicked();
        QCOMPARE(m_store->unread_total(), 0);
        QCOMPARE(control<cw::ClickLabel>(m_form.get(), "Label3")->text(), u"0"_s);
    }

    void delete_first_then_only() {
        load(2);
        control<QToolButton>(m_form.get(), "BitBtn39")->click();
        control<QToolButton>(m_form.get(), "BitBtn5")->click();
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo1")->toPlainText().contains(u"message 1"_s));
        QCOMPARE(control<QLabel>(m_form.get(), "Label4")->text(), u"1"_s);
        control<QToolButton>(m_form.get(), "BitBtn5")->click();
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo1")->toPlainText().isEmpty());
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo4")->toPlainText().isEmpty());
        QCOMPARE(control<QLabel>(m_form.get(), "Label4")->text(), u"0"_s);
        QCOMPARE(QFile(m_dir.filePath(u"recv.txt"_s)).size(), 0);
    }

    void delete_all_asks_first() {
        load(2);
        cw::Dialogs::queue_answers({u"no"_s});
        control<QToolButton>(m_form.get(), "BitBtn38")->click();
        QCOMPARE(m_store->List1().size(), 2);
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{u"Do you really want to delete All Messages?"_s});
        cw::Dialogs::queue_answers({u"yes"_s});
        control<QToolButton>(m_form.get(), "BitBtn38")->click();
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
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo4")->toPlainText(), u"Me,Lee,"_s);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo1")->lines(),
                 (QStringList{u"Kim"_s, u"(03/15(Fri)PM02:31)"_s, u"---------------------------"_s, u"[FILE]plan.hwp"_s,
                              u"see file"_s}));
    }

    void pinned_buttons_and_release() {
        load(3);
        control<QToolButton>(m_form.get(), "BitBtn39")->click();
        control<QToolButton>(m_form.get(), "BitBtn7")->click();
        QVERIFY(m_form->state().msg_pinned);
        for (QToolButton* b :
             {control<QToolButton>(m_form.get(), "BitBtn3"), control<QToolButton>(m_form.get(), "BitBtn4"),
              control<QToolButton>(m_form.get(), "BitBtn5"), control<QToolButton>(m_form.get(), "BitBtn38"),
              control<QToolButton>(m_form.get(), "BitBtn39"), control<QToolButton>(m_form.get(), "BitBtn40")})
            QVERIFY(!b->isEnabled());
        control<QToolButton>(m_form.get(), "BitBtn7")->click();
        QVERIFY(control<QToolButton>(m_form.get(), "BitBtn3")->isEnabled());
        QCOMPARE(control<QLabel>(m_form.get(), "Label11")->text(), u"3"_s);
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo1")->toPlainText().contains(u"message 2"_s));
    }

    void sent_browsing_after_a_send() {
        load(0, 3);
        m_form->state().sent_view_fresh = true;
        control<QToolButton>(m_form.get(), "BitBtn18")->click(); // right after a send: nothing deleted, newest shown
        QCOMPARE(m_store->List2().size(), 3);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->lines().first(), u"sent 2"_s);
        m_form->state().sent_view_fresh = true;
        control<QToolButton>(m_form.get(), "BitBtn16")->click();
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->lines().first(), u"sent 2"_s);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo3")->toPlainText(), u"Lee,"_s);
        control<QToolButton>(m_form.get(), "BitBtn16")->click();
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->lines().first(), u"sent 1"_s);
        QCOMPARE(control<QLabel>(m_form.get(), "Label8")->text(), u"2"_s);
        control<QToolButton>(m_form.get(), "BitBtn18")->click();
        QCOMPARE(m_store->List2().size(), 2);
        QCOMPARE(cw::read_lines(m_dir.filePath(u"send.txt"_s))->size(), 2);
    }

    void mute_toggles_sound() {
        m_form->state().WAV_FILE = u"ring.wav"_s;
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Image4")->clicked();
        QCOMPARE(m_form->state().WAV_FILE, u"0"_s);
        QVERIFY(m_form->state().beep_disable);
        QVERIFY(!control<cw::ClickLabel>(m_form.get(), "Label1")->isHidden());
        Q_EMIT control<cw::ClickLabel>(m_form.get(), "Label1")->clicked();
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
        QCOMPARE(control<QListWidget>(m_form.get(), "ListBox9")->palette().color(QPalette::Base),
                 QColor(0xFF, 0xF9, 0xED));
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo1")->palette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo2")->palette().color(QPalette::Text), QColor(Qt::white));
        QCOMPARE(m_form->state().WAV_FILE, u"bell.wav"_s);
        QVERIFY(m_form->state().beep_disable);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo1")->font().pixelSize(), 24);
        QCOMPARE(m_form->size(), QSize(500, 600));
    }

    void group_filter_and_adding() {
        m_form->set_directory({u"Sales:Kim"_s, u"park"_s, u"Sales:Lee"_s, u"Dev:Choi"_s, u"Sales:Me"_s},
                              {u"127.0.9.2"_s, u"127.0.9.3"_s, u"127.0.9.4"_s, u"127.0.9.5"_s, u"127.0.9.6"_s});
        QCOMPARE(control<QComboBox>(m_form.get(), "ComboBox1")->currentText(), u"ALL"_s);
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox9")),
                 (QStringList{u"Dev:Choi"_s, u"park"_s, u"Sales:Kim"_s, u"Sales:Lee"_s, u"Sales:Me"_s}));
        QCOMPARE(control<cw::StatusPanels>(m_form.get(), "StatusBar1")->panelText(0), u"All 5"_s);
        control<QComboBox>(m_form.get(), "ComboBox1")->setCurrentText(u"Sales"_s);
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox9")), (QStringList{u"Kim"_s, u"Lee"_s, u"Me"_s}));
        control<QListWidget>(m_form.get(), "ListBox9")->item(0)->setSelected(true);
        control<QToolButton>(m_form.get(), "BitBtn15")->click();
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList{u"Sales:Kim"_s});
        // Add all skips the own identity and never complains about duplicates.
        control<QToolButton>(m_form.get(), "BitBtn34")->click();
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), (QStringList{u"Sales:Kim"_s, u"Sales:Lee"_s}));
        QVERIFY(cw::Dialogs::take_shown().isEmpty());
        QCOMPARE(control<QLabel>(m_form.get(), "StaticText2")->text(), u"2"_s);
        QCOMPARE(m_form->address_of(u"Sales:Lee"_s), u"127.0.9.4"_s);
    }

    // Counts of five digits: 503 messages, 50 unread, ten thousand users and sent messages.
    void growing_numbers_show_whole() {
        // Laid out with small counts first: the numbers grow under a window already on screen.
        m_form->show();
        m_form->resize(376, 494);
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QStringList users;
        for (int i = 0; i < 10161; ++i)
            users << u"Sales:User%1"_s.arg(i);
        m_form->set_directory(users, QStringList(users.size(), u"127.0.9.2"_s));
        load(503, 10161, 50);
        QTest::qWait(0);
        const struct {
            const char* name;
            QString text;
        } counters[] = {{"Label11", u"503"_s},  {"Label4", u"503"_s},    {"Label3", u"50"_s},
                        {"Label8", u"10161"_s}, {"Label10", u"10161"_s}, {"StaticText1", u"10161"_s}};
        for (const auto& c : counters) {
            const auto* l = control<QLabel>(m_form.get(), c.name);
            QCOMPARE(l->text(), c.text);
            shows_whole(l, m_form.get());
        }
        const auto* status = control<cw::StatusPanels>(m_form.get(), "StatusBar1");
        QCOMPARE(status->panelText(0), u"All 10161"_s);
        QVERIFY(status->panelWidth(0) > status->fontMetrics().horizontalAdvance(status->panelText(0)));
    }

    void enter_and_double_click_in_user_list() {
        m_form->set_directory({u"Sales:Kim"_s, u"Sales:Me"_s}, {u"127.0.9.2"_s, u"127.0.9.3"_s});
        control<QListWidget>(m_form.get(), "ListBox9")->selectAll();
        control<QListWidget>(m_form.get(), "ListBox9")->setFocus();
        QTest::keyClick(control<QListWidget>(m_form.get(), "ListBox9"), Qt::Key_Return);
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList{u"Sales:Kim"_s});
        QTest::keyClick(control<QListWidget>(m_form.get(), "ListBox9"), Qt::Key_Return);
        QVERIFY(cw::Dialogs::take_shown().isEmpty());
        Q_EMIT control<QListWidget>(m_form.get(), "ListBox9")
            ->itemDoubleClicked(control<QListWidget>(m_form.get(), "ListBox9")->item(1));
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), (QStringList{u"Sales:Kim"_s, u"Sales:Me"_s}));
        Q_EMIT control<QListWidget>(m_form.get(), "ListBox9")
            ->itemDoubleClicked(control<QListWidget>(m_form.get(), "ListBox9")->item(1));
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{u"Same name is aleady in the recipients."_s});
    }

    void typed_recipients_and_removal() {
        control<QLineEdit>(m_form.get(), "Edit3")->setText(u"@"_s);
        QTest::keyClick(control<QLineEdit>(m_form.get(), "Edit3"), Qt::Key_Return);
        QCOMPARE(control<QListWidget>(m_form.get(), "ListBox2")->count(), 0);
        for (const QString& t : {u"a"_s, u"b"_s, u"c"_s}) {
            control<QLineEdit>(m_form.get(), "Edit3")->setText(t);
            control<QToolButton>(m_form.get(), "BitBtn10")->click();
        }
        QVERIFY(control<QLineEdit>(m_form.get(), "Edit3")->text().isEmpty());
        control<QListWidget>(m_form.get(), "ListBox2")->item(0)->setSelected(true);
        control<QListWidget>(m_form.get(), "ListBox2")->item(2)->setSelected(true);
        QTest::keyClick(control<QListWidget>(m_form.get(), "ListBox2"), Qt::Key_Delete);
        QCOMPARE(texts(control<QListWidget>(m_form.get(), "ListBox2")), QStringList{u"b"_s});
        QCOMPARE(control<QLabel>(m_form.get(), "StaticText2")->text(), u"1"_s);
    }

    void save_group_lower_cases_and_keeps_one_entry() {
        control<QListWidget>(m_form.get(), "ListBox2")->addItems({u"Sales:Kim"_s, u"김철수"_s});
        cw::Dialogs::queue_answers({u"Team"_s, u"TEAM"_s});
        control<QToolButton>(m_form.get(), "BitBtn21")->click();
        control<QToolButton>(m_form.get(), "BitBtn21")->click();
        QCOMPARE(cw::read_lines(m_dir.filePath(u"group/team.txt"_s)).value_or(QStringList{}),
                 (QStringList{u"Sales:Kim"_s, u"김철수"_s}));
        QCOMPARE(cw::read_lines(m_dir.filePath(u"group/grouplist.txt"_s)).value_or(QStringList{}),
                 QStringList{u"team"_s});
        cw::Dialogs::queue_answers({u"../escape"_s});
        control<QToolButton>(m_form.get(), "BitBtn21")->click();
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
        QTEST(control<cw::StatusPanels>(m_form.get(), "StatusBar1")->panelWidth(1) > 0, "panel1_shown");
        QTEST(control<QFrame>(m_form.get(), "Panel3")->y(), "panel3_top");
        if (m_form->width() >= 375)
            QCOMPARE(control<cw::ClickLabel>(m_form.get(), "Image13")->x(), m_form->width() - 150);
        // Leaving the compact layout.
        m_form->resize(m_form->width(), 450);
        QCOMPARE(m_form->height(), h < 436 ? 506 : 450);
        QCOMPARE(control<QToolButton>(m_form.get(), "BitBtn1")->y(), 230);
    }

    void design_size_shows_recipients_and_result_whole() {
        m_form->show();
        m_form->resize(376, 494);
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        const QString name = u"영업:박지민"_s;
        control<QListWidget>(m_form.get(), "ListBox2")->addItem(name);
        // The list follows its panel, not the panel's width before the splitter settled.
        QTRY_COMPARE(control<QListWidget>(m_form.get(), "ListBox2")->width(),
                     control<QFrame>(m_form.get(), "Panel4")->width());
        QVERIFY(control<QFrame>(m_form.get(), "Panel4")->width() >= 79);
        const QFontMetrics list_font(control<QListWidget>(m_form.get(), "ListBox2")->font());
        QVERIFY(control<QListWidget>(m_form.get(), "ListBox2")->viewport()->width() >=
                list_font.horizontalAdvance(name));
        const QString result = u"[MSG] 영업:박지민, 개발:Lee,"_s;
        control<cw::Memo>(m_form.get(), "Memo3")->setPlainText(result);
        const QFontMetrics result_font(control<cw::Memo>(m_form.get(), "Memo3")->font());
        QVERIFY(control<cw::Memo>(m_form.get(), "Memo3")->viewport()->width() >= result_font.horizontalAdvance(result));
    }

    void splitter_minimums() {
        m_form->show();
        control<QSplitter>(m_form.get(), "UpperSplit")->setSizes({40, 300});
        Q_EMIT control<QSplitter>(m_form.get(), "UpperSplit")->splitterMoved(40, 1);
        QCOMPARE(control<QSplitter>(m_form.get(), "UpperSplit")->sizes().first(), 81);
    }

    void close_box_only_minimises() {
        QSignalSpy exit(m_form.get(), &TForm1::exitRequested);
        QSignalSpy left(m_form.get(), &TForm1::leaveRequested);
        m_form->show();
        m_form->close();
        QVERIFY(!m_form->isVisible() || m_form->isMinimized());
        QCOMPARE(exit.size(), 0);
        m_form->close_request(2);
        QVERIFY(m_form->isVisible());
        control<QAction>(m_form.get(), "close1")->trigger();
        QCOMPARE(exit.size(), 1);
        QCOMPARE(left.size(), 1);
    }

    void tick_clock_midnight_and_noon() {
        cw::MockClock clock(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 0)));
        cw::Clock::install(&clock);
        int midnights = 0;
        QList<QDateTime> ticks;
        connect(m_form.get(), &TForm1::midnightPassed, this, [&] { ++midnights; });
        connect(m_form.get(), &TForm1::ticked, this, [&](const QDateTime& now) { ticks << now; });
        m_form->state().first_tick = false;
        m_form->Timer1Timer();
        QCOMPARE(control<cw::StatusPanels>(m_form.get(), "StatusBar1")->panelText(2), u"12/13(Sun) AM12:00:00"_s);
        QCOMPARE(midnights, 1);
        clock.set(QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0)));
        m_form->Timer1Timer();
        QCOMPARE(control<cw::StatusPanels>(m_form.get(), "StatusBar1")->panelText(2), u"12/13(Sun) PM12:00:00"_s);
        QCOMPARE(midnights, 1);
        QCOMPARE(ticks, (QList<QDateTime>{QDateTime(QDate(2026, 12, 13), QTime(0, 0)),
                                          QDateTime(QDate(2026, 12, 13), QTime(12, 0))}));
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
        QCOMPARE(control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->property("alternate").toBool(), true);
        QVERIFY(!m_form->tray()->icon_window()->Image2->isHidden());
        clock.advance_seconds(1);
        m_form->Timer1Timer();
        QCOMPARE(control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->property("alternate").toBool(), false);
        m_form->state().new_msg_pending = false;
        m_form->state().popup_blocked = true;
        clock.advance_seconds(1);
        m_form->Timer1Timer();
        QCOMPARE(control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->property("alternate").toBool(), true);
        QVERIFY(m_form->tray()->icon_window()->Image2->isHidden());
        cw::Clock::install(nullptr);
    }

    void first_tick_without_network_stops_the_clock() {
        QSignalSpy searched(m_form.get(), &TForm1::searchRequested);
        m_form->no_wmtest = 1;
        m_form->startup = 3;
        control<QTimer>(m_form.get(), "Timer1")->start();
        m_form->Timer1Timer();
        QCOMPARE(searched.size(), 0);
        QVERIFY(!control<QTimer>(m_form.get(), "Timer1")->isActive());
        QCOMPARE(
            cw::Dialogs::take_shown(),
            QStringList{u"Network is not available!\rConnect LAN and obtain IP, then click Refresh users button"_s});
        QVERIFY(!m_form->state().first_tick);
    }

    void first_tick_with_network_searches_and_reports_hotkey() {
        QSignalSpy searched(m_form.get(), &TForm1::searchRequested);
        m_form->local_address = u"127.0.9.2"_s;
        m_form->hotkey = 2;
        m_form->startup = 3;
        m_form->Timer1Timer();
        QCOMPARE(searched.size(), 1);
        // Offscreen there is no desktop to grab keys from: the fixed message, and the program runs on.
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{u"Unable to assign F9 as hotkey."_s});
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
