// The program with its windows on a Wayland compositor (weston's headless backend, started here),
// as a separate process on 127.0.47.2: the window opens, the hot key that Wayland cannot give
// raises no modal box, and "show" brings the window up.
#include "app/instance_channel.h"
#include "calendar/public_holidays.h"
#include "text/cp949.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "file_helpers.h"

using namespace Qt::StringLiterals;
using cwtest::put;

namespace {

const QString kAddress = u"127.0.47.2"_s;
const QString kIdentity = u"Test:웨이랜드"_s;

QStringList args_for(const QString& dir) {
    return {u"--data-dir"_s, dir, u"--bind"_s, kAddress};
}

QString run_tool(const QString& dir, const QStringList& tool, int* status) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(CW_BINARY), args_for(dir) + tool);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
    }
    *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestWindowWayland : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime; // the compositor's socket and the local channel, private to the test
    QProcess m_weston;
    QString m_socket = u"chimewick-test-wayland"_s;

    // The running copy's answer to "show", read from the local channel as the tool gets it.
    QJsonObject show(const QString& dir) {
        cw::InstanceClient client;
        QSignalSpy answered(&client, &cw::InstanceClient::answered);
        client.ask(cw::instance_server_name(dir), QJsonObject{{u"cmd"_s, u"show"_s}}, 10000);
        if (!answered.wait(15000))
            return {};
        return answered.first().first().toJsonObject();
    }

private Q_SLOTS:
    void initTestCase() {
        // On an official holiday the today window has a name to show and stays up at the first tick.
        if (!cw::public_holiday_names(QDate::currentDate()).isEmpty())
            QSKIP("today is an official holiday: the today window stays up");
        const QString weston = QStandardPaths::findExecutable(u"weston"_s);
        if (weston.isEmpty())
            QSKIP("weston is not installed (Debian: weston)");
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms/libqwayland-generic.so"_s))
            QSKIP("Qt's Wayland platform plugin is not installed (Debian: qt6-wayland)");
        QVERIFY(m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        m_weston.setProcessChannelMode(QProcess::MergedChannels);
        m_weston.start(weston, {u"--backend=headless-backend.so"_s, u"--socket="_s + m_socket, u"--idle-time=0"_s});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_runtime.filePath(m_socket)), 10000);
    }
    void cleanupTestCase() {
        m_weston.terminate();
        if (!m_weston.waitForFinished(10000))
            m_weston.kill();
    }

    void window_opens_without_a_modal_box_and_comes_back() {
        QTemporaryDir dir;
        put(dir.filePath(u"networks.txt"_s), cw::to_cp949(kIdentity + u"\r\nA\r\n"_s));
        // Start-up option 0 (down at the first tick) and the Ctrl+Shift hot key, which Wayland
        // cannot give a program.
        put(dir.filePath(u"config.txt"_s), "30\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\ndefault\r\n");
        put(dir.filePath(u"date/holiday.txt"_s), QByteArray());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s); // no desktop portal either
        env.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
        env.insert(u"WAYLAND_DISPLAY"_s, m_socket);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(CW_BINARY), args_for(dir.path()));

        // The first tick has run (the hot key is registered there) once the copy knows itself.
        int status = -1;
        QTRY_VERIFY_WITH_TIMEOUT(run_tool(dir.path(), {u"who"_s, u"--known"_s}, &status).contains(kIdentity), 20000);
        QTest::qWait(1000);
        QVERIFY2(p.state() == QProcess::Running, "the program ended on Wayland");

        const QJsonObject answer = show(dir.path());
        QVERIFY2(answer.value(u"shown"_s).toBool(), "no answer to show");
        QVERIFY2(
            !answer.value(u"modal"_s).toBool(),
            qPrintable(u"a modal box is open: "_s + answer.value(u"windows"_s).toVariant().toStringList().join(u", ")));
        QVERIFY(answer.value(u"windows"_s).toArray().contains(u"Chimewick II"_s));
        QVERIFY(answer.value(u"up"_s).toBool());

        // The tool exits 0 while the copy runs, and 1 with a message when none does.
        run_tool(dir.path(), {u"show"_s}, &status);
        QCOMPARE(status, 0);
        p.terminate();
        QVERIFY(p.waitForFinished(20000));
        run_tool(dir.path(), {u"show"_s}, &status);
        QCOMPARE(status, 1);
    }
};

QTEST_GUILESS_MAIN(TestWindowWayland)
#include "test_window_wayland.moc"
