// The XDG autostart entry: where it goes, what its Exec line says, writing and removing it.
#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAutostart : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    // The whole entry as UTF-8, or an empty string when no file exists.
    QString read_entry() {
        QFile f(cw::autostart_path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private Q_SLOTS:
    // Each test gets its own XDG_CONFIG_HOME under a fresh temporary folder, so autostart_path
    // points there. The config folder itself is not created here.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path() + u"/config"_s));
    }

    // Exec quoting as launchers read it: reserved characters put an argument in
    // double quotes, ", `, $ and \ are escaped inside them, % is doubled, and the value's own
    // escapes double every backslash once more.
    void exec_value_data() {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << QStringList{u"/usr/bin/chimewick"_s} << u"/usr/bin/chimewick"_s;
        QTest::newRow("space") << QStringList{u"/opt/my apps/chimewick"_s, u"--data-dir"_s, u"/home/u/a b"_s}
                               << u"\"/opt/my apps/chimewick\" --data-dir \"/home/u/a b\""_s;
        // % followed by a letter would be read as a launcher field code, so % is doubled.
        QTest::newRow("field code") << QStringList{u"/bin/cw"_s, u"/data/100%u"_s} << u"/bin/cw /data/100%%u"_s;
        // Exec quoting puts a backslash before ", $ and `. Value escaping then doubles that
        // backslash, so two backslashes precede each character in the value.
        QTest::newRow("quote dollar backtick")
            << QStringList{u"/bin/cw"_s, u"/d/\"$HOME`x`"_s} << u"/bin/cw \"/d/\\\\\"\\\\$HOME\\\\`x\\\\`\""_s;
        // One backslash becomes two under Exec quoting and four after value escaping.
        QTest::newRow("backslash") << QStringList{u"/bin/cw"_s, u"/d/a\\b"_s} << u"/bin/cw \"/d/a\\\\\\\\b\""_s;
        // A raw newline would end the Exec line and start a Hidden key. It is written instead as
        // the two-character \n escape inside quotes.
        QTest::newRow("line break cannot start a new key")
            << QStringList{u"/bin/cw"_s, u"/d/x\nHidden=true"_s} << u"/bin/cw \"/d/x\\nHidden=true\""_s;
        QTest::newRow("hangul") << QStringList{u"/home/김/chimewick"_s} << u"/home/김/chimewick"_s;
        // An empty argument still keeps its place as a pair of quotes.
        QTest::newRow("empty argument") << QStringList{u"/bin/cw"_s, QString()} << u"/bin/cw \"\""_s;
    }
    void exec_value() {
        QFETCH(QStringList, command);
        QTEST(cw::desktop_exec_value(command), "exec");
    }

    // --data-dir is passed only when the folder differs from GenericDataLocation/chimewick.
    void command_names_the_data_folder_only_when_not_default() {
        const QString dflt = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/chimewick"_s;
        QCOMPARE(cw::autostart_command(u"/usr/bin/chimewick"_s, dflt), QStringList{u"/usr/bin/chimewick"_s});
        QCOMPARE(cw::autostart_command(u"/usr/bin/chimewick"_s, u"/srv/cw 데이터"_s),
                 (QStringList{u"/usr/bin/chimewick"_s, u"--data-dir"_s, u"/srv/cw 데이터"_s}));
    }

    void write_and_remove() {
        QCOMPARE(cw::autostart_path(), m_dir->path() + u"/config/autostart/chimewick.desktop"_s);
        QVERIFY(!cw::autostart_enabled());
        QString error;
        QVERIFY(cw::remove_autostart(&error)); // nothing there: nothing to do

        QVERIFY2(cw::write_autostart({u"/opt/cw 2/chimewick"_s, u"--data-dir"_s, u"/home/김/cw"_s}, &error),
                 qPrintable(error));
        QVERIFY(cw::autostart_enabled());
        const QString entry = read_entry();
        QVERIFY(entry.startsWith(u"[Desktop Entry]\n"_s));
        // The program path, which has a space, is quoted. The data folder with Hangul but no
        // reserved character is not.
        QVERIFY(entry.contains(u"\nExec=\"/opt/cw 2/chimewick\" --data-dir /home/김/cw\n"_s));
        QVERIFY(entry.contains(u"\nType=Application\n"_s));

        // The entry is checked by desktop-file-validate only when it is installed. Otherwise this
        // step is skipped and the test still passes.
        const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
        if (!validator.isEmpty()) {
            QProcess p;
            p.start(validator, {cw::autostart_path()});
            QVERIFY(p.waitForFinished());
            QVERIFY2(p.exitCode() == 0, p.readAllStandardOutput().constData());
        }

        // Rewriting replaces the entry; a desktop that switched it off counts as off.
        QVERIFY(cw::write_autostart({u"/usr/bin/chimewick"_s}, &error));
        QVERIFY(read_entry().contains(u"\nExec=/usr/bin/chimewick\n"_s));
        QFile f(cw::autostart_path());
        // Appending Hidden=true makes the entry count as disabled, though the file remains.
        QVERIFY(f.open(QIODevice::Append));
        f.write("Hidden=true\n");
        f.close();
        QVERIFY(!cw::autostart_enabled());

        QVERIFY(cw::remove_autostart(&error));
        QVERIFY(!QFile::exists(cw::autostart_path()));
        QVERIFY(!cw::autostart_enabled());
    }

    // A plain file named autostart keeps the folder from being created. Writing then fails with a
    // message, and also fails with an empty command.
    void unwritable_folder_is_reported() {
        // A file where the autostart folder should be.
        QDir().mkpath(m_dir->path() + u"/config"_s);
        QFile blocker(m_dir->path() + u"/config/autostart"_s);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!cw::write_autostart({u"/usr/bin/chimewick"_s}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!cw::write_autostart({}, &error));
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "test_autostart.moc"
