// The alarm window driven through its named controls: entries, the two files, the check on the
// main window's tick with the notice popup and its sound, and "Set Time" against our own Daytime
// server on 127.0.120.1 with a fake clock setter (the machine's clock is never touched).
#include "build_paths.h"
#include "clock.h"
#include "file_helpers.h"
#include "gui/alarm_window.h"
#include "gui/gui_helpers.h"
#include "gui/main_window.h"
#include "gui/notice_window.h"
#include "net/daytime_fixture.h"
#include "platform/dialogs.h"
#include "platform/sound.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QComboBox>
#include <QDBusConnection>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace Qt::StringLiterals;
using cw::TForm1;
using cw::TForm2;
using cwtest::DaytimeServer;
using cwtest::FakeSetter;
using cwtest::texts;

namespace {
const QString kServer = u"127.0.120.1"_s;

void select_only(QListWidget* list, const QList<int>& rows) {
    list->clearSelection();
    for (int r : rows)
        list->item(r)->setSelected(true);
}

} // namespace

using cwtest::control;

class TestAlarmWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeSetter m_setter;
    cw::MockClock m_clock{QDateTime(QDate(2024, 3, 15), QTime(15, 4, 5))};

    QString path(const QString& name) const { return m_dir->filePath(name); }
    // No timedated here (a bus that is not connected): the program sets the clock itself.
    std::unique_ptr<TForm2> make() {
        auto w = std::make_unique<TForm2>(m_dir->path(), &m_setter);
        w->use_time_bus(QDBusConnection(u"cw-no-bus"_s));
        return w;
    }

private Q_SLOTS:
    void initTestCase() {
        cw::language().read_default_language();
        cw::Dialogs::set_unattended(true);
        cw::Clock::install(&m_clock);
    }
    void cleanupTestCase() { cw::Clock::install(nullptr); }
    void init() {
        cw::language().read_default_language(); // a failed Korean case must not leave Korean behind
        m_dir = std::make_unique<QTemporaryDir>();
        m_setter = FakeSetter{};
        m_clock.set(QDateTime(QDate(2024, 3, 15), QTime(15, 4, 5)));
        cw::Dialogs::take_shown();
        cw::Sound::take_log();
    }

    void creation_without_files_writes_the_defaults() {
        auto w = make();
        const QString wav = m_dir->path() + u"/sound/napal.wav"_s;
        QCOMPARE(cwtest::bytes_of(path(u"alarm_config.txt"_s)), cw::to_cp949(wav) + "\r\n0\r\n");
        QCOMPARE(w->ALARM_WAV_FILE, wav);
        QCOMPARE(w->Edit2->text(), wav);
        QCOMPARE(w->alarm_loop, 0);
        QVERIFY(w->RadioItems[0]->isChecked());
        QCOMPARE(w->ListBox1->count(), 0);
        QCOMPARE(w->ComboBox2->count(), 4); // the three fixed servers and the user's own
        QCOMPARE(w->ComboBox2->itemText(3), u"Own time server"_s);
        QCOMPARE(w->ComboBox2->currentIndex(), 0);
        QVERIFY(!w->EditOwnServer->isEnabled());
        QVERIFY(!QFile::exists(path(u"time_server.txt"_s)));
        QCOMPARE(w->windowTitle(), u"Alarm Setup"_s);
        QCOMPARE(w->PageControl1->tabText(2), u"Internet && Computer Time Sync"_s);
        QVERIFY(!QFile::exists(path(u"alarm.txt"_s)));
    }

    void creation_reads_both_files() {
        QVERIFY(cw::write_lines(path(u"alarm.txt"_s), {u"PM0330 회의"_s, u"AM0700 기상"_s, u"오후0100 점심"_s}));
        cwtest::put(path(u"alarm_config.txt"_s), cw::to_cp949(u"/snd/벨.wav\r\n1\r\n"_s));
        auto w = make();
        // Sorted: every AM entry before every PM entry.
        QCOMPARE(texts(w->ListBox1), QStringList({u"AM0700 기상"_s, u"PM0330 회의"_s, u"오후0100 점심"_s}));
        QCOMPARE(w->ALARM_WAV_FILE, u"/snd/벨.wav"_s);
        QCOMPARE(w->Edit2->text(), u"/snd/벨.wav"_s);
        QCOMPARE(w->alarm_loop, 1);
        QVERIFY(w->RadioItems[1]->isChecked());
    }

    // Every page tab shows its whole caption, in English and in Korean, and none scrolls out of
    // sight: the window grows to hold them.
    void page_tabs_fit_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("English") << u"default"_s;
        QTest::newRow("Korean") << u"korean"_s;
    }
    void page_tabs_fit() {
        QFETCH(QString, lang);
        cw::load_language(cw::language(), lang, {QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang"_s},
                          {u"English"_s, u"en_US"_s});
        auto w = make();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QTabBar* bar = w->PageControl1->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            const QString caption = bar->tabText(i).replace(u"&&"_s, u"&"_s);
            const QRect r = bar->tabRect(i);
            QVERIFY2(bar->rect().contains(r), qPrintable(caption));
            QVERIFY2(r.width() > bar->fontMetrics().horizontalAdvance(caption), qPrintable(caption));
        }
        cw::language().read_default_language();
    }

    // Typing into the fields (letters are dropped), leaving them, then "+" or Enter in the memo field.
    void add_entry_data() {
        QTest::addColumn<int>("half");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("entry");
        QTest::newRow("example: 00 AM 15") << 0 << u"00"_s << u"15"_s << QString() << false << u"AM1215 "_s;
        QTest::newRow("one digit each, Hangul memo, Enter")
            << 1 << u"3"_s << u"5"_s << u"회의"_s << true << u"PM0305 회의"_s;
        QTest::newRow("letters dropped") << 1 << u"1a1"_s << u"x3:0"_s << u"Call"_s << false << u"PM1130 Call"_s;
        QTest::newRow("hour 13 becomes 12") << 1 << u"13"_s << u"00"_s << u"Lunch"_s << false << u"PM1200 Lunch"_s;
        QTest::newRow("minute 75 becomes 00") << 0 << u"09"_s << u"75"_s << u"x"_s << true << u"AM0900 x"_s;
        QTest::newRow("empty fields") << 0 << QString() << QString() << QString() << false << u"AM1200 "_s;
    }
    void add_entry() {
        QFETCH(int, half);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, memo);
        QFETCH(bool, enter);
        QFETCH(QString, entry);
        auto w = make();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->ComboBox1->setCurrentIndex(half);
        for (auto [field, typed] : {std::pair{w->MaskEdit1, hour}, std::pair{w->MaskEdit2, minute}}) {
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
            // Entering the field selects it all, so typing replaces the "00".
            QTRY_COMPARE(field->selectedText(), field->text());
            if (typed.isEmpty())
                QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, typed);
        }
        w->Edit1->setFocus();
        QTRY_VERIFY(w->Edit1->hasFocus());
        w->Edit1->insert(memo); // Hangul comes through the input method, not as key clicks
        if (enter)
            QTest::keyClick(w->Edit1, Qt::Key_Return);
        else
            QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
        QCOMPARE(texts(w->ListBox1), QStringList{entry});
        QCOMPARE(w->Edit1->text(), QString());
        QVERIFY(w->isVisible()); // Enter added; it did not close the window
    }

    void leaving_a_field_fixes_it() {
        auto w = make();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->MaskEdit1->setFocus();
        QTRY_COMPARE(w->MaskEdit1->selectedText(), u"00"_s);
        QTest::keyClicks(w->MaskEdit1, u"7"_s);
        w->MaskEdit2->setFocus();
        QTRY_COMPARE(w->MaskEdit1->text(), u"07"_s);
        QTRY_COMPARE(w->MaskEdit2->selectedText(), u"00"_s);
        QTest::keyClicks(w->MaskEdit2, u"60"_s);
        w->Edit1->setFocus();
        QTRY_COMPARE(w->MaskEdit2->text(), u"00"_s);
    }

    void select_fill_readd_and_delete() {
        QVERIFY(cw::write_lines(path(u"alarm.txt"_s), {u"AM0700 기상"_s, u"PM0330 Meeting"_s, u"오후0100 점심"_s}));
        auto w = make();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const auto click_row = [&](int row) {
            const QRect r = w->ListBox1->visualItemRect(w->ListBox1->item(row));
            QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {}, r.center());
        };
        click_row(1);
        QCOMPARE(w->ComboBox1->currentIndex(), 1);
        QCOMPARE(w->MaskEdit1->text(), u"03"_s);
        QCOMPARE(w->MaskEdit2->text(), u"30"_s);
        QCOMPARE(w->Edit1->text(), u" Meeting"_s);
        // Unchanged "+": a second copy with one more blank before its memo.
        QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
        QCOMPARE(texts(w->ListBox1).mid(1, 2), QStringList({u"PM0330  Meeting"_s, u"PM0330 Meeting"_s}));
        // A Korean marker leaves the half-day choice alone.
        w->ComboBox1->setCurrentIndex(0);
        click_row(3);
        QCOMPARE(w->ComboBox1->currentIndex(), 0);
        QCOMPARE(w->MaskEdit1->text(), u"01"_s);
        QCOMPARE(w->Edit1->text(), u" 점심"_s);
        // Nothing selected: a click fills nothing.
        w->Edit1->clear();
        w->ListBox1->clearSelection();
        w->fill_from_list();
        QCOMPARE(w->Edit1->text(), QString());

        select_only(w->ListBox1, {0, 2, 3});
        QTest::mouseClick(w->BitBtn4, Qt::LeftButton);
        QCOMPARE(texts(w->ListBox1), QStringList{u"PM0330  Meeting"_s});
    }

    // OK writes both files in their encodings; Cancel and reopening drop what was not saved.
    void ok_cancel_and_reopen() {
        const QString alarm = path(u"alarm.txt"_s);
        cwtest::put(alarm, QByteArray("\xEF\xBB\xBF") + u"AM0700 기상\r\n"_s.toUtf8());
        auto w = make();
        // Opening reloads the list and the settings, so the edits come once the window is up.
        QTimer::singleShot(0, w.get(), [&] {
            w->Edit1->setText(u"회의"_s);
            w->ComboBox1->setCurrentIndex(1);
            w->MaskEdit1->setText(u"03"_s);
            w->MaskEdit2->setText(u"30"_s);
            w->add_entry();
            w->set_sound_option(2);
            w->Edit2->setText(u"/snd/새.wav"_s);
            QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        });
        QCOMPARE(w->exec(), int(QDialog::Accepted));
        QCOMPARE(cwtest::bytes_of(alarm), QByteArray("\xEF\xBB\xBF") + u"AM0700 기상\r\nPM0330 회의\r\n"_s.toUtf8());
        QCOMPARE(cwtest::bytes_of(path(u"alarm_config.txt"_s)), cw::to_cp949(u"/snd/새.wav\r\n2\r\n"_s));
        QCOMPARE(w->ALARM_WAV_FILE, u"/snd/새.wav"_s);
        QCOMPARE(w->alarm_loop, 2);

        // Unsaved entry, changed sound settings, Cancel: the list is reloaded, the settings not applied.
        QTimer::singleShot(0, w.get(), [&] {
            w->ListBox1->addItem(u"PM0900 unsaved"_s);
            w->set_sound_option(0);
            QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
        });
        QCOMPARE(w->exec(), int(QDialog::Rejected));
        QCOMPARE(texts(w->ListBox1), QStringList({u"AM0700 기상"_s, u"PM0330 회의"_s}));
        QCOMPARE(w->alarm_loop, 2);

        // Opening again: the half-day choice back on AM, the list and the settings from the files.
        w->ListBox1->addItem(u"PM0900 unsaved"_s);
        w->ComboBox1->setCurrentIndex(1);
        cwtest::put(path(u"alarm_config.txt"_s), "/other.wav\r\n1\r\n");
        w->show();
        QCOMPARE(texts(w->ListBox1), QStringList({u"AM0700 기상"_s, u"PM0330 회의"_s}));
        QCOMPARE(w->ComboBox1->currentIndex(), 0);
        QCOMPARE(w->Edit2->text(), u"/other.wav"_s);
        QVERIFY(w->RadioItems[1]->isChecked());
        QCOMPARE(w->alarm_loop, 1);
    }

    void cancel_without_alarm_file_keeps_the_list() {
        auto w = make();
        w->add_entry();
        w->cancel_and_close();
        QCOMPARE(texts(w->ListBox1), QStringList{u"AM1200 "_s});
        QVERIFY(!QFile::exists(path(u"alarm.txt"_s)));
        // A list first saved where there was no file is CP949.
        w->Edit1->setText(u"한"_s);
        w->add_entry();
        w->save_and_close();
        QCOMPARE(cwtest::bytes_of(path(u"alarm.txt"_s)), cw::to_cp949(u"AM1200 \r\nAM1200 한\r\n"_s));
    }

    void sound_page_buttons() {
        auto w = make();
        const QString chosen = path(u"고른 소리.wav"_s);
        cwtest::put(chosen, cwtest::bytes_of(QStringLiteral(CW_SOURCE_DATA_DIR "/ring.wav")));
        w->choose_wav = [&] { return chosen; };
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        QCOMPARE(w->Edit2->text(), chosen);
        QCOMPARE(w->Edit2->toolTip(), chosen);
        w->choose_wav = [] { return QString(); }; // cancelled
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        QCOMPARE(w->Edit2->text(), chosen);
        QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
        QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
        QCOMPARE(cw::Sound::take_log(), QStringList({chosen, u"stop"_s}));
    }

    // The alarm on the main window's tick: sound by the option, the notice, its OK and close box.
    void tick_rings_by_sound_option_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QByteArray>("own_file"); // the chosen file, missing when empty
        QTest::addColumn<QString>("sound");       // what is handed to the sound device, "" for nothing
        const QByteArray wave = cwtest::bytes_of(QStringLiteral(CW_SOURCE_DATA_DIR "/sound/napal.wav"));
        QVERIFY(!wave.isEmpty());
        QTest::newRow("once") << 0 << wave << u"own.wav"_s;
        QTest::newRow("loop") << 1 << wave << u"loop own.wav"_s; // "loop " and the path
        QTest::newRow("mute") << 2 << wave << QString();
        QTest::newRow("missing file: shipped ring") << 0 << QByteArray() << u"/ring.wav"_s;
        QTest::newRow("damaged file: shipped ring") << 1 << wave.left(3000) << u"loop /ring.wav"_s;
    }
    void tick_rings_by_sound_option() {
        QFETCH(int, option);
        QFETCH(QByteArray, own_file);
        QFETCH(QString, sound);
        cwtest::put(path(u"alarm_config.txt"_s),
                    cw::to_cp949(path(u"own.wav\r\n"_s)) + QByteArray::number(option) + "\r\n");
        if (!own_file.isEmpty())
            cwtest::put(path(u"own.wav"_s), own_file);
        TForm1 form;
        form.data_dir = m_dir->path();
        auto* w = new TForm2(m_dir->path(), &m_setter, &form);
        cw::plug_alarm_window(form, *w);
        form.state().first_tick = false;
        // An entry added and never saved is live at once.
        w->ComboBox1->setCurrentIndex(1);
        w->MaskEdit1->setText(u"03"_s);
        w->MaskEdit2->setText(u"04"_s);
        w->Edit1->setText(u"회의"_s);
        w->add_entry();
        QVERIFY(!QFile::exists(path(u"alarm.txt"_s)));
        bool open_while_shown = false;
        w->show_message = [&](const QString& text) {
            open_while_shown = cw::Dialogs::dialog_open();
            form.show_message(text);
        };

        m_clock.set(QDateTime(QDate(2024, 3, 15), QTime(15, 4, 5))); // second 05: the mended check still rings
        form.Timer1Timer();
        QVERIFY(form.Form12);
        QCOMPARE(form.Form12->Label2->text(), u"[Alarm 03:04]  회의"_s);
        QVERIFY(form.Form12->isVisible());
        QVERIFY(open_while_shown);
        QVERIFY(!cw::Dialogs::dialog_open());
        const QStringList log = cw::Sound::take_log();
        if (sound.isEmpty()) {
            QCOMPARE(log, QStringList{});
        } else {
            QCOMPARE(log.size(), 1);
            const bool loop = sound.startsWith(u"loop ");
            QVERIFY2(log[0].startsWith(u"loop ") == loop && log[0].endsWith(loop ? sound.mid(5) : sound),
                     qPrintable(log[0]));
        }
        // The next second rings nothing more.
        m_clock.advance_seconds(1);
        form.Timer1Timer();
        QCOMPARE(cw::Sound::take_log(), QStringList{});

        // OK on the notice stops the sound; the next tick frees the popup.
        QTest::mouseClick(form.Form12->BitBtn1, Qt::LeftButton);
        QCOMPARE(cw::Sound::take_log(), QStringList{u"stop"_s});
        QVERIFY(form.form12_close);
        form.Timer1Timer();
        QTRY_VERIFY(!form.Form12);
    }

    // Only complete waves reach the player: it never finishes a damaged one and then blocks.
    void playable_wave_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("playable");
        const QByteArray ring = cwtest::bytes_of(QStringLiteral(CW_SOURCE_DATA_DIR "/ring.wav"));
        QTest::newRow("shipped ring.wav") << ring << true;
        QTest::newRow("truncated data") << ring.left(ring.size() - 1) << false;
        QTest::newRow("RIFF only") << QByteArray("RIFF") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not a wave") << QByteArray("ID3\x03\x00 some mp3 bytes........") << false;
        QTest::newRow("chunk before data") << ring.left(36) + "LIST" +
                                                  QByteArray("\x04\x00\x00\x00"
                                                             "abcd",
                                                             8) +
                                                  ring.mid(36)
                                           << true;
        // Padded as the format says, but the player skips no pad byte and never finds the data.
        QTest::newRow("odd chunk before data") << ring.left(36) + "LIST" +
                                                      QByteArray("\x03\x00\x00\x00"
                                                                 "abc\x00",
                                                                 8) +
                                                      ring.mid(36)
                                               << false;
        QByteArray adpcm = ring;
        adpcm[20] = 2; // MS ADPCM: not taken
        QTest::newRow("compressed") << adpcm << false;
        QByteArray no_fmt = ring;
        no_fmt.replace(12, 4, "junk");
        QTest::newRow("data without format") << no_fmt << false;
    }
    void playable_wave() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, playable);
        QCOMPARE(cw::Sound::playable_wave(bytes, bytes.size()), playable);
        const QString file = path(u"t.wav"_s);
        cwtest::put(file, bytes);
        QCOMPARE(cw::Sound::play(file), playable);
        cw::Sound::stop();
        cw::Sound::take_log();
    }

    void notice_close_box_stops_the_sound() {
        TForm1 form;
        form.show_message(u"[Alarm 07:00]  x"_s);
        QVERIFY(form.Form12->isVisible());
        cw::Sound::take_log();
        form.Form12->close();
        QCOMPARE(cw::Sound::take_log(), QStringList{u"stop"_s});
        QVERIFY(form.form12_close);
    }

    void alarm_button_opens_the_window_modally() {
        TForm1 form;
        auto* w = new TForm2(m_dir->path(), &m_setter, &form);
        control<QToolButton>(&form, "BitBtn14")->setEnabled(false); // as it stands before the alarm window exists
        cw::plug_alarm_window(form, *w);
        QVERIFY(control<QToolButton>(&form, "BitBtn14")->isEnabled());
        bool modal = false, open = false;
        QTimer::singleShot(0, w, [&] {
            modal = w->isVisible() && w->isModal();
            open = cw::Dialogs::dialog_open();
            w->cancel_and_close();
        });
        control<QToolButton>(&form, "BitBtn14")->click();
        QVERIFY(modal);
        QVERIFY(open);
        QVERIFY(!cw::Dialogs::dialog_open());
    }

    // "Set Time" against our own server: the window is not blocked, the message is the outcome.
    void set_time_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QString>("message"); // start of the message box text
        QTest::addColumn<QDateTime>("set");
        const QDateTime t(QDate(2024, 3, 15), QTime(12, 34, 56), QTimeZone::utc());
        QTest::newRow("first entry, success")
            << 0 << QByteArray("\n60384 24-03-15 12:34:56 50 0 0 123.4 UTC(NIST) *\r\n") << QString()
            << u"Time Setting Success\r\rComputer Time : 2024-03-15 PM 03:04:05"_s << t;
        QTest::newRow("third entry, year 99")
            << 2 << QByteArray("1 99-12-31 23:59:59\r\n") << QString() << u"Time Setting Success"_s
            << QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
        QTest::newRow("refused by the system")
            << 1 << QByteArray("60384 24-03-15 12:34:56 50 0 0 123.4 UTC(NIST) *\r\n") << u"Operation not permitted"_s
            << u"The computer time was not set: Operation not permitted"_s << QDateTime();
        QTest::newRow("not the Daytime format") << 0 << QByteArray("12:34:56\r\n") << QString()
                                                << u"Fail to connect to Internet Time Server."_s << QDateTime();
    }
    void set_time() {
        QFETCH(int, entry);
        QFETCH(QByteArray, answer);
        QFETCH(QString, refuse);
        QFETCH(QString, message);
        QFETCH(QDateTime, set);
        DaytimeServer server;
        server.answer = answer;
        QVERIFY(server.listen(kServer));
        m_setter.refuse = refuse;
        auto w = make();
        // Entry 0 would be contacted by name and 1, 2 by address; here all three are our server.
        w->time_hosts = {kServer, kServer, kServer};
        w->daytime_port = server.port();
        w->ComboBox2->setCurrentIndex(entry);
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QVERIFY(!w->Button1->isEnabled()); // the request runs on; the click has returned
        QTRY_VERIFY(w->Button1->isEnabled());
        const QStringList shown = cw::Dialogs::take_shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(message), qPrintable(shown[0]));
        QCOMPARE(m_setter.set, set.isValid() ? QList<QDateTime>{set} : QList<QDateTime>{});
        QCOMPARE(server.connections, 1);
    }

    // The own entry: read from time_server.txt, editable only while chosen, kept when edited.
    void own_time_server() {
        DaytimeServer server;
        server.answer = "60384 24-03-15 12:34:56 50 0 0 123.4 UTC(NIST) *\r\n";
        QVERIFY(server.listen(kServer));
        cwtest::put(path(u"time_server.txt"_s), kServer.toUtf8() + "\n");
        auto w = make();
        w->daytime_port = server.port();
        QCOMPARE(w->EditOwnServer->text(), kServer);
        w->ComboBox2->setCurrentIndex(TForm2::kOwnServerEntry);
        QVERIFY(w->EditOwnServer->isEnabled());
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QTRY_VERIFY(w->Button1->isEnabled());
        QCOMPARE(server.connections, 1);
        QCOMPARE(m_setter.set.size(), 1);
        QVERIFY(cw::Dialogs::take_shown().value(0).startsWith(u"Time Setting Success"_s));

        w->EditOwnServer->setText(u" time.example.lan "_s);
        Q_EMIT w->EditOwnServer->editingFinished();
        QCOMPARE(cwtest::bytes_of(path(u"time_server.txt"_s)), QByteArray("time.example.lan\n"));
        QCOMPARE(make()->EditOwnServer->text(), u"time.example.lan"_s);
        w->ComboBox2->setCurrentIndex(1);
        QVERIFY(!w->EditOwnServer->isEnabled());
    }

    // No server: the failure message, and the button is back for another try, also when the
    // connection fails inside the connect call itself (no route).
    void set_time_without_server_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("nobody listens") << kServer;
        QTest::newRow("no route, failing at once") << u"127.255.255.255"_s;
    }
    void set_time_without_server() {
        QFETCH(QString, host);
        auto w = make();
        QTcpServer closed; // a port nobody listens on
        QVERIFY(closed.listen(QHostAddress(kServer), 0));
        const quint16 port = closed.serverPort();
        closed.close();
        w->time_hosts = {host, host, host};
        w->daytime_port = port;
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QTest::mouseClick(w->Button1, Qt::LeftButton);
            QStringList shown;
            QTRY_VERIFY(!(shown += cw::Dialogs::take_shown()).isEmpty());
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].startsWith(u"Fail to connect to Internet Time Server."_s), qPrintable(shown[0]));
            // Answered means done: the button is back at once.
            QVERIFY(w->Button1->isEnabled());
        }
        QVERIFY(m_setter.set.isEmpty());
    }

    // Two alarms of one minute: the notice lists both, the first is not replaced by the second.
    void two_alarms_in_one_minute() {
        QVERIFY(cw::write_lines(path(u"alarm.txt"_s), {u"PM0304 회의"_s, u"PM0304 Call Kim"_s, u"PM0305 later"_s}));
        TForm1 form;
        form.data_dir = m_dir->path();
        auto* w = new TForm2(m_dir->path(), &m_setter, &form);
        cw::plug_alarm_window(form, *w);
        form.state().first_tick = false;
        for (int second : {0, 1, 2}) {
            m_clock.set(QDateTime(QDate(2024, 3, 15), QTime(15, 4, second)));
            form.Timer1Timer();
        }
        QVERIFY(form.Form12);
        QCOMPARE(form.Form12->Label2->text(), u"[Alarm 03:04]  Call Kim\n[Alarm 03:04]  회의"_s);
        QCOMPARE(cw::Sound::take_log().size(), 1); // one ring for the two
    }

    // A modal window (the alarm set-up, the calendar) does not hold the notice: its OK, Return and
    // Esc close it and stop a looping sound, whether the notice came before the modal window or
    // while it was open.
    void notice_answers_over_a_modal_window_data() {
        QTest::addColumn<bool>("notice_first");
        QTest::addColumn<int>("key"); // 0: a click on OK
        QTest::newRow("notice while the modal window is open, OK") << false << 0;
        QTest::newRow("notice while the modal window is open, Return") << false << int(Qt::Key_Return);
        QTest::newRow("notice before the modal window, OK") << true << 0;
        QTest::newRow("notice before the modal window, Esc") << true << int(Qt::Key_Escape);
    }
    void notice_answers_over_a_modal_window() {
        QFETCH(bool, notice_first);
        QFETCH(int, key);
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QDialog modal(&form);
        if (notice_first)
            form.show_message(u"[Alarm 07:00]  x"_s);
        bool closed = false, active = true;
        QStringList log;
        QTimer::singleShot(0, &modal, [&] {
            if (!notice_first)
                form.show_message(u"[Alarm 07:00]  x"_s);
            QWindow* win = form.Form12 ? form.Form12->windowHandle() : nullptr;
            if (win && QTest::qWaitForWindowExposed(win)) {
                QTest::qWait(50); // the modal state settles through the event loop
                cw::Sound::take_log();
                if (key == 0) {
                    const QPoint at = form.Form12->BitBtn1->mapTo(form.Form12, form.Form12->BitBtn1->rect().center());
                    QTest::mouseClick(win, Qt::LeftButton, {}, at);
                } else {
                    win->requestActivate();
                    active = QTest::qWaitForWindowActive(win);
                    QTest::keyClick(win, Qt::Key(key));
                }
                closed = !form.Form12->isVisible();
                log = cw::Sound::take_log();
            }
            modal.reject();
        });
        modal.exec();
        QVERIFY(active);
        QVERIFY(closed);
        QCOMPARE(log, QStringList{u"stop"_s});
        QVERIFY(form.form12_close);
    }
};

QTEST_MAIN(TestAlarmWindow)
#include "test_alarm_window.moc"
