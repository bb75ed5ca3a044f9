// A folder sent and received, against a plain "tar | socket | tar" copy of the same folder in the
// same run. Loopback only (127.0.46.x).
//
//   bench_folder               a folder of 10,000 small files
//   bench_folder --big MiB     also a folder of MiB MiB (four files of random bytes), e.g. 2048
//
// Ours: the send tool as a process (it packs the folder into a ZIP file, streamed, then sends it)
// to a running headless copy, timed from the tool's start to the ZIP file in place, then
// "Extract here" (extract_zip) timed on its own. Peak memory (VmHWM) of the sender and of the
// receiver. Plain: a child process that runs "tar -c" into a socket, and one that feeds the socket
// into "tar -x", timed from the start to the last file written.
#include "files/zip_extract.h"

#include "bench_common.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using cwbench::say;
// Polls the condition every 5 ms instead of the shared default of 2 ms; the result is whether the
// condition held when the wait ended, so a timeout gives false.
bool wait_until(const std::function<bool()>& done, int timeout_ms) {
    return cwbench::wait_until(done, timeout_ms, 5);
}

// Reads the kernel's high-water mark of resident memory in KiB; a line such as "VmHWM:   123456
// kB" yields 123456 after the label is cut, trimmed and split on the first space. Gives -1 when
// the status file cannot be opened, for instance once the process has gone.
qint64 peak_kib(qint64 pid) {
    QFile f(u"/proc/%1/status"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Files and bytes under a folder.
std::pair<qint64, qint64> census(const QString& dir) {
    // Counts regular and hidden files at every depth but no directories; the pair is compared
    // whole against the source folder to judge a copy intact.
    qint64 files = 0, bytes = 0;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++files;
        bytes += it.fileInfo().size();
    }
    return {files, bytes};
}

// A process whose peak memory is sampled while it runs.
struct Watched {
    QProcess process;
    qint64 peak = -1;
    QTimer poll;
    Watched() {
        // VmHWM already only grows, so the latest positive sample is kept rather than a maximum;
        // after the process exits the read fails and the last sample stays.
        QObject::connect(&poll, &QTimer::timeout, &process, [this] {
            const qint64 p = peak_kib(process.processId());
            if (p > 0)
                peak = p;
        });
    }
    void start(const QString& program, const QStringList& args) {
        // The child's stderr goes to this program's stderr while stdout stays readable; sampling
        // starts only once the process has been started, every 20 ms.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, args);
        poll.start(20);
    }
};

// ---- the plain copy: children of this program, blocking sockets and tar

int tar_sink(const QString& address, const QString& dest) {
    // Runs in a child started with the "tar-sink" argument; port 0 lets the system pick one, and
    // the result is 1 only if bind, listen or the exec fails.
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr);
    if (::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(server, 1) != 0)
        return 1;
    // Reads back the port the system chose, since none was set before bind.
    socklen_t len = sizeof a;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&a), &len);
    std::printf("ready %d\n", ntohs(a.sin_port));
    // Flushed at once because the parent waits for this line on a pipe before it starts the
    // source.
    std::fflush(stdout);
    const int s = ::accept(server, nullptr, nullptr);
    // tar reads the socket itself, as "nc -l | tar -x" would hand it the bytes.
    ::dup2(s, 0);
    ::execlp("tar", "tar", "-xf", "-", "-C", QFile::encodeName(dest).constData(), static_cast<char*>(nullptr));
    return 1;
}

// Runs in a child started with "tar-source"; tar archives the folder by its own name relative to
// its parent, so the receiver recreates dest/name, which plain_copy checks.
int tar_source(const QString& address, int port, const QString& parent, const QString& name) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    ::inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return 1;
    ::dup2(s, 1);
    ::execlp("tar", "tar", "-cf", "-", "-C", QFile::encodeName(parent).constData(), QFile::encodeName(name).constData(),
             static_cast<char*>(nullptr));
    return 1;
}

struct Run {
    // Negative seconds and peaks mean not measured, for instance when ours failed before timing.
    double seconds = -1;
    double extract_seconds = 0;
    qint64 sender_peak = -1;
    qint64 receiver_peak = -1;
    bool intact = false;
};

Run plain_copy(const QString& folder, const std::pair<qint64, qint64>& expected) {
    Run r;
    QTemporaryDir dest(QDir::currentPath() + u"/bench-plain-XXXXXX"_s);
    Watched sink, source;
    QByteArray out;
    QObject::connect(&sink.process, &QProcess::readyReadStandardOutput, &sink.process,
                     [&] { out += sink.process.readAllStandardOutput(); });
    QElapsedTimer t;
    t.start();
    // Separate channels keep the sink's stdout readable for its "ready <port>" line.
    sink.process.setProcessChannelMode(QProcess::SeparateChannels);
    sink.process.start(QCoreApplication::applicationFilePath(), {u"tar-sink"_s, u"127.0.46.9"_s, dest.path()});
    sink.poll.start(20);
    wait_until([&] { return out.contains("ready"); }, 10000);
    // Skips "ready " (six characters) and takes the rest of the output as the port.
    const QString port = QString::fromLatin1(out.mid(out.indexOf("ready") + 6).trimmed());
    const QFileInfo info(folder);
    source.start(QCoreApplication::applicationFilePath(),
                 {u"tar-source"_s, u"127.0.46.9"_s, port, info.absolutePath(), info.fileName()});
    // Timing stops when the sink exits, that is when tar -x has written the last file; the wait
    // allows up to 30 minutes.
    wait_until([&] { return sink.process.state() == QProcess::NotRunning; }, 1800000);
    r.seconds = t.nsecsElapsed() / 1e9;
    // The source is awaited after timing, so its exit does not count in the figure.
    wait_until([&] { return source.process.state() == QProcess::NotRunning; }, 60000);
    r.sender_peak = source.peak;
    r.receiver_peak = sink.peak;
    r.intact = census(dest.filePath(info.fileName())) == expected;
    return r;
}

// ---- ours: the send tool and a headless copy

Run chimewick_copy(const QString& binary, const QString& folder, const std::pair<qint64, qint64>& expected) {
    Run r;
    // The receiving folder sits under the current directory, like the plain copy's destination, so
    // both write to the same disk.
    QTemporaryDir recv_dir(QDir::currentPath() + u"/bench-recv-XXXXXX"_s), send_dir;
    QFile n(recv_dir.filePath(u"networks.txt"_s));
    if (!n.open(QIODevice::WriteOnly))
        return r;
    n.write("Bench\r\nA\r\n");
    n.close();
    Watched receiver;
    QByteArray out;
    QObject::connect(&receiver.process, &QProcess::readyReadStandardOutput, &receiver.process,
                     [&] { out += receiver.process.readAllStandardOutput(); });
    receiver.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    receiver.process.start(binary, {u"--data-dir"_s, recv_dir.path(), u"--bind"_s, u"127.0.46.5"_s, u"--headless"_s});
    receiver.poll.start(20);
    // Returns the run with seconds -1 when the receiver does not announce itself within 10 s.
    if (!wait_until([&] { return out.contains("ready "); }, 10000))
        return r;

    Watched sender;
    QElapsedTimer t;
    t.start();
    sender.start(binary, {u"--data-dir"_s, send_dir.path(), u"--bind"_s, u"127.0.46.6"_s, u"send"_s, u"--wait-ms"_s,
                          u"0"_s, u"--to"_s, u"127.0.46.5"_s, u"--attach"_s, folder, u"folder"_s});
    // Ends when the receiver reports a file or the sender exits; the second wait gives the report
    // up to 60 s more in case the sender finished first.
    wait_until([&] { return out.contains("\nFILE ") || sender.process.state() == QProcess::NotRunning; }, 1800000);
    wait_until([&] { return out.contains("\nFILE "); }, 60000);
    r.seconds = t.nsecsElapsed() / 1e9;
    wait_until([&] { return sender.process.state() == QProcess::NotRunning; }, 60000);
    r.sender_peak = sender.peak;
    receiver.poll.stop();
    // A final sample is taken after polling stops, because the last timer sample may predate the
    // receiver's peak.
    r.receiver_peak = std::max(receiver.peak, peak_kib(receiver.process.processId()));
    receiver.process.terminate();
    receiver.process.waitForFinished(10000);

    const QString name = QFileInfo(folder).fileName();
    const QString zip = recv_dir.filePath(u"down/"_s + name + u".zip"_s);
    QElapsedTimer x;
    x.start();
    // Limits come from the ZIP's own size and the free space where it is extracted.
    const cw::ExtractResult e =
        cw::extract_zip(zip, recv_dir.filePath(u"down"_s),
                        cw::extract_limits(QFileInfo(zip).size(), QStorageInfo(recv_dir.path()).bytesAvailable()));
    r.extract_seconds = x.nsecsElapsed() / 1e9;
    // Intact needs all three: the sender exited with 0, extraction succeeded and the extracted
    // folder matches the source's file and byte counts.
    r.intact = sender.process.exitCode() == 0 && e.ok() && census(recv_dir.filePath(u"down/"_s + name)) == expected;
    return r;
}

void report(const QString& what, const Run& plain, const Run& ours) {
    // Peaks are in KiB, so dividing by 1024 gives MB.
    say(u"%1\n  plain tar|socket|tar: %2 s, sender %3 MB, receiver %4 MB peak, intact %5"_s.arg(what)
            .arg(plain.seconds, 0, 'f', 2)
            .arg(plain.sender_peak / 1024.0, 0, 'f', 1)
            .arg(plain.receiver_peak / 1024.0, 0, 'f', 1)
            .arg(plain.intact ? u"yes"_s : u"NO"_s));
    say(u"  chimewick send (pack + send): %1 s, sender %2 MB, receiver %3 MB peak, intact %4; extract %5 s"_s
            .arg(ours.seconds, 0, 'f', 2)
            .arg(ours.sender_peak / 1024.0, 0, 'f', 1)
            .arg(ours.receiver_peak / 1024.0, 0, 'f', 1)
            .arg(ours.intact ? u"yes"_s : u"NO"_s)
            .arg(ours.extract_seconds, 0, 'f', 2));
    // Both ratios divide by the plain copy's time; the second adds the separate extraction to
    // ours.
    say(u"  time ratio ours/plain: %1 (send), %2 (send + extract)"_s.arg(ours.seconds / plain.seconds, 0, 'f', 2)
            .arg((ours.seconds + ours.extract_seconds) / plain.seconds, 0, 'f', 2));
}

void bench(const QString& binary, const QString& folder, const QString& what) {
    const auto expected = census(folder);
    ::sync();
    const Run plain = plain_copy(folder, expected);
    ::sync();
    const Run ours = chimewick_copy(binary, folder, expected);
    report(u"== %1: %2 files, %3 MiB"_s.arg(what).arg(expected.first).arg(expected.second / 1048576.0, 0, 'f', 1),
           plain, ours);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program re-enters itself as the plain copy's children when the first argument names a
    // role.
    if (args.value(1) == u"tar-sink")
        return tar_sink(args.value(2), args.value(3));
    if (args.value(1) == u"tar-source")
        return tar_source(args.value(2), args.value(3).toInt(), args.value(4), args.value(5));
    qint64 big_mib = 0;
    if (args.value(1) == u"--big")
        big_mib = args.value(2).toLongLong();

    QTemporaryDir dir(QDir::currentPath() + u"/bench-folder-XXXXXX"_s);
    {
        const QString small = dir.filePath(u"small"_s);
        // 100 folders of 100 files; file f of folder d holds 100 + (d·100 + f) mod 3000 bytes,
        // e.g. d=1, f=5 gives 205 bytes of the letter 'f'.
        for (int d = 0; d < 100; ++d) {
            QDir().mkpath(small + u"/d%1"_s.arg(d));
            for (int f = 0; f < 100; ++f) {
                QFile file(small + u"/d%1/f%2.txt"_s.arg(d).arg(f));
                if (file.open(QIODevice::WriteOnly))
                    file.write(QByteArray(100 + (d * 100 + f) % 3000, char('a' + f % 26)));
            }
        }
        bench(QStringLiteral(CW_BINARY), small, u"10,000 small files"_s);
    }
    if (big_mib > 0) {
        const QString big = dir.filePath(u"big"_s);
        QDir().mkpath(big);
        // One random 1 MiB block is reused for every write, with its first byte set to the block's
        // index so consecutive blocks differ.
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (char& c : block)
            c = char(QRandomGenerator::global()->bounded(256));
        for (int i = 0; i < 4; ++i) {
            QFile f(big + u"/part%1.bin"_s.arg(i));
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            // Each of the four files gets big_mib/4 blocks: 2048 gives 512 MiB each, while 10
            // gives 2 each, 8 MiB in all.
            for (qint64 m = 0; m < big_mib / 4; ++m) {
                block[0] = char(m);
                f.write(block);
            }
        }
        bench(QStringLiteral(CW_BINARY), big, u"big folder"_s);
    }
    return 0;
}
