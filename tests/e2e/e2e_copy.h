#pragma once
// A copy of the program as a separate headless process, on its own loopback address and data
// folder, and the command-line tools run against it.

#include "file_helpers.h"
#include "text/cp949.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace cwtest {

struct ToolRun {
    int status = -1; // -1: did not end in time or crashed
    QString out;
    QString err;
};

struct Copy {
    QTemporaryDir dir;
    QString address;
    QString identity;
    QProcess process;
    QByteArray out;

    Copy(const QString& address_, const QString& identity_) : address(address_), identity(identity_) {
        put(dir.filePath(QStringLiteral("networks.txt")), cw::to_cp949(identity + QStringLiteral("\r\nA\r\n")));
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                         [this] { out += process.readAllStandardOutput(); });
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~Copy() {
        if (process.state() != QProcess::NotRunning) {
            // A friendly end first, so the copy leaves the network as a user's copy would.
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }
    QStringList args() const { return {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--bind"), address}; }
    void start() { process.start(QStringLiteral(CW_BINARY), args() + QStringList{QStringLiteral("--headless")}); }
    bool ready() const { return out.contains("ready " + address.toLatin1()); }
    // The lines the copy printed that start with kind ("MSG", "FILE" ...).
    QList<QByteArray> lines(const char* kind) const {
        QList<QByteArray> l;
        for (const QByteArray& line : out.split('\n'))
            if (line.startsWith(kind))
                l.append(line);
        return l;
    }
    // Runs a tool on this copy's data folder and waits for it to end; the event loop keeps turning.
    ToolRun tool(const QStringList& arguments) const {
        QProcess p;
        p.start(QStringLiteral(CW_BINARY), args() + arguments);
        ToolRun r;
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000))
            return r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        const QByteArray err = p.readAllStandardError();
        // Still shown in the test log, as a forwarded channel would.
        fwrite(err.constData(), 1, size_t(err.size()), stderr);
        r.err = QString::fromUtf8(err);
        return r;
    }
};

} // namespace cwtest
