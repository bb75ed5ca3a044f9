// The set-up window without a network: its pages, the creation from the settings files, the
// save and the buttons that act at once.
#include "build_paths.h"
#include "gui/address_chooser.h"
#include "gui/main_window.h"
#include "gui/setup_network_page.h"
#include "gui/setup_window.h"
#include "platform/autostart.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "settings/password_file.h"
#include "settings/settings_store.h"
#include "text/cp949.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "file_helpers.h"
#include "gui/gui_helpers.h"

using namespace Qt::StringLiterals;

namespace {

// Joins the lines with CRLF, ends the last one with CRLF too, and encodes the result as CP949, so
// a file the test writes or expects has the same bytes as the ones the program writes; {"30", "0"}
// becomes "30\r\n0\r\n".
QByteArray crlf(const QStringList& lines) {
    return cw::to_cp949(lines.join(u"\r\n"_s) + u"\r\n"_s);
}

} // namespace

using cwtest::control;

// Each test function gets, from init, a fresh temporary data folder holding config.txt and
// networks.txt, and a main window pointed at it. The test may rewrite those files and then calls
// make_setup, which reads them into a new store and builds the set-up window over the main window.
class TestSetupWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Rebuilt by each make_setup call, so it holds what the files said at that moment; when it is
    // replaced, the main window's connection to it is dropped with it.
    std::unique_ptr<cw::SettingsStore> m_store;
    std::unique_ptr<cw::TForm1> m_form;
    // A QPointer becomes null when the window is destroyed elsewhere, so the delete in make_setup
    // and cleanup then does nothing instead of deleting twice.
    QPointer<cw::TForm5> m_setup;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    // The windows as start-up leaves them: the settings read from the files already in the data
    // folder, the main window dressed from them and following them.
    cw::TForm5& make_setup() {
        // The old window is removed before the store it was built on is replaced; on the first
        // call the pointer is null and this does nothing.
        delete m_setup;
        // load_settings reads the files present in the data folder now, which is why tests that
        // change config.txt, networks.txt or color.txt write them before calling here.
        m_store = std::make_unique<cw::SettingsStore>(m_dir->path(), cw::load_settings(m_dir->path()));
        // Language files are looked for only in the data folder's lang subfolder, which holds
        // nothing unless a test copies files into it.
        m_store->set_lang_dirs({path(u"lang"_s)});
        // The main window is dressed once from the settings just read, then follows each later
        // commit through settings_changed; a Save in the set-up window reaches the main window
        // only through this connection.
        m_form->apply_settings(m_store->current());
        connect(m_store.get(), &cw::SettingsStore::settings_changed, m_form.get(), &cw::TForm1::apply_settings);
        m_setup = new cw::TForm5(*m_form, *m_store);
        return *m_setup;
    }

    // A control of the set-up window by its name.
    template <class T> T* c(const char* name) const {
        // findChild searches all descendants by object name; qFatal stops the whole run on a
        // missing name instead of letting the test dereference a null pointer.
        T* w = m_setup->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // The group radio buttons are named from R1 upward, so index 0 is R1; in these tests group "A"
    // in networks.txt checks index 0, "F" checks index 5, and saving with index 2 writes "C".
    QRadioButton* group_button(int i) const { return c<QRadioButton>(qPrintable(u"R"_s + QString::number(i + 1))); }
    // Because the file ends with CRLF, the split leaves an empty last element; callers count lines
    // from zero, so value(4) is the fifth line.
    QStringList color_lines() const { return cw::from_cp949(cwtest::bytes_of(path(u"color.txt"_s))).split(u"\r\n"_s); }

private Q_SLOTS:
    void initTestCase() { cwtest::quiet_gui(); }

    // Runs before every test function and before every data row, so no file, dialog record or
    // window carries over from one to the next.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_form = std::make_unique<cw::TForm1>();
        // The data folder and the download folder are set on the main window before any store
        // exists, so make_setup reads this folder's files and the set-up window starts with down/
        // as its folder.
        m_form->data_dir = m_dir->path();
        m_form->set_identity(u"Sales:Me"_s);
        m_form->state().down_dir = path(u"down/"_s);
        // No hot key: the offscreen desktop has none to give.
        cwtest::put(path(u"config.txt"_s),
                    crlf({u"30"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"default"_s}));
        // The identity line matches set_identity above, and "A" selects the first group button.
        cwtest::put(path(u"networks.txt"_s), crlf({u"Sales:Me"_s, u"A"_s}));
        // Takes any dialog texts already recorded, so a later take_shown in the test sees only
        // what that test caused.
        cw::Dialogs::take_shown();
    }

    // Torn down in dependency order: the set-up window first, since it was built on the form and
    // the store, and the temporary folder last, since the files live in it.
    void cleanup() {
        delete m_setup;
        m_form.reset();
        m_store.reset();
        m_dir.reset();
    }

    // Each row types its entries one after another into MaskEdit1 and clicks "+" after each; an
    // accepted prefix gains a trailing dot, so "192.168.1" is listed as "192.168.1.", and typing
    // it a second time adds nothing and shows "Same network exist".
    void network_entry_data() {
        QTest::addColumn<QStringList>("typed"); // one "+" per entry
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("short last group, then the same again")
            << QStringList{u"192.168.1"_s, u"192.168.1"_s} << QStringList{u"192.168.1."_s}
            << QStringList{u"Same network exist"_s};
        QTest::newRow("empty middle group")
            << QStringList{u"192..1"_s} << QStringList{} << QStringList{u"invalid IP"_s};
        QTest::newRow("nothing typed") << QStringList{QString()} << QStringList{} << QStringList{u"invalid IP"_s};
        // Values above 255 are accepted as typed: "999.999.999" is listed as "999.999.999.".
        QTest::newRow("no range on the values")
            << QStringList{u"999.999.999"_s} << QStringList{u"999.999.999."_s} << QStringList{};
        QTest::newRow("two networks in order")
            << QStringList{u"10.1.20"_s, u"172.16.5"_s} << QStringList{u"10.1.20."_s, u"172.16.5."_s} << QStringList{};
    }
    void network_entry() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, list);
        QFETCH(QStringList, messages);
        make_setup();
        // Entries go through the box one at a time, so a duplicate is judged against what earlier
        // clicks already added.
        for (const QString& t : typed) {
            c<QLineEdit>("MaskEdit1")->setText(t);
            c<QPushButton>("BitBtn10")->click();
        }
        QCOMPARE(cwtest::texts(c<QListWidget>("ListBox1")), list);
        QCOMPARE(cw::Dialogs::take_shown(), messages);
    }

    // The own address: chosen among the machine's, kept in bind.txt and never in networks.txt.
    void own_address_choice() {
        cw::TForm5& s = make_setup();
        // Builds an interface that is up and has one IPv4 address; only the one named "lo" counts
        // as loopback, and only eth0 gets a route value other than -1.
        const auto nic = [](const char* name, const char* address, int route) {
            cw::NetInterface i;
            i.name = QString::fromLatin1(name);
            i.up = true;
            i.loopback = i.name == u"lo";
            i.ipv4 = {QString::fromLatin1(address)};
            i.default_route = route;
            return i;
        };
        // The interface list is replaced before the window is shown, since showing fills the
        // address box from whatever this function returns.
        s.address_chooser()->interfaces = [nic] {
            return QList<cw::NetInterface>{nic("lo", "127.0.0.1", -1), nic("docker0", "172.17.0.1", -1),
                                           nic("eth0", "192.168.10.23", 0)};
        };
        QComboBox* box = s.address_chooser()->AddressBox;
        const QByteArray networks = cwtest::bytes_of(path(u"networks.txt"_s));
        // Each choice shows the window, selects the entry whose item data is the address, saves
        // with BitBtn1 and takes the dialog texts.
        const auto choose = [&](const QString& address) {
            s.show();
            QVERIFY(box->isEnabled());
            box->setCurrentIndex(box->findData(address));
            c<QPushButton>("BitBtn1")->click();
            cw::Dialogs::take_shown();
        };
        s.show();
        // The Automatic entry names eth0's address, the only interface with a route value other
        // than -1; the loopback interface is left out, so the three items are Automatic, docker0
        // and eth0.
        QCOMPARE(box->itemText(0), u"Automatic (192.168.10.23)"_s);
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(1), u"172.17.0.1 (docker0)"_s);
        s.hide();

        choose(u"172.17.0.1"_s);
        QVERIFY(s.address_changed);
        // The chosen address is written on its own line ending in CRLF and flagged as a change,
        // while networks.txt keeps its bytes.
        QCOMPARE(cwtest::bytes_of(path(u"bind.txt"_s)), QByteArray("172.17.0.1\r\n"));
        QCOMPARE(cwtest::bytes_of(path(u"networks.txt"_s)), networks);
        s.show();
        QCOMPARE(box->currentData().toString(), u"172.17.0.1"_s);
        s.hide();

        // An empty address picks the entry that leaves bind.txt absent: the first save after a
        // fixed address removes the file and flags a change, and a second identical save flags
        // none.
        choose(QString());
        QVERIFY(s.address_changed);
        QVERIFY(!QFile::exists(path(u"bind.txt"_s)));
        choose(QString());
        QVERIFY(!s.address_changed);

        // A choice made on another network stays on offer, and chosen, until the user changes it.
        cw::Settings elsewhere = m_store->current();
        elsewhere.bind_address = u"10.9.9.9"_s;
        m_store->commit(elsewhere);
        s.show();
        QCOMPARE(box->currentData().toString(), u"10.9.9.9"_s);
        c<QPushButton>("BitBtn1")->click();
        QVERIFY(!s.address_changed);
        QCOMPARE(cwtest::bytes_of(path(u"bind.txt"_s)), QByteArray("10.9.9.9\r\n"));
    }

    void network_list_buttons() {
        make_setup();
        // Four entries with the second and fourth selected, so the minus button is seen to remove
        // every selected entry and not only the current one.
        c<QListWidget>("ListBox1")->addItems({u"10.1.1."_s, u"10.1.2."_s, u"10.1.3."_s, u"10.1.4."_s});
        c<QListWidget>("ListBox1")->item(1)->setSelected(true);
        c<QListWidget>("ListBox1")->item(3)->setSelected(true);
        c<QToolButton>("SpeedButton6")->click();
        QCOMPARE(cwtest::texts(c<QListWidget>("ListBox1")), (QStringList{u"10.1.1."_s, u"10.1.3."_s}));
        // A click on a selected entry puts it into the entry box, and "+" finds it there.
        c<QListWidget>("ListBox1")->clearSelection();
        c<QListWidget>("ListBox1")->item(1)->setSelected(true);
        // The signal is emitted directly; the selected entry is copied into MaskEdit1, and "+"
        // then reports it as already listed.
        Q_EMIT c<QListWidget>("ListBox1")->itemClicked(c<QListWidget>("ListBox1")->item(1));
        c<QPushButton>("BitBtn10")->click();
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{u"Same network exist"_s});
        c<QToolButton>("SpeedButton5")->click();
        // After SpeedButton5 the entry box no longer holds text that network_entry_prefix accepts.
        QCOMPARE(cw::network_entry_prefix(c<QLineEdit>("MaskEdit1")->text()), std::nullopt);
    }

    // The directory holds three identities; leaving either box checks group and name together
    // against them. The match is exact, so "sales" does not meet "Sales:Lee", and the window's own
    // identity is not counted as taken.
    void identity_check_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("leave_group_box"); // else the name box is left
        QTest::addColumn<bool>("taken");
        QTest::newRow("name box left") << u"Sales"_s << u"Lee"_s << false << true;
        QTest::newRow("group box left") << u"Sales"_s << u"Lee"_s << true << true;
        QTest::newRow("hangul") << u"영업"_s << u"김철수"_s << false << true;
        QTest::newRow("a group starting with a blank is none") << u" Sales"_s << u"Lee"_s << false << false;
        QTest::newRow("case counts") << u"sales"_s << u"Lee"_s << false << false;
        QTest::newRow("the own identity is no clash") << u"Sales"_s << u"Me"_s << false << false;
    }
    void identity_check() {
        QFETCH(QString, group);
        QFETCH(QString, name);
        QFETCH(bool, leave_group_box);
        QFETCH(bool, taken);
        // Identities and addresses pair by position, so "Sales:Lee" is at 127.0.0.2.
        m_form->set_directory({u"Sales:Lee"_s, u"영업:김철수"_s, u"Sales:Me"_s},
                              {u"127.0.0.2"_s, u"127.0.0.3"_s, u"127.0.0.1"_s});
        cw::TForm5& s = make_setup();
        s.show();
        c<QLineEdit>("Edit25")->setText(group);
        c<QLineEdit>("Edit22")->setText(name);
        QLineEdit* left = c<QLineEdit>(leave_group_box ? "Edit25" : "Edit22");
        QLineEdit* other = c<QLineEdit>(leave_group_box ? "Edit22" : "Edit25");
        // editingFinished is emitted directly rather than by moving the focus.
        Q_EMIT left->editingFinished();
        QCOMPARE(cw::Dialogs::take_shown(),
                 taken ? QStringList{u"Same name is aleady in the recipients."_s} : QStringList{});
        // A clash empties only the box that was left; the other box keeps its text in every row.
        QCOMPARE(left->text().isEmpty(), taken);
        QVERIFY(!other->text().isEmpty());
    }

    // What the name and group boxes take: a name of 1 to 40 characters, a group of up to 40, neither
    // with ":", "," (they separate groups and recipients), control characters or a leading "-"
    // (a leave datagram starts so). Anything else is refused at Save, saying what is allowed, and
    // the window stays open with nothing written.
    void name_box_rules_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("identity"); // what networks.txt gets; empty: refused
        QTest::newRow("plain") << u"Sales"_s << u"Lee"_s << u"Sales:Lee"_s;
        QTest::newRow("hangul, 40 characters")
            << u"영업"_s << QString(40, QChar(u'김')) << u"영업:"_s + QString(40, QChar(u'김'));
        QTest::newRow("no group") << QString() << u"Lee"_s << u"Lee"_s;
        QTest::newRow("colon in the name") << QString() << u"x:y"_s << QString();
        QTest::newRow("colon in the group") << u"a:b"_s << u"Lee"_s << QString();
        QTest::newRow("comma") << u"Sales"_s << u"Lee, Park"_s << QString();
        QTest::newRow("41 characters") << u"Sales"_s << QString(41, QChar(u'x')) << QString();
        QTest::newRow("300 characters") << u"Sales"_s << QString(300, QChar(u'x')) << QString();
        QTest::newRow("group of 41") << QString(41, QChar(u'g')) << u"Lee"_s << QString();
        QTest::newRow("tab") << u"Sales"_s << u"Lee\tPark"_s << QString();
        QTest::newRow("control character") << u"Sales"_s << u"Lee\x01"_s << QString();
        QTest::newRow("empty name") << u"Sales"_s << QString() << QString();
        QTest::newRow("blanks only") << u"Sales"_s << u"   "_s << QString();
        QTest::newRow("leading dash, no group") << QString() << u"-Lee"_s << QString();
        QTest::newRow("leading dash in the group") << u"-Sales"_s << u"Lee"_s << QString();
    }
    void name_box_rules() {
        QFETCH(QString, group);
        QFETCH(QString, name);
        QFETCH(QString, identity);
        // Taken before the window exists, so a refused Save can be shown to leave networks.txt
        // byte for byte as init wrote it.
        const QByteArray before = cwtest::bytes_of(path(u"networks.txt"_s));
        cw::TForm5& s = make_setup();
        s.show();
        c<QLineEdit>("Edit25")->setText(group);
        c<QLineEdit>("Edit22")->setText(name);
        c<QPushButton>("BitBtn1")->click();
        const QStringList shown = cw::Dialogs::take_shown();
        // An empty expected identity marks a refused row: one dialog naming the allowed length,
        // the window still open, and both the file and the identity in force unchanged.
        if (identity.isEmpty()) {
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].contains(u"1 to 40 characters"_s), qPrintable(shown[0]));
            QVERIFY(s.isVisible());
            QCOMPARE(cwtest::bytes_of(path(u"networks.txt"_s)), before);
            QCOMPARE(m_form->identity(), u"Sales:Me"_s);
        } else {
            QCOMPARE(shown, QStringList{});
            QVERIFY(!s.isVisible());
            // Only the first line, the identity, is compared; with no group it is the bare name,
            // as the "no group" row expects.
            QCOMPARE(cw::from_cp949(cwtest::bytes_of(path(u"networks.txt"_s))).section(u"\r\n"_s, 0, 0), identity);
        }
    }

    // A name the code page cannot hold all of is asked about at Save, showing the characters that
    // would become "?": No goes back with the boxes as typed, Yes saves and uses the "?" form, so
    // the name in force is the one peers see.
    void name_the_code_page_cannot_hold_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("said");     // in the question
        QTest::addColumn<QString>("identity"); // in force and in networks.txt afterwards
        QTest::newRow("umlaut, back") << u"Sales"_s << u"M\u00FCller"_s << u"no"_s << u"\"\u00FC\""_s << u"Sales:Me"_s;
        QTest::newRow("umlaut, go on") << u"Sales"_s << u"M\u00FCller"_s << u"yes"_s << u"\"\u00FC\""_s
                                       << u"Sales:M?ller"_s;
        QTest::newRow("emoji and dash in the group, go on") << u"\uD300\U0001F600\u2014"_s << u"Lee"_s << u"yes"_s
                                                            << u"\"\U0001F600\" \"\u2014\""_s << u"\uD300??:Lee"_s;
    }
    void name_the_code_page_cannot_hold() {
        QFETCH(QString, group);
        QFETCH(QString, name);
        QFETCH(QString, answer);
        QFETCH(QString, said);
        QFETCH(QString, identity);
        const QByteArray before = cwtest::bytes_of(path(u"networks.txt"_s));
        cw::TForm5& s = make_setup();
        s.show();
        c<QLineEdit>("Edit25")->setText(group);
        c<QLineEdit>("Edit22")->setText(name);
        // The queued answer is taken by the question that Save raises, so the click returns
        // without waiting on a real dialog.
        cw::Dialogs::queue_answers({answer});
        c<QPushButton>("BitBtn1")->click();
        const QStringList shown = cw::Dialogs::take_shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(said) && shown[0].contains(u"CP949"_s), qPrintable(shown[0]));
        // Checked in both branches: after no the identity in force is still the one set in init,
        // after yes it is the "?" form.
        QCOMPARE(m_form->identity(), identity);
        if (answer == u"no") {
            QVERIFY(s.isVisible());
            QCOMPARE(c<QLineEdit>("Edit22")->text(), name);
            QCOMPARE(cwtest::bytes_of(path(u"networks.txt"_s)), before);
        } else {
            QVERIFY(!s.isVisible());
            QCOMPARE(cw::from_cp949(cwtest::bytes_of(path(u"networks.txt"_s))).section(u"\r\n"_s, 0, 0), identity);
        }
    }

    // The settings files, read once at start, dress the main window and fill the set-up window.
    void showing_fills_from_the_settings() {
        // These files differ from those init wrote, so each check below shows the value came from
        // the file and not from a default.
        cwtest::put(path(u"config.txt"_s),
                    crlf({u"70"_s, u"2"_s, u"1"_s, u"3"_s, u"1"_s, u"1"_s, u"9"_s, u"default"_s}));
        // "10.1.20." appears twice in the file but only once in the list box afterwards.
        cwtest::put(path(u"networks.txt"_s),
                    crlf({u"영업:김철수"_s, u"F"_s, u"10.1.20."_s, u"10.1.20."_s, u"10.2.0."_s}));
        cwtest::put(path(u"color.txt"_s), crlf({QString(), QString(), QString(), QString(), u"0"_s, u"0"_s, u"5"_s}));
        cw::TForm5& s = make_setup();
        s.show();
        QCOMPARE(m_form->state().Max_msg, 70);
        QCOMPARE(c<QComboBox>("ComboBox1")->currentText(), u"70"_s);
        QVERIFY(c<QRadioButton>("RadioGroup1_2")->isChecked());
        QVERIFY(c<QCheckBox>("CheckBox8")->isChecked());
        QCOMPARE(c<QComboBox>("ComboBox2")->currentText(), u"F10"_s);
        QVERIFY(c<QCheckBox>("CheckBox9")->isChecked());
        QVERIFY(c<QCheckBox>("CheckBox10")->isChecked());
        QVERIFY(control<QAction>(m_form.get(), "EnterSend1")->isChecked());
        QCOMPARE(c<QComboBox>("ComboBox4")->currentText(), u"JAPANESE"_s);
        QCOMPARE(m_form->mycharset, 128);
        QCOMPARE(c<QComboBox>("ComboBox3")->currentText(), u"14"_s);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo1")->font().pixelSize(), 20);
        QVERIFY(c<QCheckBox>("CheckBox6")->isChecked());
        QVERIFY(c<QCheckBox>("CheckBox7")->isChecked());
        QVERIFY(control<cw::ClickLabel>(m_form.get(), "Image4")->isHidden());
        QCOMPARE(m_form->identity(), u"영업:김철수"_s);
        QCOMPARE(c<QLineEdit>("Edit25")->text(), u"영업"_s);
        QCOMPARE(c<QLineEdit>("Edit22")->text(), u"김철수"_s);
        QVERIFY(group_button(5)->isChecked());
        // Group F, index 5, gives 6716 here, and save_writes_the_files expects 6713 for group C,
        // index 2: both fit 6711 plus the group's index.
        QCOMPARE(m_form->state().udp_port, 6716);
        QCOMPARE(cwtest::texts(c<QListWidget>("ListBox1")), (QStringList{u"10.1.20."_s, u"10.2.0."_s}));
        QCOMPARE(c<QComboBox>("ComboBox5")->currentText(), u"default"_s);
        // No downdir.txt exists, so the box shows the download folder set on the main window in
        // init.
        QCOMPARE(c<QLineEdit>("Edit1")->text(), path(u"down/"_s));
    }

    // The first start's questions are asked once, before the windows: the set-up window asks
    // nothing, shows the computer's name and group A, and writes them only when saved.
    void first_start_asks_nothing_here() {
        // Without networks.txt no identity is stored, so the boxes fall back to the computer's
        // name and the first group, and nothing is written until BitBtn1.
        QFile::remove(path(u"networks.txt"_s));
        cw::TForm5& s = make_setup();
        s.show();
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{});
        QVERIFY(group_button(0)->isChecked());
        const QString computer = c<QLineEdit>("Edit22")->text();
        QVERIFY(!computer.isEmpty());
        QVERIFY(!QFile::exists(path(u"networks.txt"_s)));
        c<QPushButton>("BitBtn1")->click();
        // The expected identity is built by make_identity from whatever the group box shows and
        // the computer's name, followed by group "A".
        QCOMPARE(cwtest::bytes_of(path(u"networks.txt"_s)),
                 crlf({cw::make_identity(c<QLineEdit>("Edit25")->text(), computer), u"A"_s}));
        // Saving the name the window offered does not count as a change of name.
        QVERIFY(!s.name_changed);
    }

    // Every page edited, then Save: the four files as the Windows copies lay them out, and the
    // settings in force at once.
    void save_writes_the_files() {
        // The folder must exist before it is typed, or Save would refuse it and keep down/, as
        // save_details shows.
        QDir().mkpath(path(u"mine"_s));
        cw::TForm5& s = make_setup();
        s.show();
        c<QLineEdit>("Edit25")->setText(u"영업"_s);
        c<QLineEdit>("Edit22")->setText(u"김철수"_s);
        group_button(2)->setChecked(true);
        c<QLineEdit>("MaskEdit1")->setText(u"10.1.20"_s);
        c<QPushButton>("BitBtn10")->click();
        c<QPushButton>("Button2")->click();
        c<QComboBox>("ComboBox3")->setCurrentIndex(4);
        c<QCheckBox>("CheckBox6")->setChecked(true);
        c<QComboBox>("ComboBox1")->setCurrentText(u"50"_s);
        c<QRadioButton>("RadioGroup1_1")->setChecked(true);
        c<QComboBox>("ComboBox2")->setCurrentIndex(2);
        c<QCheckBox>("CheckBox9")->setChecked(true);
        c<QCheckBox>("CheckBox10")->setChecked(true);
        c<QComboBox>("ComboBox4")->setCurrentIndex(1);
        c<QLineEdit>("Edit1")->setText(path(u"mine"_s));
        c<QPushButton>("BitBtn1")->click();
        QVERIFY(!s.isVisible());

        // Compared byte for byte, so the order, the count and the CRLF endings of the lines all
        // count, not only their values.
        QCOMPARE(cwtest::bytes_of(path(u"config.txt"_s)),
                 crlf({u"50"_s, u"1"_s, u"1"_s, u"2"_s, u"1"_s, u"1"_s, u"1"_s, u"default"_s}));
        QCOMPARE(cwtest::bytes_of(path(u"color.txt"_s)),
                 crlf({u"15596031"_s, u"14803425"_s, u"16711680"_s, u"0"_s, u"0"_s, u"1"_s, u"4"_s, u"81"_s, u"79"_s,
                       u"368"_s, u"494"_s, u"default"_s}));
        QCOMPARE(cwtest::bytes_of(path(u"networks.txt"_s)), crlf({u"영업:김철수"_s, u"C"_s, u"10.1.20."_s}));
        // downdir.txt holds the typed folder with "/" appended and, unlike the other files, no
        // line ending.
        QCOMPARE(cwtest::bytes_of(path(u"downdir.txt"_s)), cw::to_cp949(path(u"mine/"_s)));
        QCOMPARE(m_store->current().down_dir, path(u"mine/"_s));

        const cw::ProgramState& st = m_form->state();
        QCOMPARE(st.Max_msg, 50);
        QCOMPARE(st.WAV_FILE, u"0"_s);
        QVERIFY(control<cw::ClickLabel>(m_form.get(), "Image4")->isHidden());
        QVERIFY(!st.beep_disable);
        QCOMPARE(st.udp_port, 6713);
        QCOMPARE(st.down_dir, path(u"mine/"_s));
        QVERIFY(st.no_clear_on);
        QVERIFY(control<QAction>(m_form.get(), "EnterSend1")->isChecked());
        // startup and hotkey follow RadioGroup1_1 and index 2 of ComboBox2 as set above; mycharset
        // 129 follows index 1 of ComboBox4, just as 128 followed JAPANESE when it was read from
        // the file.
        QCOMPARE(m_form->startup, 1);
        QCOMPARE(m_form->hotkey, 2);
        QCOMPARE(m_form->mycharset, 129);
        QCOMPARE(control<cw::Memo>(m_form.get(), "Memo1")->font().pixelSize(), 18);
        QCOMPARE(m_form->identity(), u"영업:김철수"_s);
        // Both flags are raised: the identity changed, and the group change moved the port to
        // 6713.
        QVERIFY(s.name_changed);
        QVERIFY(s.udp_port_changed);
    }

    // downdir is relative to the data folder, and wav_line is what the fifth line of color.txt and
    // WAV_FILE must hold afterwards.
    void save_details_data() {
        QTest::addColumn<QString>("typed_folder"); // relative to the data folder; empty: none
        QTest::addColumn<bool>("size_button");
        QTest::addColumn<QString>("wav"); // sound file box, check box clear
        QTest::addColumn<QByteArray>("downdir");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("wav_line");
        // An empty folder box keeps down/ without a message, and an empty sound box leaves
        // "ring.wav".
        QTest::newRow("empty folder box, empty sound box")
            << QString() << false << QString() << QByteArray("down/") << QStringList{} << u"ring.wav"_s;
        QTest::newRow("missing folder, hangul sound")
            << u"없는곳"_s << true << u"소리.wav"_s << QByteArray("down/")
            << QStringList{u"없는곳 Folder does not exist!"_s} << u"소리.wav"_s;
        // Even root cannot make a file there: checked by writing, not by the permission bits.
        QTest::newRow("a folder that cannot be written")
            << u"/proc/1"_s << false << QString() << QByteArray("down/")
            << QStringList{u"/proc/1 Folder cannot be written to!"_s} << u"ring.wav"_s;
    }
    void save_details() {
        QFETCH(QString, typed_folder);
        QFETCH(bool, size_button);
        QFETCH(QString, wav);
        QFETCH(QByteArray, downdir);
        QFETCH(QStringList, messages);
        QFETCH(QString, wav_line);
        cw::TForm5& s = make_setup();
        s.show();
        c<QLineEdit>("Edit1")->setText(typed_folder);
        c<QLineEdit>("Edit24")->setText(wav);
        // The window size is set just before the size button, so the tenth and eleventh lines of
        // color.txt read 500 and 600 after it; without it they hold 368 and 494.
        m_form->resize(500, 600);
        if (size_button)
            c<QPushButton>("BitBtn9")->click();
        c<QPushButton>("BitBtn1")->click();
        QCOMPARE(cw::Dialogs::take_shown(), messages);
        // In every row downdir.txt ends up naming down/: a refused folder leaves the one in force.
        QCOMPARE(cwtest::bytes_of(path(u"downdir.txt"_s)), cw::to_cp949(path(QString::fromLatin1(downdir))));
        const QStringList color = color_lines();
        QCOMPARE(color.value(4), wav_line);
        QCOMPARE(m_form->state().WAV_FILE, wav_line);
        QCOMPARE(color.value(9), size_button ? u"500"_s : u"368"_s);
        QCOMPARE(color.value(10), size_button ? u"600"_s : u"494"_s);
        // None of these saves touches the list, the name or the group, so no change flag is
        // raised.
        QVERIFY(!s.list_size_changed);
        QVERIFY(!s.name_changed);
        QVERIFY(!s.udp_port_changed);
    }

    // The black message panel of "default3": the counter, the "To :" row and its box take the
    // scheme's white text, not the theme's black.
    void dark_scheme_keeps_the_panel_texts_readable() {
        cw::TForm5& s = make_setup();
        s.show();
        // Button3 applies the default3 scheme at once, before any save.
        c<QPushButton>("Button3")->click();
        const QColor panel = control<QWidget>(m_form.get(), "Panel12")->palette().color(QPalette::Window);
        QCOMPARE(panel, QColor(Qt::black));
        // Each label is read through its own foreground role, so the check holds whichever role
        // the label paints its text with.
        for (const char* name : {"Label11", "Label4", "ToLabel"}) {
            auto* l = control<QLabel>(m_form.get(), name);
            QVERIFY2(l->palette().color(l->foregroundRole()) == QColor(Qt::white), name);
        }
        auto* to = control<QPlainTextEdit>(m_form.get(), "Memo4");
        QCOMPARE(to->palette().color(QPalette::Text), QColor(Qt::white));
        QCOMPARE(to->palette().color(QPalette::Base), QColor(Qt::black));
    }

    // Two ways to change colours at once: the default3 scheme button, and BitBtn4 with the colour
    // dialog answered "#102030". The expected background is the changed colour, because the main
    // window keeps it after Cancel while color.txt keeps its bytes.
    void cancel_keeps_colours_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QColor>("memo_background");
        QTest::newRow("scheme default3") << u"Button3"_s << QStringList{} << QColor(Qt::black);
        QTest::newRow("message box colour") << u"BitBtn4"_s << QStringList{u"#102030"_s} << QColor(0x10, 0x20, 0x30);
    }
    void cancel_keeps_colours() {
        QFETCH(QString, button);
        QFETCH(QStringList, answers);
        QFETCH(QColor, memo_background);
        // A full twelve-line color.txt, so the file after Cancel is compared with one that already
        // existed.
        const QByteArray saved = crlf({u"16777215"_s, u"16775148"_s, u"16711680"_s, u"0"_s, u"ring.wav"_s, u"1"_s,
                                       u"-1"_s, u"81"_s, u"79"_s, u"368"_s, u"494"_s, u"default"_s});
        cwtest::put(path(u"color.txt"_s), saved);
        cw::TForm5& s = make_setup();
        s.show();
        cw::Dialogs::queue_answers(answers);
        c<QPushButton>(qPrintable(button))->click();
        c<QPushButton>("BitBtn2")->click();
        QVERIFY(!s.isVisible());
        // The two message boxes and the two panels all take the scheme's or the picked colour as
        // their base colour.
        for (QWidget* w : {static_cast<QWidget*>(control<cw::Memo>(m_form.get(), "Memo1")),
                           static_cast<QWidget*>(control<cw::Memo>(m_form.get(), "Memo2")),
                           static_cast<QWidget*>(control<QFrame>(m_form.get(), "Panel12")),
                           static_cast<QWidget*>(control<QFrame>(m_form.get(), "Panel14"))})
            QCOMPARE(w->palette().color(QPalette::Base), memo_background);
        QCOMPARE(cwtest::bytes_of(path(u"color.txt"_s)), saved);
    }

    // Cancel drops what the pages hold: the next showing shows the settings in force again, and
    // the next Save writes nothing that was cancelled.
    void cancel_drops_every_edit() {
        QDir().mkpath(path(u"mine"_s));
        cw::TForm5& s = make_setup();
        s.show();
        // An unchanged Save first writes all five files, which gives a baseline to compare with
        // after the cancelled edits.
        c<QPushButton>("BitBtn1")->click();
        QStringList files{u"config.txt"_s, u"color.txt"_s, u"networks.txt"_s, u"downdir.txt"_s, u"desktop.txt"_s};
        QMap<QString, QByteArray> saved;
        for (const QString& f : files)
            saved[f] = cwtest::bytes_of(path(f));

        // Every page gets an edit that a Save would write, so a value that outlived Cancel would
        // show in one of the five files.
        s.show();
        c<QLineEdit>("Edit22")->setText(u"Other"_s);
        group_button(2)->setChecked(true);
        c<QLineEdit>("MaskEdit1")->setText(u"10.1.20"_s);
        c<QPushButton>("BitBtn10")->click();
        c<QPushButton>("Button3")->click();
        c<QComboBox>("ComboBox3")->setCurrentIndex(6);
        c<QComboBox>("ComboBox4")->setCurrentIndex(3);
        c<QCheckBox>("CheckBox6")->setChecked(true);
        c<QLineEdit>("Edit24")->setText(u"other.wav"_s);
        c<QCheckBox>("CheckBox7")->setChecked(true);
        c<QComboBox>("ComboBox1")->setCurrentText(u"90"_s);
        c<QRadioButton>("RadioGroup1_2")->setChecked(true);
        c<QCheckBox>("CheckBox8")->setChecked(false);
        c<QComboBox>("ComboBox2")->setCurrentIndex(4);
        c<QCheckBox>("CheckBox9")->setChecked(true);
        c<QCheckBox>("CheckBox10")->setChecked(true);
        c<QComboBox>("ArrivalNoticeBox")->setCurrentIndex(2);
        c<QLineEdit>("Edit1")->setText(path(u"mine"_s));
        c<QPushButton>("BitBtn2")->click();

        // Showing again refills the pages from the settings in force, so each control is back at
        // what the first Save wrote.
        s.show();
        QCOMPARE(c<QLineEdit>("Edit22")->text(), u"Me"_s);
        QVERIFY(group_button(0)->isChecked());
        QCOMPARE(c<QListWidget>("ListBox1")->count(), 0);
        QCOMPARE(c<QComboBox>("ComboBox3")->currentIndex(), 1);
        QCOMPARE(c<QComboBox>("ComboBox4")->currentIndex(), 0);
        QVERIFY(!c<QCheckBox>("CheckBox6")->isChecked());
        QCOMPARE(c<QLineEdit>("Edit24")->text(), u"ring.wav"_s);
        QVERIFY(!c<QCheckBox>("CheckBox7")->isChecked());
        QCOMPARE(c<QComboBox>("ComboBox1")->currentText(), u"30"_s);
        QVERIFY(c<QRadioButton>("RadioGroup1_0")->isChecked());
        QVERIFY(c<QCheckBox>("CheckBox8")->isChecked());
        QCOMPARE(c<QComboBox>("ComboBox2")->currentIndex(), 0);
        QVERIFY(!c<QCheckBox>("CheckBox9")->isChecked());
        QVERIFY(!c<QCheckBox>("CheckBox10")->isChecked());
        QCOMPARE(c<QComboBox>("ArrivalNoticeBox")->currentIndex(), 0);
        QCOMPARE(c<QLineEdit>("Edit1")->text(), path(u"down/"_s));
        // Saving now writes exactly the baseline, which shows Cancel left nothing in the pages;
        // EnterSend1 stays unchecked as well.
        c<QPushButton>("BitBtn1")->click();
        for (const QString& f : files)
            QCOMPARE(cwtest::bytes_of(path(f)), saved[f]);
        QVERIFY(!control<QAction>(m_form.get(), "EnterSend1")->isChecked());
    }

    // color.txt lines 8 and 9 hold the panel widths in force: those read at start while the
    // window was never laid out (its splitters then report sizes of their own), the splitters'
    // once it has been.
    void saves_write_the_panel_widths_in_force() {
        // The file gives 120 and 95 on lines eight and nine and 500 and 640 on lines ten and
        // eleven, values that differ from the 81, 79, 368 and 494 seen elsewhere, so each written
        // value can be traced to its source.
        cwtest::put(path(u"color.txt"_s), crlf({u"16777215"_s, u"16775148"_s, u"16711680"_s, u"0"_s, u"ring.wav"_s,
                                                u"1"_s, u"-1"_s, u"120"_s, u"95"_s, u"500"_s, u"640"_s, u"default"_s}));
        cw::TForm5& s = make_setup();
        s.show();
        c<QPushButton>("BitBtn1")->click();
        QCOMPARE(color_lines().mid(7, 2), (QStringList{u"120"_s, u"95"_s}));
        s.show();
        // With the main window never shown, the size button writes 500 and 640, the size read at
        // start.
        c<QPushButton>("BitBtn9")->click();
        c<QPushButton>("BitBtn1")->click();
        QCOMPARE(color_lines().mid(7, 4), (QStringList{u"120"_s, u"95"_s, u"500"_s, u"640"_s}));

        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        auto* upper = m_form->findChild<QSplitter*>(u"UpperSplit"_s);
        auto* lower = m_form->findChild<QSplitter*>(u"LowerSplit"_s);
        // A splitter may adjust the sizes it is given, so the widths actually applied are read
        // back rather than assumed.
        upper->setSizes({150, 350});
        lower->setSizes({130, 370});
        const QStringList real{QString::number(upper->sizes().value(0)), QString::number(lower->sizes().value(0))};
        // Guards that the laid-out widths differ from those in the file; otherwise the next check
        // could not tell which of the two was written.
        QVERIFY(real != (QStringList{u"120"_s, u"95"_s}));
        s.show();
        c<QPushButton>("BitBtn9")->click();
        c<QPushButton>("BitBtn1")->click();
        QCOMPARE(color_lines().mid(7, 2), real);
        // Remembered: the next save without the size button keeps them.
        s.show();
        // Without the size button the widths recorded by the previous save are written again, not
        // the ones read at start.
        c<QPushButton>("BitBtn1")->click();
        QCOMPARE(color_lines().mid(7, 2), real);
    }

    void log_buttons() {
        // The log folder gets two files, a hidden file, and a subfolder with a file of its own.
        cwtest::put(path(u"log/20240315.txt"_s), "a");
        cwtest::put(path(u"log/20240316.txt"_s), "b");
        cwtest::put(path(u"log/.hidden"_s), "c");
        cwtest::put(path(u"log/keep/20240101.txt"_s), "d");
        // With recording on, requests to open a folder are recorded for take_opened rather than
        // sent to the desktop.
        cw::Desktop::set_recording(true);
        cw::TForm5& s = make_setup();
        s.show();
        // SpeedButton1 removes the files in the log folder, the hidden one included, without a
        // question and without closing the window; the subfolder and its file stay.
        c<QToolButton>("SpeedButton1")->click();
        QVERIFY(s.isVisible());
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{});
        QCOMPARE(QDir(path(u"log"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"keep"_s});
        QVERIFY(QFile::exists(path(u"log/keep/20240101.txt"_s)));
        // Open and find both open the folder and close the window without saving.
        c<QPushButton>("BitBtn7")->click();
        QVERIFY(!s.isVisible());
        s.show();
        c<QPushButton>("BitBtn8")->click();
        QVERIFY(!s.isVisible());
        // One record for each of BitBtn7 and BitBtn8; color.txt is still missing, so neither
        // button saved.
        QCOMPARE(cw::Desktop::take_opened().size(), 2);
        QVERIFY(!QFile::exists(path(u"color.txt"_s)));
        cw::Desktop::set_recording(false);
    }

    // The page never shows a stored password; SET stores a new one typed the same in both boxes or,
    // with both empty, removes it.
    void password_page() {
        // The password file lives in the data folder, so each test starts without one.
        const QString file = cw::password::file_path(m_dir->path());
        cw::TForm5& s = make_setup();
        auto* Edit23 = cwtest::control<QLineEdit>(&s, "Edit23");
        auto* Repeat = cwtest::control<QLineEdit>(&s, "PasswordRepeat");
        auto* Button4 = cwtest::control<QPushButton>(&s, "Button4");
        auto* PasswordState = cwtest::control<QLabel>(&s, "PasswordState");
        s.show();
        QCOMPARE(PasswordState->text(), u"No password is set."_s);
        QCOMPARE(Repeat->echoMode(), QLineEdit::Password);
        // A slip in one box stores nothing and asks nothing; the page says why.
        Edit23->setText(u"비밀1"_s);
        // The two boxes differ, so nothing is stored and no question is asked, and the repeat box
        // is cleared.
        Repeat->setText(u"비밀2"_s);
        Button4->click();
        QVERIFY(!cw::password::is_set(file));
        QCOMPARE(cw::Dialogs::take_shown(), QStringList());
        QCOMPARE(PasswordState->text(), u"The two boxes differ: type the same password in both."_s);
        QCOMPARE(Repeat->text(), QString());
        Repeat->setText(u"비밀1"_s);
        // Answering no stores nothing and leaves the boxes filled, so the next click asks the same
        // question again.
        cw::Dialogs::queue_answers({u"no"_s});
        c<QPushButton>("Button4")->click();
        QVERIFY(!cw::password::is_set(file));
        cw::Dialogs::queue_answers({u"yes"_s});
        c<QPushButton>("Button4")->click();
        // The question was asked twice, answered no and then yes, and both times shows asterisks
        // in place of the password.
        QCOMPARE(cw::Dialogs::take_shown(), (QStringList(2, u"Do you set the below password?\n***"_s)));
        QCOMPARE(Edit23->text(), QString());
        QCOMPARE(Repeat->text(), QString());
        // The hash is made off the GUI thread.
        QTRY_VERIFY_WITH_TIMEOUT(PasswordState->text().startsWith(u"A password is set."_s), 30000);
        QVERIFY(Button4->isEnabled());
        QCOMPARE(cw::password::verify(file, u"비밀1"_s), cw::password::Check::Match);
        // Shown again: still empty, still saying so; Cancel leaves the password in place.
        c<QPushButton>("BitBtn2")->click();
        s.show();
        QCOMPARE(Edit23->text(), QString());
        QVERIFY(PasswordState->text().startsWith(u"A password is set."_s));
        Edit23->setText(u"typed, then cancelled"_s);
        Repeat->setText(u"typed, then cancelled"_s);
        c<QPushButton>("BitBtn2")->click();
        QCOMPARE(Edit23->text(), QString());
        QCOMPARE(Repeat->text(), QString());
        QCOMPARE(cw::password::verify(file, u"비밀1"_s), cw::password::Check::Match);
        s.show();
        cw::Dialogs::queue_answers({u"yes"_s});
        // With both boxes empty, answering yes removes the stored password.
        c<QPushButton>("Button4")->click();
        QVERIFY(!cw::password::is_set(file));
        QCOMPARE(c<QLabel>("PasswordState")->text(), u"No password is set."_s);
    }

    // The window's own options follow the language: Korean from the shipped files, back to English
    // when "default" is saved.
    void own_texts_follow_the_language() {
        QDir().mkpath(path(u"lang"_s));
        // Copied from the source tree's lang folder into the data folder's, the only folder
        // make_setup looks in.
        for (const QString& f : {u"korean.txt"_s, u"korean.own"_s})
            QVERIFY(QFile::copy(QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang/"_s + f, path(u"lang/"_s + f)));
        cwtest::put(path(u"config.txt"_s),
                    crlf({u"30"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"korean"_s}));
        QString lang = u"korean"_s;
        // The language table is global and is loaded before the window is built, so the window's
        // texts are Korean from the first showing.
        cw::load_language(cw::language(), lang, {path(u"lang"_s)}, cw::system_language());
        cw::TForm5& s = make_setup();
        s.show();
        QCOMPARE(c<QPushButton>("BitBtn2")->text(), u"취소"_s);
        QCOMPARE(c<QCheckBox>("AutoStartBox")->text(), u"로그인할 때 자동 실행"_s);
        QCOMPARE(c<QComboBox>("ArrivalNoticeBox")->itemText(1), u"팝업 창만"_s);
        QCOMPARE(c<QLabel>("PasswordState")->text(), u"설정된 암호가 없습니다."_s);
        c<QComboBox>("ComboBox5")->setCurrentText(u"default"_s);
        // Saving with "default" turns the window's own texts back to English at once.
        c<QPushButton>("BitBtn1")->click();
        QCOMPARE(c<QPushButton>("BitBtn2")->text(), u"Cancel"_s);
        QCOMPARE(c<QCheckBox>("AutoStartBox")->text(), u"Start with the desktop session"_s);
        QCOMPARE(c<QComboBox>("ArrivalNoticeBox")->itemText(1), u"Pop-up only"_s);
        // Puts the global table back to the default language so later tests see English texts.
        cw::language().read_default_language();
    }

    void arrival_notice_option() {
        QTemporaryDir config;
        // XDG_CONFIG_HOME points at a temporary folder for this test, so the user's own config
        // folder is not the one used; it is unset at the end.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        cw::TForm5& s = make_setup();
        std::optional<cw::ArrivalNotice> told;
        // The connection is made on this store; make_setup below replaces the store, and the
        // connection, with its reference to told, goes with the old one.
        connect(m_store.get(), &cw::SettingsStore::settings_changed, this,
                [&told](const cw::Settings& now) { told = now.arrival; });
        s.show();
        // The box index equals the enum value, and PopupAndNotification is what shows while
        // desktop.txt holds no choice.
        QCOMPARE(c<QComboBox>("ArrivalNoticeBox")->currentIndex(), int(cw::ArrivalNotice::PopupAndNotification));
        c<QComboBox>("ArrivalNoticeBox")->setCurrentIndex(int(cw::ArrivalNotice::NotificationOnly));
        c<QPushButton>("BitBtn1")->click();
        QCOMPARE(told, cw::ArrivalNotice::NotificationOnly);
        QCOMPARE(cw::read_arrival_notice(path(u"desktop.txt"_s)), cw::ArrivalNotice::NotificationOnly);
        // The next start shows the stored choice.
        make_setup().show();
        QCOMPARE(c<QComboBox>("ArrivalNoticeBox")->currentIndex(), int(cw::ArrivalNotice::NotificationOnly));
        qunsetenv("XDG_CONFIG_HOME");
    }

    void autostart_option() {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        cw::TForm5& s = make_setup();
        // A path with a blank checks that the Exec line quotes it.
        s.program_path = u"/opt/chime wick/chimewick"_s;
        s.show();
        QVERIFY(!c<QCheckBox>("AutoStartBox")->isChecked());
        c<QCheckBox>("AutoStartBox")->setChecked(true);
        c<QPushButton>("BitBtn1")->click();
        QVERIFY(cw::autostart_enabled());
        QCOMPARE(cw::autostart_path(), config.filePath(u"autostart/chimewick.desktop"_s));
        // The data folder in use goes with it, or the session would start a copy on another one.
        const QByteArray exec =
            "Exec=\"/opt/chime wick/chimewick\" --data-dir " + QFile::encodeName(m_dir->path()) + '\n';
        QVERIFY2(cwtest::bytes_of(cw::autostart_path()).contains(exec),
                 cwtest::bytes_of(cw::autostart_path()).constData());
        // Showing again reads the entry back, so the box follows the file and not the last click.
        s.show();
        QVERIFY(c<QCheckBox>("AutoStartBox")->isChecked());
        c<QCheckBox>("AutoStartBox")->setChecked(false);
        c<QPushButton>("BitBtn1")->click();
        QVERIFY(!QFile::exists(cw::autostart_path()));
        qunsetenv("XDG_CONFIG_HOME");
    }

    // An entry written by a copy on another data folder shows the box ticked; saving with it ticked
    // makes the entry start this folder, not the other one.
    void autostart_follows_the_data_folder_in_use() {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QString error;
        // An entry as another copy would write it, pointing at a different data folder.
        QVERIFY(cw::write_autostart({u"/opt/chimewick"_s, u"--data-dir"_s, u"/srv/other"_s}, &error));
        cw::TForm5& s = make_setup();
        s.program_path = u"/opt/chimewick"_s;
        s.show();
        QVERIFY(c<QCheckBox>("AutoStartBox")->isChecked());
        c<QPushButton>("BitBtn1")->click();
        const QByteArray entry = cwtest::bytes_of(cw::autostart_path());
        // This path has no blank, so it is written unquoted; the data folder is now this test's
        // own.
        QVERIFY2(entry.contains("\nExec=/opt/chimewick --data-dir " + QFile::encodeName(m_dir->path()) + '\n'),
                 entry.constData());
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{});
        qunsetenv("XDG_CONFIG_HOME");
    }
};

// QTEST_MAIN makes the application object and runs each private slot in turn, with init and
// cleanup around each, once per row of its _data slot; the moc include below is needed because a
// class with Q_OBJECT is declared in this file.
QTEST_MAIN(TestSetupWindow)
#include "test_setup_window.moc"
