// The program with its windows (offscreen) as a separate process, beside a headless peer, on
// 127.0.44.x: it joins the network, gives way to a newer copy, and leaves on SIGTERM.
#include "text/cp949.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "file_helpers.h"

using namespace Qt::StringLiterals;
using cwtest::put;

namespace {

QStringList args_for(const QTemporaryDir& dir, const QString& address) {
    return {u"--data-dir"_s, dir.path(), u"--bind"_s, address};
}

void prepare(const QTemporaryDir& dir, const QString& identity) {
    put(dir.filePath(u"networks.txt"_s), cw::to_cp949(identity + u"\r\nA\r\n"_s));
    // Start-up option 3: the window stays as it is; no hot key.
    put(dir.filePath(u"config.txt"_s), "30\r\n3\r\n1\r\n0\r\n0\r\n0\r\n0\r\ndefault\r\n");
}

void start_window(QProcess& p, const QTemporaryDir& dir, const QString& address) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(CW_BINARY), args_for(dir, address));
}

} // namespace

class TestE2EWindow : public QObject {
    Q_OBJECT

    // The peer's user directory as it stands, without a new search.
    QString known_by(const QTemporaryDir& dir, const QString& address) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(CW_BINARY), args_for(dir, address) + QStringList{u"who"_s, u"--known"_s});
        if (!p.waitForFinished(20000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private Q_SLOTS:
    void window_joins_gives_way_and_leaves() {
        QTemporaryDir peer_dir, dir;
        prepare(peer_dir, u"Lee"_s);
        prepare(dir, u"Sales:김철수"_s);
        const QString peer_address = u"127.0.44.3"_s, address = u"127.0.44.2"_s;
        QProcess peer;
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer.start(QStringLiteral(CW_BINARY), args_for(peer_dir, peer_address) + QStringList{u"--headless"_s});
        QVERIFY(peer.waitForReadyRead(10000));

        // The window's first tick searches the subnet: the peer learns of it.
        QProcess first;
        start_window(first, dir, address);
        const QString listed = u"Sales:김철수\t127.0.44.2\t"_s;
        QTRY_VERIFY_WITH_TIMEOUT(known_by(peer_dir, peer_address).contains(listed), 20000);

        // A newer copy on the same data folder: the first one leaves and ends.
        QProcess second;
        start_window(second, dir, address);
        QTRY_VERIFY_WITH_TIMEOUT(first.state() == QProcess::NotRunning, 20000);
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(known_by(peer_dir, peer_address).contains(listed), 20000);

        // SIGTERM (as at log-off): the leave datagram goes out before the process ends.
        ::kill(pid_t(second.processId()), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QTRY_VERIFY_WITH_TIMEOUT(!known_by(peer_dir, peer_address).contains(u"127.0.44.2"_s), 10000);

        peer.terminate();
        QVERIFY(peer.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestE2EWindow)
#include "test_e2e_window.moc"
