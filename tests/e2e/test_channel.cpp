// The local channel between copies: the same user gets answers, another user gets none.
#include "app/instance_channel.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// In a child process as another user: 0 when the channel gave no answer, 1 when it did.
[[noreturn]] void ask_as(uid_t uid, const QByteArray& path) {
    if (::setgid(uid) != 0 || ::setuid(uid) != 0)
        ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.constData(), sizeof a.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        ::_exit(0);
    const char request[] = "{\"cmd\":\"who\",\"known\":true}\n";
    if (::write(fd, request, sizeof request - 1) < 0)
        ::_exit(0);
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buf[64];
    ::_exit(::read(fd, buf, sizeof buf) > 0 ? 1 : 0);
}
// In a child process as another user: listens at path and waits for one client; 1 when the
// client sent anything, 0 when it sent nothing.
[[noreturn]] void squat_as(uid_t uid, const QByteArray& path) {
    if (::setgid(uid) != 0 || ::setuid(uid) != 0)
        ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.constData(), sizeof a.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0)
        ::_exit(3);
    ::chmod(path.constData(), 0777);
    const int c = ::accept(fd, nullptr, nullptr);
    timeval tv{3, 0};
    ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buf[64];
    ::_exit(::read(c, buf, sizeof buf) > 0 ? 1 : 0);
}

int reap(pid_t child) {
    int status = -1;
    bool reaped = false;
    if (!QTest::qWaitFor([&] { return reaped || (reaped = ::waitpid(child, &status, WNOHANG) == child); }, 10000))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

class TestChannel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void same_user_only() {
        QTemporaryDir dir;
        const QString name = cw::instance_server_name(dir.path());
        QCOMPARE(name, cw::instance_server_name(dir.path() + u"/."_s)); // one name per folder
        QVERIFY(name != cw::instance_server_name(dir.filePath(u"other"_s)));
        cw::InstanceServer server;
        QString error;
        QVERIFY2(server.listen(name, &error), qPrintable(error));
        connect(&server, &cw::InstanceServer::request, this,
                [](const QJsonObject& req, const cw::InstanceServer::Respond& respond) {
                    respond(QJsonObject{{u"echo"_s, req.value(u"cmd"_s)}});
                });

        cw::InstanceClient client;
        QSignalSpy answered(&client, &cw::InstanceClient::answered);
        client.ask(name, QJsonObject{{u"cmd"_s, u"who"_s}}, 5000);
        QVERIFY(answered.wait());
        QCOMPARE(answered[0][0].toJsonObject().value(u"echo"_s).toString(), u"who"_s);

        if (::getuid() != 0)
            QSKIP("another user can only be played by root");
        const QByteArray path = QFile::encodeName(name);
        QVERIFY(QFile::exists(QString::fromLocal8Bit(path)));
        // Open the socket file to everyone, so that only the check of the peer's user is left.
        QVERIFY(::chmod(path.constData(), 0777) == 0);
        const pid_t child = ::fork();
        if (child == 0)
            ask_as(65534, path);
        int status = -1;
        bool reaped = false;
        QTRY_VERIFY_WITH_TIMEOUT(reaped || (reaped = ::waitpid(child, &status, WNOHANG) == child), 10000);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // Nobody else can make or replace the place where the socket lives: a taken folder in /tmp
    // sends the channel to one in the user's own home, not off.
    void channel_folder_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("in_tmp");
        QTest::newRow("made fresh") << u"none"_s << true;
        QTest::newRow("ours already") << u"ours"_s << true;
        QTest::newRow("open to others") << u"world-writable"_s << false;
        QTest::newRow("a link") << u"link"_s << false;
        QTest::newRow("a file") << u"file"_s << false;
        QTest::newRow("another user's") << u"foreign"_s << false;
    }
    void channel_folder() {
        QFETCH(QString, setup);
        QFETCH(bool, in_tmp);
        QTemporaryDir tmp, home;
        const QString dir = tmp.filePath(u"chimewick-%1"_s.arg(::getuid()));
        const QString cache = home.filePath(u".cache"_s);
        const QByteArray d = QFile::encodeName(dir);
        if (setup == u"ours" || setup == u"world-writable" || setup == u"foreign")
            QVERIFY(::mkdir(d.constData(), 0700) == 0);
        if (setup == u"world-writable")
            QVERIFY(::chmod(d.constData(), 0777) == 0);
        if (setup == u"link") {
            QVERIFY(QDir(tmp.path()).mkdir(u"elsewhere"_s));
            QVERIFY(QFile::link(tmp.filePath(u"elsewhere"_s), dir));
        }
        if (setup == u"file")
            QVERIFY(QFile(dir).open(QIODevice::WriteOnly));
        if (setup == u"foreign") {
            if (::getuid() != 0)
                QSKIP("another user's folder can only be made by root");
            QVERIFY(::chown(d.constData(), 65534, 65534) == 0);
        }
        QString error;
        const QString got = cw::instance_channel_dir(QString(), tmp.path(), cache, &error);
        const QString expected = in_tmp ? dir : cache + u"/chimewick"_s;
        QCOMPARE(got, expected);
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(expected).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        // The same answer the next time, as every copy must find the same place.
        QCOMPARE(cw::instance_channel_dir(QString(), tmp.path(), cache, &error), expected);
        if (!in_tmp) {
            // With the home's folder open to others too, there is no safe place: nothing is used.
            QVERIFY(::chmod(QFile::encodeName(expected).constData(), 0777) == 0);
            QVERIFY(cw::instance_channel_dir(QString(), tmp.path(), cache, &error).isEmpty());
            QVERIFY(error.contains(cache));
        }
        // The runtime folder, when there is one, is held to the same rule.
        QCOMPARE(cw::instance_channel_dir(tmp.path(), QString(), cache, &error), tmp.path());
        QVERIFY(::chmod(QFile::encodeName(tmp.path()).constData(), 0777) == 0);
        QVERIFY(cw::instance_channel_dir(tmp.path(), QString(), cache, &error).isEmpty());
    }

    // A listener of another user gets nothing from the tool, not even the request.
    void foreign_listener_gets_nothing() {
        if (::getuid() != 0)
            QSKIP("another user can only be played by root");
        QTemporaryDir tmp;
        QVERIFY(::chmod(QFile::encodeName(tmp.path()).constData(), 0777) == 0);
        const QByteArray path = QFile::encodeName(tmp.filePath(u"squat"_s));
        const pid_t child = ::fork();
        if (child == 0)
            squat_as(65534, path);
        QTRY_VERIFY(QFile::exists(QString::fromLocal8Bit(path)));
        cw::InstanceClient client;
        QSignalSpy foreign(&client, &cw::InstanceClient::foreign_server);
        QSignalSpy answered(&client, &cw::InstanceClient::answered);
        QSignalSpy failed(&client, &cw::InstanceClient::failed);
        QSignalSpy none(&client, &cw::InstanceClient::no_server);
        client.ask(QString::fromLocal8Bit(path), QJsonObject{{u"cmd"_s, u"send"_s}, {u"text"_s, u"secret"_s}}, 5000);
        QVERIFY2(foreign.wait(), qPrintable(u"failed %1, no server %2"_s.arg(failed.size()).arg(none.size())));
        QVERIFY(foreign[0][0].toString().contains(u"65534"_s));
        QCOMPARE(reap(child), 0);
        QVERIFY(answered.isEmpty());
    }

    void no_server_is_reported() {
        QTemporaryDir dir;
        cw::InstanceClient client;
        QSignalSpy none(&client, &cw::InstanceClient::no_server);
        QSignalSpy failed(&client, &cw::InstanceClient::failed);
        client.ask(cw::instance_server_name(dir.path()), QJsonObject{{u"cmd"_s, u"quit"_s}}, 1000);
        QTRY_VERIFY(!none.isEmpty() || !failed.isEmpty());
        QCOMPARE(none.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestChannel)
#include "test_channel.moc"
