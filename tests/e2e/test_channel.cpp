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
        const QByteArray path = QFile::encodeName(QDir::tempPath() + u'/' + name);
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
