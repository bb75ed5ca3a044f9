// The tray on an X server (run under xvfb-run and a private session bus), with the program as a
// separate process on 127.0.150.2x: the icon reaches a StatusNotifier host, or an X11 tray
// (trayer), and with no tray at all the window stays on screen.
#include "calendar/public_holidays.h"
#include "text/cp949.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "fake_watcher.h"
#include "file_helpers.h"

using namespace Qt::StringLiterals;
using cwtest::put;

namespace {

QStringList args_for(const QTemporaryDir& dir, const QString& address) {
    return {u"--data-dir"_s, dir.path(), u"--bind"_s, address};
}

// Start-up option 0: the window goes down at the first tick, where a tray would take it.
void prepare(const QTemporaryDir& dir) {
    put(dir.filePath(u"networks.txt"_s), cw::to_cp949(u"Test:트레이\r\nA\r\n"_s));
    put(dir.filePath(u"config.txt"_s), "30\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\ndefault\r\n");
    // No holidays: on any date the today window has nothing to show and goes at the first tick.
    put(dir.filePath(u"date/holiday.txt"_s), QByteArray());
}

void start_window(QProcess& p, const QTemporaryDir& dir, const QString& address) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(CW_BINARY), args_for(dir, address));
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The program's first tick has run: it searched, so it knows its own user. (Each check starts a
// process: QTRY counts its waits, not the time, so the timeouts below stay short.)
bool first_tick_done(const QTemporaryDir& dir, const QString& address) {
    return run(QStringLiteral(CW_BINARY), args_for(dir, address) + QStringList{u"who"_s, u"--known"_s})
        .contains(u"Test:트레이\t"_s);
}

QString window_tree() {
    return run(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
}

// The lines of the window tree below the first line that contains `parent`, while they are
// indented deeper than it.
QStringList children_of(const QString& tree, const QString& parent) {
    const QStringList lines = tree.split(u'\n');
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(parent))
            continue;
        const qsizetype indent = lines[i].indexOf(u"0x");
        for (qsizetype j = i + 1; j < lines.size(); ++j) {
            const qsizetype k = lines[j].indexOf(u"0x");
            if (k >= 0 && k <= indent)
                break;
            out.append(lines[j]);
        }
        break;
    }
    return out;
}

void stop(QProcess& p) {
    p.terminate();
    if (!p.waitForFinished(20000))
        p.kill();
}

} // namespace

class TestTray : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server (run under xvfb-run)");
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        if (QStandardPaths::findExecutable(u"xwininfo"_s).isEmpty())
            QSKIP("needs xwininfo (x11-utils)");
        // On an official holiday the today window has a name to show and stays up at the first tick.
        if (!cw::public_holiday_names(QDate::currentDate()).isEmpty())
            QSKIP("today is an official holiday: the today window stays up");
    }

    // No tray at all: after the first tick the window is still mapped, so the taskbar (or the
    // screen) keeps the way back to it.
    void without_a_tray_the_window_stays() {
        QTemporaryDir dir;
        prepare(dir);
        const QString address = u"127.0.150.21"_s;
        QProcess p;
        start_window(p, dir, address);
        QTRY_VERIFY_WITH_TIMEOUT(first_tick_done(dir, address), 10000);
        const QString info = run(u"xwininfo"_s, {u"-name"_s, u"Chimewick II"_s});
        QVERIFY2(info.contains(u"Map State: IsViewable"_s), qPrintable(info));
        stop(p);
    }

    // An X11 system tray (trayer owns the tray selection): the icon is embedded in its panel.
    void x11_tray_embeds_the_icon() {
        const QString trayer_path = QStandardPaths::findExecutable(u"trayer"_s);
        if (trayer_path.isEmpty())
            QSKIP("needs trayer");
        QProcess trayer;
        trayer.start(trayer_path, {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"pixel"_s,
                                   u"--width"_s, u"100"_s, u"--height"_s, u"24"_s});
        QTRY_VERIFY_WITH_TIMEOUT(window_tree().contains(u"(\"panel\" \"trayer\")"_s), 10000);
        QVERIFY(!children_of(window_tree(), u"(\"panel\" \"trayer\")"_s).join(u'\n').contains(u"\"chimewick\")"_s));

        QTemporaryDir dir;
        prepare(dir);
        const QString address = u"127.0.150.22"_s;
        QProcess p;
        start_window(p, dir, address);
        // The icon's window carries the program's class "chimewick".
        QTRY_VERIFY_WITH_TIMEOUT(
            children_of(window_tree(), u"(\"panel\" \"trayer\")"_s).join(u'\n').contains(u"\"chimewick\")"_s), 30000);
        stop(p);
        stop(trayer);
    }

    // A StatusNotifier host on the session bus: the program registers its item there, and
    // activating the item brings the window up.
    void status_notifier_host_gets_the_item() {
        FakeWatcher watcher;
        QVERIFY(watcher.publish());

        QTemporaryDir dir;
        prepare(dir);
        const QString address = u"127.0.150.23"_s;
        QProcess p;
        start_window(p, dir, address);
        QTRY_VERIFY_WITH_TIMEOUT(!watcher.registered.isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(first_tick_done(dir, address), 10000);

        // The item is served by the program: read its tool tip and icon.
        const auto [service, path] = watcher.item();
        const auto get = [&](const QString& property) {
            QDBusMessage m =
                QDBusMessage::createMethodCall(service, path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
            m << u"org.kde.StatusNotifierItem"_s << property;
            const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
            return r.arguments().value(0).value<QDBusVariant>().variant();
        };
        QCOMPARE(get(u"Status"_s).toString(), u"Active"_s);
        QVERIFY(!get(u"IconPixmap"_s).isNull() || !get(u"IconName"_s).toString().isEmpty());

        // Each activation is a tray click: down into the tray (unmapped), then up again.
        const auto map_state = [] { return run(u"xwininfo"_s, {u"-name"_s, u"Chimewick II"_s}); };
        QCOMPARE(watcher.activate(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(map_state().contains(u"Map State: IsViewable"_s), 10000);
        QCOMPARE(watcher.activate(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(map_state().contains(u"Map State: IsUnMapped"_s), 10000);
        QCOMPARE(watcher.activate(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(map_state().contains(u"Map State: IsViewable"_s), 10000);

        stop(p);
    }
};

QTEST_GUILESS_MAIN(TestTray)
#include "test_tray.moc"
