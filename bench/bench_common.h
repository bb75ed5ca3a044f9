#pragma once
// What the benchmark programs share: a line on stdout at once, and waiting on the event loop.

#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace cwbench {

inline void say(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Runs the event loop (sleeping between events, so the processes measured keep the CPU) until
// done() holds or the time is up; done() is looked at every poll_ms.
inline bool wait_until(const std::function<bool()>& done, int timeout_ms, int poll_ms = 2) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer check, limit;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] { loop.quit(); });
    check.start(poll_ms);
    limit.start(timeout_ms);
    loop.exec();
    return done();
}

} // namespace cwbench
