/*
 * Checks the settings layer against the plain-text files kept in the data folder. Each reader
 * falls back to defaults on missing, short or malformed input, and each writer emits the exact
 * bytes its reader takes back. load_settings and save_settings round-trip a whole folder, and
 * SettingsStore is checked for when it writes and signals. Most tests share one QTemporaryDir that
 * init empties of plain files before each test. Tests that change the working directory or umask
 * use their own folder and put both back afterwards.
 */
#include "settings/config_files.h"
#include "settings/paths.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "file_helpers.h"

using namespace Qt::StringLiterals;
using cwtest::bytes_of;
using cwtest::put;

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of name in the shared folder; name is Latin-1, so only ASCII names belong here.
    QString path(const char* name) { return m_dir.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    // Only regular files are removed; subfolders such as down or sound made by earlier tests
    // remain.
    void init() {
        QVERIFY(m_dir.isValid());
        for (const QString& f : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(f));
    }

    // Without config.txt: 30 messages, startup and hotkey 0, no language name.
    void config_missing_file_gives_defaults() {
        const cw::AppConfig c = cw::read_config(path("config.txt"));
        QCOMPARE(c.max_msg, 30);
        QCOMPARE(c.startup, 0);
        QCOMPARE(c.hotkey, 0);
        QVERIFY(c.lang_name.isEmpty());
    }

    void config_read_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("max_msg");
        QTest::addColumn<int>("hotkey");
        QTest::addColumn<int>("charset");
        QTest::addColumn<QString>("lang");
        QTest::newRow("full") << QByteArray("50\r\n2\r\n1\r\n3\r\n1\r\n1\r\n1\r\nkorean\r\n") << 50 << 3 << 1
                              << u"korean"_s;
        QTest::newRow("without line 8") << QByteArray("20\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n") << 20 << 0 << 0
                                        << QString();
        QTest::newRow("empty line 1 means 30") << QByteArray("\n1\n0\n4\n") << 30 << 4 << 0 << QString();
        // LF, CR and CRLF all split lines, and a last line without an end still counts: the lines
        // are 10, 1, 0, 2, 0, 0, 13, default.
        QTest::newRow("lf and cr ends") << QByteArray("10\n1\r0\n2\r\n0\n0\n13\rdefault") << 10 << 2 << 13
                                        << u"default"_s;
        // Length 11 keeps the embedded NUL. Nothing parses as a number, so every field keeps its
        // default.
        QTest::newRow("binary garbage") << QByteArray("\xFF\xFE\x00\x01garbage", 11) << 30 << 0 << 0 << QString();
        QTest::newRow("empty file") << QByteArray() << 30 << 0 << 0 << QString();
        // Only the set-up window's 10..100 are taken; anything else would empty the stores.
        QTest::newRow("zero") << QByteArray("0\r\n") << 30 << 0 << 0 << QString();
        QTest::newRow("negative") << QByteArray("-5\r\n") << 30 << 0 << 0 << QString();
        QTest::newRow("below 10") << QByteArray("9\r\n") << 30 << 0 << 0 << QString();
        QTest::newRow("above 100") << QByteArray("101\r\n") << 30 << 0 << 0 << QString();
        // 100 is the top of the accepted range and is kept.
        QTest::newRow("100") << QByteArray("100\r\n") << 100 << 0 << 0 << QString();
    }
    void config_read() {
        QFETCH(QByteArray, bytes);
        put(path("config.txt"), bytes);
        const cw::AppConfig c = cw::read_config(path("config.txt"));
        QTEST(c.max_msg, "max_msg");
        QTEST(c.hotkey, "hotkey");
        QTEST(c.charset_index, "charset");
        QTEST(c.lang_name, "lang");
        // The language-only reader must agree with the full reader on every row.
        QCOMPARE(cw::read_config_lang_name(path("config.txt")), c.lang_name);
    }

    // Each field gets a distinct value so the expected bytes show which line it lands on, each
    // ended by CRLF.
    void config_write_order() {
        cw::AppConfig c;
        c.max_msg = 40;
        c.startup = 2;
        c.no_wmtest = 1;
        c.hotkey = 4;
        c.on_noclr = 1;
        c.enter_send = 0;
        c.charset_index = 1;
        c.lang_name = u"korean"_s;
        QVERIFY(cw::write_config(path("config.txt"), c));
        QCOMPARE(bytes_of(path("config.txt")), QByteArray("40\r\n2\r\n1\r\n4\r\n1\r\n0\r\n1\r\nkorean\r\n"));
        const cw::AppConfig back = cw::read_config(path("config.txt"));
        QCOMPARE(back.max_msg, 40);
        QCOMPARE(back.no_wmtest, 1);
        QCOMPARE(back.lang_name, u"korean"_s);
    }

    void color_lines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("wav");
        QTest::addColumn<bool>("beep_disable");
        QTest::addColumn<int>("font_index");
        QTest::addColumn<int>("panel2");
        QTest::addColumn<int>("height");
        QTest::newRow("empty line 5 keeps ring.wav")
            << QByteArray("1\r\n2\r\n3\r\n4\r\n\r\n1\r\n3\r\n90\r\n80\r\n400\r\n500\r\n") << u"ring.wav"_s << false << 3
            << 90 << 500;
        QTest::newRow("beep line 0 disables")
            << QByteArray("1\n2\n3\n4\nbell.wav\n0\n\n\n\n\n\n") << u"bell.wav"_s << true << -1 << 81 << 494;
        QTest::newRow("beep line anything else is on")
            << QByteArray("1\n2\n3\n4\n0\nx\n7\n") << u"0"_s << false << 7 << 81 << 494;
        // A file with one line still gives settings, with every later field at its default.
        QTest::newRow("truncated file") << QByteArray("16777215\n") << u"ring.wav"_s << false << -1 << 81 << 494;
    }
    void color_lines() {
        QFETCH(QByteArray, bytes);
        put(path("color.txt"), bytes);
        const auto c = cw::read_color(path("color.txt"));
        QVERIFY(c);
        QTEST(c->wav_file, "wav");
        QTEST(c->beep_disable, "beep_disable");
        QTEST(c->font_index, "font_index");
        QTEST(c->panel2_width, "panel2");
        QTEST(c->form_height, "height");
    }

    // A missing file gives no settings at all. The written file has twelve lines, and form_width,
    // never set here, reads back as 368.
    void color_missing_and_round_trip() {
        QVERIFY(!cw::read_color(path("color.txt")));
        cw::ColorSettings c;
        c.user_bg = 16777215;
        c.msg_bg = 16775148;
        c.user_fg = 16711680;
        c.msg_fg = -16777208; // a system colour number
        c.wav_file = u"소리.wav"_s;
        c.beep_disable = true;
        c.font_index = 7;
        c.lang_name = u"english"_s;
        QVERIFY(cw::write_color(path("color.txt"), c));
        // Twelve lines in the written file.
        QCOMPARE(cw::read_lines(path("color.txt"))->size(), 12);
        const auto back = cw::read_color(path("color.txt"));
        QCOMPARE(back->msg_fg, std::optional<qint64>(-16777208));
        QCOMPARE(back->wav_file, u"소리.wav"_s);
        QVERIFY(back->beep_disable);
        QCOMPARE(back->font_index, 7);
        QCOMPARE(back->form_width, 368);
    }

    // Table lookups: font index 7 gives 24 pixels, 0 gives 14, -1 gives 0. Charset index 1 gives
    // 129, 13 gives 163, and 99 gives 1.
    void font_tables() {
        QCOMPARE(cw::message_font_pixel_height(7), 24);
        QCOMPARE(cw::message_font_pixel_height(0), 14);
        QCOMPARE(cw::message_font_pixel_height(-1), 0);
        QCOMPARE(cw::charset_code(1), 129);
        QCOMPARE(cw::charset_code(13), 163);
        QCOMPARE(cw::charset_code(99), 1);
        QCOMPARE(QString::fromLatin1(cw::font_charsets()[4].name), u"CHINESE(BIG5)"_s);
    }

    // Every settings file as the program writes it, in a data folder of its own.
    QMap<QString, QByteArray> settings_fixture(const QString& dir) {
        // The download folder must exist; otherwise the reader would swap the path for the data
        // folder's own down/ and the bytes would not round-trip.
        const QString down = dir + u"/받은파일/"_s;
        QDir().mkpath(down);
        return {
            {u"config.txt"_s, "70\r\n2\r\n1\r\n3\r\n1\r\n1\r\n9\r\nkorean\r\n"},
            {u"color.txt"_s, cw::to_cp949(u"15596031\r\n14803425\r\n16711680\r\n-16777208\r\n소리.wav\r\n0\r\n4\r\n"
                                          u"120\r\n95\r\n500\r\n640\r\nkorean\r\n"_s)},
            {u"networks.txt"_s, cw::to_cp949(u"영업:김철수\r\nF\r\n10.1.20.\r\n172.16.5.\r\n"_s)},
            {u"downdir.txt"_s, cw::to_cp949(down)},
            {u"home.txt"_s, "intra.example.org\r\n"},
            {u"bind.txt"_s, "127.0.0.5\r\n"},
            {u"desktop.txt"_s, "2\r\n"},
        };
    }

    // What is read is what is written: a load and a save of everything leave the bytes alone.
    void load_and_save_round_trip() {
        const QString dir = m_dir.path();
        const auto files = settings_fixture(dir);
        for (auto it = files.begin(); it != files.end(); ++it)
            put(dir + u'/' + it.key(), it.value());
        const cw::Settings loaded = cw::load_settings(dir);
        QCOMPARE(loaded.networks.identity, u"영업:김철수"_s);
        QCOMPARE(loaded.udp_port(), 6716);
        QCOMPARE(loaded.panel_sizes(), (cw::PanelSizes{120, 95, 500, 640}));
        QCOMPARE(loaded.arrival, cw::ArrivalNotice::NotificationOnly);
        QVERIFY(loaded.networks_read && loaded.colors_read);
        // The files are deleted before saving, so every byte compared afterwards was written by
        // save_settings.
        for (const QString& f : files.keys())
            QVERIFY(QFile::remove(dir + u'/' + f));
        // Against default before settings, home, bind and desktop count as changes, and the set-up
        // scope writes its four files whole, so all seven files come back.
        const cw::Settings saved = cw::save_settings(dir, cw::Settings{}, loaded, cw::SaveScope::SetupWindow);
        QVERIFY(saved == loaded);
        for (auto it = files.begin(); it != files.end(); ++it)
            QCOMPARE(bytes_of(dir + u'/' + it.key()), it.value());
        QVERIFY(cw::load_settings(dir) == loaded);
    }

    // A change writes its own file and no other; the set-up window's save writes its four whole.
    void save_writes_what_changed_data() {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("home changed") << int(cw::SaveScope::Changed) << QStringList{u"home.txt"_s};
        QTest::newRow("home changed, set-up save")
            << int(cw::SaveScope::SetupWindow)
            << QStringList{u"color.txt"_s, u"config.txt"_s, u"downdir.txt"_s, u"home.txt"_s, u"networks.txt"_s};
    }
    // Starts from defaults and removes any file present after loading. It then changes only home
    // and checks the exact list of files written, in name order.
    void save_writes_what_changed() {
        QFETCH(int, scope);
        QFETCH(QStringList, written);
        const QString dir = m_dir.path();
        const cw::Settings before = cw::load_settings(dir); // nothing there: the defaults
        for (const QString& f : QDir(dir).entryList(QDir::Files))
            QFile::remove(dir + u'/' + f);
        cw::Settings after = before;
        after.home = u"intra.example.org"_s;
        const cw::Settings saved = cw::save_settings(dir, before, after, cw::SaveScope(scope));
        QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name), written);
        // networks_read is true exactly when this save wrote networks.txt.
        QCOMPARE(saved.networks_read, written.contains(u"networks.txt"_s));
    }

    // The store writes, then tells: once per change, never for a commit that changes nothing. A
    // download folder that has gone is put back to the data folder's own.
    void store_commits() {
        // A commit with unchanged settings must not signal. A real change writes config.txt and
        // signals once with the new and the old settings, and a download folder that does not
        // exist becomes the data folder's down/.
        const QString dir = m_dir.path();
        cw::SettingsStore store(dir, cw::load_settings(dir));
        QSignalSpy changed(&store, &cw::SettingsStore::settings_changed);
        cw::Settings next = store.current();
        store.commit(next);
        QCOMPARE(changed.size(), 0);
        next.config.max_msg = 50;
        next.down_dir = dir + u"/gone/"_s;
        store.commit(next);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(store.current().config.max_msg, 50);
        QCOMPARE(store.current().down_dir, dir + u"/down/"_s);
        // Signal arguments: index 0 holds the new settings, index 1 the previous ones.
        QCOMPARE(changed.at(0).at(0).value<cw::Settings>().config.max_msg, 50);
        QCOMPARE(changed.at(0).at(1).value<cw::Settings>().config.max_msg, 30);
        QCOMPARE(bytes_of(path("config.txt")).left(4), QByteArray("50\r\n"));
    }

    // Letters A to F map upward from 6711 (A 6711, C 6713, F 6716). Lower case, letters past F,
    // empty text and a trailing blank all give 6711.
    void udp_port_letters_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("port");
        QTest::newRow("A") << u"A"_s << 6711;
        QTest::newRow("C") << u"C"_s << 6713;
        QTest::newRow("F") << u"F"_s << 6716;
        QTest::newRow("lower case c") << u"c"_s << 6711;
        QTest::newRow("G") << u"G"_s << 6711;
        QTest::newRow("empty") << QString() << 6711;
        QTest::newRow("F with blank") << u"F "_s << 6711;
    }
    void udp_port_letters() {
        QFETCH(QString, letter);
        QFETCH(int, port);
        QCOMPARE(cw::udp_port_for_letter(letter), port);
    }

    void networks_read_twice_keeps_each_network_once() {
        // The blank line is skipped and the repeated network prefix is kept once; reading twice
        // shows nothing carries over between reads.
        put(path("networks.txt"), cw::to_cp949(u"영업:김철수\r\nF\r\n10.1.20.\r\n\r\n10.1.21.\r\n10.1.20.\r\n"_s));
        for (int round = 0; round < 2; ++round) {
            const auto n = cw::read_networks(path("networks.txt"));
            QVERIFY(n);
            QCOMPARE(n->identity, u"영업:김철수"_s);
            QCOMPARE(n->udp_port, 6716);
            QCOMPARE(n->other_networks, (QStringList{u"10.1.20."_s, u"10.1.21."_s}));
        }
        // A missing file gives no value.
        QVERIFY(!cw::read_networks(path("nothing.txt")));
    }

    void networks_write() {
        cw::NetworkSettings n;
        n.identity = cw::make_identity(u"Sales"_s, u"Kim"_s);
        n.group_letter = u"B"_s;
        n.other_networks = {u"192.168.7."_s};
        QVERIFY(cw::write_networks(path("networks.txt"), n));
        // Identity, group letter, then one line per network, each ended by CRLF.
        QCOMPARE(bytes_of(path("networks.txt")), QByteArray("Sales:Kim\r\nB\r\n192.168.7.\r\n"));
    }

    void identities_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("identity");
        QTest::newRow("group and name") << u"Sales"_s << u"Kim"_s << u"Sales:Kim"_s;
        QTest::newRow("no group") << QString() << u"Kim"_s << u"Kim"_s;
        // A group with a leading blank is dropped, leaving the name alone.
        QTest::newRow("group with leading blank") << u" x"_s << u"Kim"_s << u"Kim"_s;
    }
    void identities() {
        QFETCH(QString, group);
        QFETCH(QString, name);
        QFETCH(QString, identity);
        QCOMPARE(cw::make_identity(group, name), identity);
        // split_identity splits at the first colon only, and a leading colon gives no group and
        // keeps the whole text as the name.
        QString g, n;
        cw::split_identity(u":odd"_s, &g, &n);
        QCOMPARE(g, QString());
        QCOMPARE(n, u":odd"_s);
        cw::split_identity(u"a:b:c"_s, &g, &n);
        QCOMPARE(g, u"a"_s);
        QCOMPARE(n, u"b:c"_s);
    }

    // With no downdir.txt, the data folder's down/ is created and used. A recorded folder that
    // does not exist here falls back to the same.
    void down_dir_fallback_and_choice() {
        const QString data = m_dir.path();
        QCOMPARE(cw::read_down_dir(data), data + u"/down/"_s);
        QVERIFY(QDir(data + u"/down"_s).exists());

        put(path("downdir.txt"), "C:\\Users\\kim\\down\\");
        QCOMPARE(cw::read_down_dir(data), data + u"/down/"_s); // a Windows folder does not exist here

        QTemporaryDir other;
        // A chosen folder that exists is recorded with a trailing slash. An empty choice means
        // down/, and a typed missing folder is flagged while down/ is recorded instead.
        auto chosen = cw::write_down_dir(data, other.path());
        QVERIFY(!chosen.typed_missing);
        QCOMPARE(chosen.down_dir, other.path() + u'/');
        QCOMPARE(bytes_of(path("downdir.txt")), (other.path() + u'/').toLocal8Bit());
        QCOMPARE(cw::read_down_dir(data), other.path() + u'/');

        chosen = cw::write_down_dir(data, QString());
        QVERIFY(!chosen.typed_missing);
        QCOMPARE(chosen.down_dir, data + u"/down/"_s);

        chosen = cw::write_down_dir(data, data + u"/no-such-folder"_s);
        QVERIFY(chosen.typed_missing);
        QCOMPARE(bytes_of(path("downdir.txt")), (data + u"/down/"_s).toLocal8Bit());
    }

    // A new data folder takes the desktop's download folder; one with downdir.txt or down/ keeps
    // what it has, and then the desktop is not even asked.
    void new_data_folder_down_dir_data() {
        QTest::addColumn<QString>("xdg");         // xdg-user-dir's answer
        QTest::addColumn<QString>("downdir");     // downdir.txt's line; none: no file
        QTest::addColumn<QString>("used_before"); // what the folder holds already: down/, networks.txt
        QTest::addColumn<QString>("expected");    // <home>, <data>, <xdg>: those folders
        // The desktop's folder gets a program subfolder added, and a line end from the helper is
        // dropped.
        QTest::newRow("xdg answer") << u"<xdg>/다운로드"_s << QString() << QString() << u"<xdg>/다운로드/chimewick/"_s;
        QTest::newRow("xdg answer with a line end")
            << u"<xdg>/dl/\n"_s << QString() << QString() << u"<xdg>/dl/chimewick/"_s;
        // When the helper names the home folder itself, home/Downloads is used, just as when no
        // answer comes at all.
        QTest::newRow("no download folder named: xdg says home")
            << u"<home>"_s << QString() << QString() << u"<home>/Downloads/chimewick/"_s;
        QTest::newRow("no xdg-user-dir") << QString() << QString() << QString() << u"<home>/Downloads/chimewick/"_s;
        QTest::newRow("downdir.txt kept") << u"<xdg>/dl"_s << u"<xdg>/mine/"_s << QString() << u"<xdg>/mine/"_s;
        // A downdir.txt naming a missing folder is not replaced by the desktop's choice: down/ is
        // used and the file stays as it was.
        QTest::newRow("downdir.txt of a missing folder kept")
            << u"<xdg>/dl"_s << u"C:\\down\\"_s << QString() << u"<data>/down/"_s;
        // A down/ folder, or an earlier settings file, marks the data folder as used before, so
        // the desktop is not asked.
        QTest::newRow("data folder used before") << u"<xdg>/dl"_s << QString() << u"down"_s << u"<data>/down/"_s;
        QTest::newRow("folder copied from Windows")
            << u"<xdg>/dl"_s << QString() << u"networks.txt"_s << u"<data>/down/"_s;
    }
    void new_data_folder_down_dir() {
        QFETCH(QString, xdg);
        QFETCH(QString, downdir);
        QFETCH(QString, used_before);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QString data = root.filePath(u"data"_s), home = root.filePath(u"home"_s);
        const QString xdg_dir = root.filePath(u"xdg"_s);
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(home) && QDir().mkpath(xdg_dir + u"/mine"_s));
        // Placeholders in the rows become real folders under the temporary root.
        const auto expand = [&](QString t) {
            return t.replace(u"<home>"_s, home).replace(u"<data>"_s, data).replace(u"<xdg>"_s, xdg_dir);
        };
        const QString file = data + u"/downdir.txt"_s;
        if (!downdir.isEmpty())
            put(file, cw::to_cp949(expand(downdir)));
        if (used_before == u"down")
            QVERIFY(QDir(data).mkdir(u"down"_s));
        else if (!used_before.isEmpty())
            put(data + u'/' + used_before, "Kim\r\nA\r\n");
        const QByteArray before = bytes_of(file);
        int asked = 0;
        // The callback counts its calls, which shows whether the desktop was asked.
        const cw::DesktopDownloads desktop{[&] {
                                               ++asked;
                                               return expand(xdg);
                                           },
                                           home};
        const QString got = cw::read_down_dir(data, desktop);
        QCOMPARE(got, expand(expected));
        // The chosen folder is created, not just named.
        QVERIFY(QFileInfo(got).isDir());
        const bool is_new = downdir.isEmpty() && used_before.isEmpty();
        QCOMPARE(asked, is_new ? 1 : 0);
        // The choice is written once, so the next start keeps it whatever the desktop says then.
        QCOMPARE(bytes_of(file), is_new ? cw::to_cp949(got) : before);
        // A second read finds the downdir.txt written by the first and must not ask again.
        QCOMPARE(cw::read_down_dir(data, desktop), got);
        QCOMPARE(asked, is_new ? 1 : 0);
    }

    // bind.txt: our own file beside networks.txt, which stays as the Windows copies wrote it.
    void bind_choice_file() {
        // No bind.txt means an empty choice. Writing an empty choice deletes the file, and doing
        // it again with no file still succeeds. networks.txt is left untouched throughout.
        QCOMPARE(cw::read_bind_choice(m_dir.path()), QString());
        put(path("networks.txt"), "Sales:Me\r\nA\r\n");
        QVERIFY(cw::write_bind_choice(m_dir.path(), u"192.168.10.23"_s));
        QCOMPARE(bytes_of(path("bind.txt")), QByteArray("192.168.10.23\r\n"));
        QCOMPARE(cw::read_bind_choice(m_dir.path()), u"192.168.10.23"_s);
        QVERIFY(cw::write_bind_choice(m_dir.path(), QString()));
        QVERIFY(!QFileInfo::exists(path("bind.txt")));
        QVERIFY(cw::write_bind_choice(m_dir.path(), QString()));
        QCOMPARE(bytes_of(path("networks.txt")), QByteArray("Sales:Me\r\nA\r\n"));
    }

    // A missing home.txt gives kDefaultHome, but an empty value written on purpose reads back
    // empty, so the two cases stay apart.
    void home_file() {
        QCOMPARE(cw::read_home(path("home.txt")), QString::fromLatin1(cw::kDefaultHome));
        QVERIFY(cw::write_home(path("home.txt"), u"intranet.local"_s));
        QCOMPARE(bytes_of(path("home.txt")), QByteArray("intranet.local\r\n"));
        QCOMPARE(cw::read_home(path("home.txt")), u"intranet.local"_s);
        QVERIFY(cw::write_home(path("home.txt"), QString()));
        QCOMPARE(cw::read_home(path("home.txt")), QString());
    }

    // Changes the working directory and restores it at the end. A name that climbs out with .. is
    // refused.
    void shipped_files_prefer_the_data_folder() {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QDir().mkpath(u"sound"_s);
        put(path("sound/zz-test.wav"), "RIFF");
        QCOMPARE(cw::shipped_file(u"sound/zz-test.wav"_s), m_dir.path() + u"/sound/zz-test.wav"_s);
        QCOMPARE(cw::shipped_file(u"sound/not-shipped.wav"_s), QString());
        QCOMPARE(cw::shipped_file(u"../sound/zz-test.wav"_s), QString());
        QDir::setCurrent(before);
    }

    // A data folder left readable by others (an older copy under umask 022) is made the owner's
    // only at start, with a notice; links are left alone; a private one gets no notice.
    void data_folder_made_private_data() {
        QTest::addColumn<int>("folder");
        QTest::addColumn<int>("file");
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("changed");
        // changed counts narrowed entries among the folder, log/ and the three files. umask 022
        // leaves all five open to others, so five change; files only narrows just the three files;
        // 0400 already lacks group and other bits, so nothing changes.
        QTest::newRow("umask 022") << 0755 << 0644 << 0755 << 5;
        QTest::newRow("group only") << 0750 << 0640 << 0700 << 4;
        QTest::newRow("world writable") << 0777 << 0666 << 0777 << 5;
        QTest::newRow("files only") << 0700 << 0604 << 0700 << 3;
        QTest::newRow("already private") << 0700 << 0600 << 0700 << 0;
        QTest::newRow("owner read only kept") << 0700 << 0400 << 0700 << 0;
    }
    void data_folder_made_private() {
        QFETCH(int, folder);
        QFETCH(int, file);
        QFETCH(int, sub);
        QFETCH(int, changed);
        QTemporaryDir base;
        const QString dir = base.filePath(u"chimewick"_s);
        QVERIFY(QDir().mkpath(dir + u"/log"_s));
        const QStringList files{u"recv.txt"_s, u"history.db"_s, u"log/20240315.txt"_s};
        for (const QString& f : files) {
            put(dir + u'/' + f, "x");
            QVERIFY(::chmod(QFile::encodeName(dir + u'/' + f).constData(), mode_t(file)) == 0);
        }
        QVERIFY(::chmod(QFile::encodeName(dir + u"/log"_s).constData(), mode_t(sub)) == 0);
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), mode_t(folder)) == 0);
        // A link to something outside is not followed.
        put(base.filePath(u"outside.txt"_s), "y");
        QVERIFY(QFile::link(base.filePath(u"outside.txt"_s), dir + u"/link"_s));

        const QString before = QDir::currentPath();
        // umask 022 during entry. enter_data_dir moves the working directory into dir, which is
        // why the relative paths below land there.
        const mode_t old_mask = ::umask(022);
        QString error, notice;
        const bool entered = cw::enter_data_dir(dir, &error, &notice);
        // lstat reads an entry's own mode, so a link is not followed to its target.
        const auto mode_of = [](const QString& p) {
            struct stat st {};
            return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        // What the program makes from now on is private too.
        cw::append_bytes(u"log/20240316.txt"_s, "z");
        QDir().mkpath(u"down"_s);
        QDir::setCurrent(before);
        ::umask(old_mask);
        QVERIFY(entered);

        QCOMPARE(notice.isEmpty(), changed == 0);
        if (changed)
            QVERIFY(notice.contains(u"%1 of its entries"_s.arg(changed)));
        // Only owner bits remain: 0755 becomes 0700, while 0400 stays 0400.
        QCOMPARE(mode_of(dir), folder & 0700);
        QCOMPARE(mode_of(dir + u"/log"_s), sub & 0700);
        for (const QString& f : files)
            QCOMPARE(mode_of(dir + u'/' + f), file & 0700);
        // The outside file keeps the mode it was created with under the old umask, which shows the
        // link was not followed.
        QCOMPARE(mode_of(base.filePath(u"outside.txt"_s)), 0666 & ~int(old_mask));
        QCOMPARE(mode_of(dir + u"/log/20240316.txt"_s), 0600);
        QCOMPARE(mode_of(dir + u"/down"_s), 0700);
        // Nothing left to tighten: the notice is not given twice.
        QCOMPARE(cw::make_private(dir), 0);
    }

    // A folder that did not exist is created with mode 0700 and gets no notice, and a file written
    // in it is 0600 despite umask 022.
    void new_data_folder_is_private() {
        QTemporaryDir base;
        const QString before = QDir::currentPath();
        const mode_t old_mask = ::umask(022);
        QString error, notice;
        const bool entered = cw::enter_data_dir(base.filePath(u"a/chimewick"_s), &error, &notice);
        QVERIFY(cw::write_lines(u"send.txt"_s, {u"안녕"_s}));
        QDir::setCurrent(before);
        ::umask(old_mask);
        QVERIFY(entered);
        QVERIFY(notice.isEmpty());
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(base.filePath(u"a/chimewick"_s)).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0700);
        QVERIFY(::stat(QFile::encodeName(base.filePath(u"a/chimewick/send.txt"_s)).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0600);
    }

    // Only a single plain name in the folder is accepted. Parent references, absolute paths,
    // backslashes, subfolders and empty names are refused.
    void names_never_leave_their_folder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << u"korean.txt"_s << true;
        QTest::newRow("hangul") << u"한국어.txt"_s << true;
        QTest::newRow("parent") << u"../x.txt"_s << false;
        QTest::newRow("dot dot") << u".."_s << false;
        QTest::newRow("absolute") << u"/etc/passwd"_s << false;
        QTest::newRow("backslash") << u"..\\x"_s << false;
        QTest::newRow("sub folder") << u"a/b.txt"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void names_never_leave_their_folder() {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        // An empty result means the name was refused.
        QCOMPARE(!cw::child_path(u"/data/lang"_s, name).isEmpty(), ok);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
