// Network benchmarks, each against a baseline measured in the same run. Loopback only
// (127.0.40.x and 127.0.41.x).
//
//   bench_net burst           20 senders x 250 messages into a running copy, against a plain
//                             TCP sink; messages lost are counted in the receiver's daily log
//   bench_net file [MiB] [N]  a file (default 1024 MiB) from the send tool to a running copy,
//                             against a plain blocking socket copy into the same folder, N pairs
//                             (default 9, at least 5); peak memory of sender and receiver, also
//                             for a 64 MiB file
//   bench_net sweep           a search answered by 250 simulated peers, against a bare socket
//                             sending the same 250 announcements
//   bench_net limits          peak memory of a running copy while 500 connections each send
//                             8,688 bytes slowly, and while datagrams arrive as fast as one
//                             loopback sender can send them for 10 seconds (127.0.111.x)
//   bench_net secure [MiB] [N] the secure link against the clear one between two copies: a file
//                             (default 256 MiB, N pairs, default 3), bursts of messages into a
//                             running copy, and the cost of a handshake (127.0.43.x)
//   bench_net handshake [N]   N (default 300) empty connections one after another into a running
//                             copy, clear and over TLS: wall time and the processor time both ends
//                             spent on each (127.0.43.x)
//   bench_net                 all of them (secure and handshake included)
#include "messaging/presence_datagram.h"
#include "net/delivery.h"
#include "net/messenger.h"
#include "net/secure_identity.h"
#include "net/secure_link.h"
#include "text/cp949.h"

#include "bench_common.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs network benchmarks against the program's own binary, started as headless children (Copy) on
// loopback addresses, each set beside a baseline in the same run. The baselines are children of
// this same executable running as a plain message sink, a blocking file sink or a datagram
// flooder. main selects these modes by the first argument and returns straight from them, so they
// never run the benchmarks. Copy reads each child's standard output line by line and polls its
// peak memory from /proc; the run functions wait with wait_until and then read those fields.
// Timings are taken over several rounds and reported as medians. File runs are paired with a
// baseline under the same load, so their ratios can be compared.
const QString kBinary = QStringLiteral(CW_BINARY);

using cwbench::say;
using cwbench::wait_until;

// The middle value (the upper one of an even count).
double median(std::vector<double> v) {
    // Works on a copy, so the caller's order is kept. Example: for {4, 1, 3, 2}, index 2 holds 3
    // after nth_element.
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// A line of a running process's /proc status in KiB, or -1.
qint64 status_kib(qint64 pid, const QByteArray& key) {
    // Reads the whole status file and returns the first word after the first line that starts with
    // key. For example, "VmHWM:    52344 kB" gives 52344. It returns -1 when the file cannot be
    // opened, for example once the process has exited, or when no line matches.
    QFile f(u"/proc/%1/status"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
// Peak resident memory (VmHWM) and resident memory now (VmRSS).
qint64 peak_kib(qint64 pid) {
    return status_kib(pid, "VmHWM:");
}
qint64 rss_kib(qint64 pid) {
    return status_kib(pid, "VmRSS:");
}

// Processor time (user and system) a running process has had so far, in seconds; -1 unknown.
double cpu_seconds(qint64 pid) {
    QFile f(u"/proc/%1/stat"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // Fields after the command name, which may hold blanks, in parentheses.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // Both times are in clock ticks. For example, 250 + 50 ticks at 100 ticks per second give 3 s.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}
double own_cpu_seconds() {
    // User and system time of this process, with seconds and microseconds summed separately.
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A headless copy in its own data folder; its output is read as it comes.
struct Copy {
    QProcess process;
    // Output that has not yet reached a newline waits here for the rest of its line.
    QByteArray out;
    // The number of lines starting with "MSG " so far; the burst, secure and limits runs wait on
    // it.
    int msg_lines = 0;
    QList<QByteArray> file_lines;
    // When the first file line came, on this clock: the event loop's polling adds nothing to it.
    const QElapsedTimer* clock = nullptr;
    qint64 file_line_ns = -1;
    // The last positive VmHWM reading, in KiB, refreshed every 50 ms while the child runs.
    qint64 peak = -1;
    QTimer poll;

    Copy() {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] {
            out += process.readAllStandardOutput();
            qsizetype lf;
            // Complete lines are removed from the front once handled, so startsWith always looks
            // at the current line. Text after the last newline stays in out until more output
            // arrives.
            while ((lf = out.indexOf('\n')) >= 0) {
                if (out.startsWith("MSG "))
                    ++msg_lines;
                else if (out.startsWith("FILE ")) {
                    // Only the first FILE line sets the time, and only when a clock has been
                    // given; chimewick_copy gives one.
                    if (file_lines.isEmpty() && clock)
                        file_line_ns = clock->nsecsElapsed();
                    file_lines.append(out.left(lf));
                } else if (out.startsWith("ready "))
                    ready = true;
                out.remove(0, lf + 1);
            }
        });
        QObject::connect(&poll, &QTimer::timeout, &process, [this] {
            const qint64 p = peak_kib(process.processId());
            // A failed read returns -1 and is ignored, so the last good peak survives the child's
            // exit.
            if (p > 0)
                peak = p;
        });
    }
    // Set by a line starting with "ready "; start waits on it.
    bool ready = false;
    bool start(const QString& dir, const QString& address) {
        // The child is launched only if networks.txt could first be written into its data folder.
        QFile n(dir + u"/networks.txt"_s);
        if (!n.open(QIODevice::WriteOnly))
            return false;
        n.write("Bench\r\nA\r\n");
        n.close();
        // The child's errors pass through to this process's stderr while its stdout is read above.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(kBinary, {u"--data-dir"_s, dir, u"--bind"_s, address, u"--headless"_s});
        poll.start(50);
        // Returns false if no ready line came within 10 s; callers then report it and give up.
        return wait_until([this] { return ready; }, 10000);
    }
    void stop() {
        poll.stop();
        // Takes a last peak reading before terminating, because the /proc entry goes away once the
        // child has exited.
        const qint64 p = peak_kib(process.processId());
        if (p > 0)
            peak = p;
        process.terminate();
        process.waitForFinished(10000);
    }
};

QByteArray bench_message(int sender, int n) {
    // Each message carries the sender number and its index in the body and is encoded in CP949.
    return cw::to_cp949(u"sender%1\r\n(03/15(Fri)PM02:30\r\nReceived with:Bench,\r\n---------------------------\r\n"
                        "message %2 from sender %1 안녕하세요\r\n"_s.arg(sender)
                            .arg(n));
}

// Sends senders x per_sender messages, each sender one after another; calls done at the end.
void burst(const QString& to, int senders, int per_sender, QObject* ctx, int* finished, int* failed) {
    for (int s = 0; s < senders; ++s) {
        // The chain function sits behind a shared_ptr that the callbacks copy, so it stays alive
        // after this loop moves on.
        auto next = std::make_shared<std::function<void(int)>>();
        const QHostAddress from(u"127.0.40.%1"_s.arg(100 + s));
        *next = [=](int n) {
            if (n >= per_sender) {
                // Each sender adds to finished exactly once, when n reaches per_sender.
                ++*finished;
                return;
            }
            // A failed delivery is counted but the chain goes on, so every sender still reaches
            // per_sender.
            cw::deliver_bytes(from, to, 6713, bench_message(s, n), ctx, [=](bool ok) {
                if (!ok)
                    ++*failed;
                (*next)(n + 1);
            });
        };
        (*next)(0);
    }
}

// Counts every received heading, encoded in CP949 like the logs, across all .txt files under log/;
// the count is reported as messages logged.
int count_logged(const QString& dir) {
    int count = 0;
    const QByteArray heading = cw::to_cp949(u"●Received");
    QDirIterator it(dir + u"/log"_s, {u"*.txt"_s}, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            count += int(f.readAll().count(heading));
    }
    return count;
}

void run_burst() {
    const int senders = 20, per = 250, total = senders * per;
    say(u"== burst: %1 senders x %2 messages"_s.arg(senders).arg(per));

    // Baseline: a plain sink that only reads and closes.
    QProcess sink;
    QByteArray sink_out;
    QObject::connect(&sink, &QProcess::readyReadStandardOutput, &sink,
                     [&] { sink_out += sink.readAllStandardOutput(); });
    // The baseline sink is this executable in sink-msg mode; it prints "ready" once it is
    // listening.
    sink.start(QCoreApplication::applicationFilePath(), {u"sink-msg"_s, u"127.0.40.3"_s});
    wait_until([&] { return sink_out.contains("ready"); }, 10000);
    int finished = 0, failed = 0;
    QElapsedTimer t;
    t.start();
    QObject ctx;
    burst(u"127.0.40.3"_s, senders, per, &ctx, &finished, &failed);
    wait_until([&] { return finished == senders; }, 120000);
    // The sink prints one 'C' per closed connection. The uppercase letter never occurs in "ready",
    // so the count is connections only.
    wait_until([&] { return sink_out.count('C') >= total; }, 10000);
    const double base_s = t.nsecsElapsed() / 1e9;
    // The sink runs its event loop until stopped, so it has to be killed.
    sink.kill();
    sink.waitForFinished();
    say(u"plain sink:  %1 connections in %2 s = %3 messages/s (%4 failed)"_s.arg(sink_out.count('C'))
            .arg(base_s, 0, 'f', 3)
            .arg(total / base_s, 0, 'f', 0)
            .arg(failed));

    QTemporaryDir dir;
    Copy copy;
    if (!copy.start(dir.path(), u"127.0.40.2"_s)) {
        say(u"the receiving copy did not start"_s);
        return;
    }
    // A predicate that is never true makes this a 1 s pause with events running, letting the copy
    // settle before its memory is read.
    wait_until([] { return false; }, 1000);
    const qint64 rss_before = rss_kib(copy.process.processId());
    finished = failed = 0;
    t.restart();
    burst(u"127.0.40.2"_s, senders, per, &ctx, &finished, &failed);
    wait_until([&] { return finished == senders; }, 120000);
    // The 30 s limit keeps lost messages from hanging the run; the loss is reported from the log
    // below.
    wait_until([&] { return copy.msg_lines >= total; }, 30000);
    const double ours_s = t.nsecsElapsed() / 1e9;
    // What the copy keeps once the burst is over and it has been idle for a while.
    wait_until([] { return false; }, 3000);
    const qint64 rss_after = rss_kib(copy.process.processId());
    copy.stop();
    const int logged = count_logged(dir.path());
    say(u"chimewick:   %1 messages in %2 s = %3 messages/s (%4 failed to connect)"_s.arg(copy.msg_lines)
            .arg(ours_s, 0, 'f', 3)
            .arg(total / ours_s, 0, 'f', 0)
            .arg(failed));
    // Loss is total minus logged. The rate is base time over our time, so 2.0 s plain and 4.0 s
    // ours print 0.50.
    say(u"logged %1 of %2: %3 lost; %4 of the plain sink's rate"_s.arg(logged)
            .arg(total)
            .arg(total - logged)
            .arg(base_s / ours_s, 0, 'f', 2));
    say(u"resident memory: %1 MB before the burst, peak %2 MB, %3 MB 3 s after it"_s.arg(rss_before / 1024.0, 0, 'f', 1)
            .arg(copy.peak / 1024.0, 0, 'f', 1)
            .arg(rss_after / 1024.0, 0, 'f', 1));
}

// Plain copy: a blocking socket sender in this process, a blocking receiver child.
double plain_copy(const QString& src, const QString& dest) {
    QProcess sink;
    QByteArray out;
    QObject::connect(&sink, &QProcess::readyReadStandardOutput, &sink, [&] { out += sink.readAllStandardOutput(); });
    sink.start(QCoreApplication::applicationFilePath(), {u"sink-file"_s, u"127.0.40.7"_s, dest});
    wait_until([&] { return out.contains("ready"); }, 10000);
    // The sink prints "ready <port>", and the port is read after the five letters and a blank. For
    // example, "ready 40123" gives 40123.
    const quint16 port = quint16(out.mid(out.indexOf("ready") + 6).trimmed().toUInt());
    QElapsedTimer t;
    t.start();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.40.7", &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return -1;
    const int in = ::open(QFile::encodeName(src).constData(), O_RDONLY);
    // 256 KiB reads; the inner loop keeps writing until a partial write has sent the whole chunk.
    std::vector<char> buf(256 * 1024);
    ssize_t n;
    while ((n = ::read(in, buf.data(), buf.size())) > 0) {
        ssize_t off = 0;
        while (off < n) {
            const ssize_t w = ::write(fd, buf.data() + off, size_t(n - off));
            if (w <= 0)
                return -1;
            off += w;
        }
    }
    ::close(in);
    ::close(fd);
    // The clock stops only when the sink exits, after it has read to the end of the stream and
    // closed its file, so the time covers the receiving side too. The wait lasts at most 10
    // minutes.
    sink.waitForFinished(600000);
    return t.nsecsElapsed() / 1e9;
}

struct FileRun {
    // Left at -1 seconds and not intact when the receiver fails to start.
    double seconds = -1;
    qint64 sender_peak = -1;
    qint64 receiver_peak = -1;
    bool intact = false;
};

FileRun chimewick_copy(const QString& src, qint64 size) {
    FileRun r;
    // The receiving folder is made under the current directory, where run_file also writes its
    // source files.
    QTemporaryDir recv_dir(QDir::currentPath() + u"/bench-recv-XXXXXX"_s), send_dir;
    Copy receiver;
    if (!receiver.start(recv_dir.path(), u"127.0.40.5"_s))
        return r;
    // The path where the received file is expected: the down folder of the receiver's data folder,
    // under the source's name.
    const QString got = recv_dir.filePath(u"down/"_s + QFileInfo(src).fileName());

    // The whole program: the send tool as a process of its own, timed from its start (so its
    // start-up, the search and the message count against it) to the file in place.
    QProcess sender;
    sender.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    qint64 sender_peak = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &sender, [&] {
        const qint64 p = peak_kib(sender.processId());
        if (p > 0)
            sender_peak = p;
    });
    QElapsedTimer t;
    // The receiver stamps its first FILE line on this clock, so the result runs from the sender's
    // start to the file in place.
    receiver.clock = &t;
    t.start();
    // The send tool runs with its own data folder and bind address, no waiting, the receiver as
    // target, the file attached and "file" as the message text.
    sender.start(kBinary, {u"--data-dir"_s, send_dir.path(), u"--bind"_s, u"127.0.40.6"_s, u"send"_s, u"--wait-ms"_s,
                           u"0"_s, u"--to"_s, u"127.0.40.5"_s, u"--attach"_s, src, u"file"_s});
    poll.start(20);
    {
        // Woken by the receiver's output or the sender's end only: a polling timer here would take
        // the CPU from the two processes measured hundreds of times a second.
        QEventLoop loop;
        QTimer limit;
        const auto check = [&] {
            // Stops when the receiver has printed a FILE line, or when the sender has exited with
            // a non-zero code. The limit timer ends the loop after 20 minutes in any case.
            if (!receiver.file_lines.isEmpty() || (sender.state() == QProcess::NotRunning && sender.exitCode() != 0))
                loop.quit();
        };
        QObject::connect(&receiver.process, &QProcess::readyReadStandardOutput, &loop, check);
        QObject::connect(&sender, &QProcess::finished, &loop, check);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(1200000);
        loop.exec();
    }
    // Without a FILE line this stays negative, but intact is then false too, and callers record
    // 1e9 instead.
    r.seconds = receiver.file_line_ns / 1e9;
    // The sender must have finished before its peak is taken.
    wait_until([&] { return sender.state() == QProcess::NotRunning; }, 60000);
    poll.stop();
    r.sender_peak = sender_peak;
    receiver.stop();
    r.receiver_peak = receiver.peak;
    // Intact means the sender exited with code 0, the received file has the expected size and the
    // first FILE line contains " saved as "; the content is not compared.
    r.intact =
        sender.exitCode() == 0 && QFileInfo(got).size() == size && receiver.file_lines.value(0).contains(" saved as ");
    return r;
}

void run_file(qint64 mib, int pairs) {
    QTemporaryDir dir(QDir::currentPath() + u"/bench-file-XXXXXX"_s);
    say(u"== file: %1 MiB over loopback (files in %2)"_s.arg(mib).arg(dir.path()));
    // One random 1 MiB block is written again and again, so a 1024 MiB file is 1024 copies of the
    // same block.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (char& c : block)
        c = char(QRandomGenerator::global()->bounded(256));
    const auto make = [&](const QString& path, qint64 n) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return;
        for (qint64 i = 0; i < n; ++i)
            f.write(block);
    };
    const QString small = dir.filePath(u"small.bin"_s), big = dir.filePath(u"big.bin"_s);
    make(small, 64);
    make(big, mib);
    // For example, 1024 << 20 = 1,073,741,824 bytes.
    const qint64 size = mib << 20;

    // What a transfer costs whatever its size: the tool's start-up, the message, the handshake.
    {
        const QString tiny = dir.filePath(u"tiny.bin"_s);
        QFile f(tiny);
        if (f.open(QIODevice::WriteOnly))
            f.write(block.left(1000));
        f.close();
        std::vector<double> plain_t, ours_t;
        // A failed run counts as 1e9 s and sorts last; it changes the median of 11 (index 5) only
        // when six or more runs fail.
        for (int i = 0; i < 11; ++i) {
            plain_t.push_back(plain_copy(tiny, dir.filePath(u"plain-tiny.bin"_s)));
            QFile::remove(dir.filePath(u"plain-tiny.bin"_s));
            const FileRun r = chimewick_copy(tiny, 1000);
            ours_t.push_back(r.intact ? r.seconds : 1e9);
        }
        say(u"a 1,000-byte file (medians of 11): plain %1 ms, chimewick send %2 ms (from the tool's start to the "
            "file in place)"_s.arg(median(plain_t) * 1000, 0, 'f', 1)
                .arg(median(ours_t) * 1000, 0, 'f', 1));
    }

    // Alternate the two, each starting with nothing waiting to be written back, and take medians.
    // Which of a pair goes first changes from round to round, so neither always meets the memory
    // the other has just given back.
    std::vector<double> plain, ours_s, small_s;
    FileRun ours, ours_small;
    for (int round = 0; round < pairs; ++round) {
        const auto run_plain = [&] {
            ::sync();
            plain.push_back(plain_copy(big, dir.filePath(u"plain-copy.bin"_s)));
            QFile::remove(dir.filePath(u"plain-copy.bin"_s));
        };
        // Even rounds run the plain copy first and odd rounds run it after ours.
        if (round % 2 == 0)
            run_plain();
        ::sync();
        const FileRun r = chimewick_copy(big, size);
        ours_s.push_back(r.intact ? r.seconds : 1e9);
        if (round % 2 == 1)
            run_plain();
        say(u"  pair %1: plain %2 s, chimewick %3 s, ratio %4"_s.arg(round + 1)
                .arg(plain.back(), 0, 'f', 3)
                .arg(ours_s.back(), 0, 'f', 3)
                .arg(plain.back() / ours_s.back(), 0, 'f', 2));
        // Keeps the run with the higher peaks for the memory report; any run where either peak is
        // higher replaces it.
        if (round == 0 || r.sender_peak > ours.sender_peak || r.receiver_peak > ours.receiver_peak)
            ours = r;
        ::sync();
        // 64 << 20 = 67,108,864 bytes, the size of small.bin.
        const FileRun rs = chimewick_copy(small, 64 << 20);
        small_s.push_back(rs.intact ? rs.seconds : 1e9);
        if (round == 0 || rs.sender_peak > ours_small.sender_peak || rs.receiver_peak > ours_small.receiver_peak)
            ours_small = rs;
    }
    // Each round's plain copy and ours ran back to back under the same load: their ratio is
    // the fair comparison on a busy machine.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < plain.size(); ++i)
        ratios.push_back(plain[i] / ours_s[i]);
    // Sorted so that front and back are the lowest and highest ratios printed below.
    std::sort(ratios.begin(), ratios.end());
    const double plain_s = median(plain);
    ours.seconds = median(ours_s);
    const double small_median = median(small_s);
    // The send tool's start-up and message cost the same for any file; the difference between the
    // two sizes is what the transfer itself takes.
    const double marginal = ours.seconds - small_median;
    // Scales the plain time by the share of bytes beyond 64 MiB. For example, 1024 MiB at 2.0 s
    // gives 2.0 × 960 / 1024 = 1.875 s.
    const double plain_marginal = plain_s * double(mib - 64) / double(mib);
    const double mb = double(size) / 1e6;
    say(u"plain socket copy: %1 s = %2 MB/s"_s.arg(plain_s, 0, 'f', 2).arg(mb / plain_s, 0, 'f', 0));
    say(u"chimewick send:    %1 s = %2 MB/s (%3 of plain; file %4) (medians of %5; the tool's start-up included)"_s
            .arg(ours.seconds, 0, 'f', 2)
            .arg(mb / ours.seconds, 0, 'f', 0)
            .arg(plain_s / ours.seconds, 0, 'f', 2)
            .arg(ours.intact ? u"intact"_s : u"NOT intact"_s)
            .arg(pairs));
    say(u"median of the %1 paired ratios (plain time / ours): %2 (lowest %3, highest %4)"_s.arg(pairs)
            .arg(median(ratios), 0, 'f', 2)
            .arg(ratios.front(), 0, 'f', 2)
            .arg(ratios.back(), 0, 'f', 2));
    say(u"64 MiB with the same tool: %1 s; the last %2 MiB took %3 s = %4 MB/s (%5 of plain)"_s
            .arg(small_median, 0, 'f', 2)
            .arg(mib - 64)
            .arg(marginal, 0, 'f', 2)
            .arg(double(mib - 64) * 1048576 / 1e6 / marginal, 0, 'f', 0)
            .arg(plain_marginal / marginal, 0, 'f', 2));
    say(u"peak memory, 64 MiB file:  sender %1 MB, receiver %2 MB"_s.arg(ours_small.sender_peak / 1024.0, 0, 'f', 1)
            .arg(ours_small.receiver_peak / 1024.0, 0, 'f', 1));
    say(u"peak memory, %1 MiB file: sender %2 MB, receiver %3 MB"_s.arg(mib)
            .arg(ours.sender_peak / 1024.0, 0, 'f', 1)
            .arg(ours.receiver_peak / 1024.0, 0, 'f', 1));
}

// Sequential connections from one sender to to:port, `count` of them, each carrying `bytes`
// (empty: a handshake and a close); over TLS when config is given. Returns the seconds, or -1.
double sequential(const QString& from, const QString& to, quint16 port, int count, const QByteArray& bytes,
                  const QSslConfiguration* config) {
    // done counts every finished connection, successful or not, and the next one starts only from
    // the previous one's callback.
    int done = 0, failed = 0;
    QObject ctx;
    // The chain captures its own shared_ptr so each callback can start the next connection. The
    // reference captures stay valid because this function waits below until the chain ends.
    auto next = std::make_shared<std::function<void()>>();
    *next = [&, next] {
        if (done >= count)
            return;
        const auto after = [&, next](bool ok) {
            ++done;
            failed += ok ? 0 : 1;
            (*next)();
        };
        // Over TLS a connection counts as successful only when the result is SecureResult::Ok.
        if (config)
            cw::deliver_secure(*config, QHostAddress(from), to, port, bytes, {}, &ctx,
                               [after](cw::SecureResult r, const QString&) { after(r == cw::SecureResult::Ok); });
        else
            cw::deliver_bytes(QHostAddress(from), to, port, bytes, &ctx, after);
    };
    QElapsedTimer t;
    t.start();
    (*next)();
    wait_until([&] { return done >= count; }, 60000);
    // Returns -1 if any connection failed or the 60 s wait ran out before all were done.
    return failed == 0 && done == count ? t.nsecsElapsed() / 1e9 : -1;
}

// senders x per_sender messages, each sender one after another, over TLS when config is given.
// A key pair of the bench's own, so that runs never touch a user's identity.
QSslConfiguration throwaway_secure_config() {
    // A new self-signed key and certificate are made on every call.
    QSslKey key;
    QSslCertificate cert;
    cw::make_self_signed(&key, &cert);
    return cw::secure_configuration({key, cert, cw::certificate_public_key(cert)});
}

// Counts from copy.msg_lines at the start, so several bursts into one running copy can each be
// measured. It waits for every message that did not fail.
double secure_burst(const QString& to, int senders, int per_sender, const QSslConfiguration* config, Copy& copy) {
    const int before = copy.msg_lines;
    int finished = 0, failed = 0;
    QObject ctx;
    QElapsedTimer t;
    t.start();
    for (int s = 0; s < senders; ++s) {
        auto next = std::make_shared<std::function<void(int)>>();
        const QHostAddress from(u"127.0.43.%1"_s.arg(100 + s));
        *next = [=, &finished, &failed, &ctx](int n) {
            if (n >= per_sender) {
                ++finished;
                return;
            }
            const auto after = [=, &failed](bool ok) {
                failed += ok ? 0 : 1;
                (*next)(n + 1);
            };
            if (config)
                cw::deliver_secure(*config, from, to, cw::kSecureMessagePort, bench_message(s, n), {}, &ctx,
                                   [after](cw::SecureResult r, const QString&) { after(r == cw::SecureResult::Ok); });
            else
                cw::deliver_bytes(from, to, 6713, bench_message(s, n), &ctx, after);
        };
        (*next)(0);
    }
    wait_until([&] { return finished == senders; }, 60000);
    wait_until([&] { return copy.msg_lines - before >= senders * per_sender - failed; }, 30000);
    if (failed > 0)
        say(u"  %1 messages failed"_s.arg(failed));
    return t.nsecsElapsed() / 1e9;
}

void run_secure(qint64 mib, int pairs) {
    say(u"== secure: the secure link against the clear one, %1 MiB file, %2 pairs"_s.arg(mib).arg(pairs));
    QTemporaryDir dir(QDir::currentPath() + u"/bench-secure-XXXXXX"_s);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (char& c : block)
        c = char(QRandomGenerator::global()->bounded(256));
    const QString big = dir.filePath(u"big.bin"_s);
    {
        QFile f(big);
        if (!f.open(QIODevice::WriteOnly))
            return;
        for (qint64 i = 0; i < mib; ++i)
            f.write(block);
    }
    const qint64 size = mib << 20;
    // The copies are child processes: the variable tells them whether to use the secure link.
    const auto with_link = [](bool on) {
        if (on)
            qunsetenv("CHIMEWICK_SECURE_LINK");
        else
            qputenv("CHIMEWICK_SECURE_LINK", "off");
    };
    std::vector<double> clear_s, secure_s, raw_s, ratios;
    bool intact = true;
    for (int round = 0; round < pairs; ++round) {
        ::sync();
        raw_s.push_back(plain_copy(big, dir.filePath(u"raw-copy.bin"_s)));
        QFile::remove(dir.filePath(u"raw-copy.bin"_s));
        double c = -1, t = -1;
        for (int k = 0; k < 2; ++k) {
            // Round 0 runs clear first and round 1 secure first, alternating so that neither side
            // is always first.
            const bool secure = (round + k) % 2 == 1;
            with_link(secure);
            ::sync();
            const FileRun r = chimewick_copy(big, size);
            intact = intact && r.intact;
            (secure ? t : c) = r.intact ? r.seconds : 1e9;
        }
        clear_s.push_back(c);
        secure_s.push_back(t);
        // Clear time over secure time: 2.0 s and 2.5 s give 0.80.
        ratios.push_back(c / t);
        say(u"  pair %1: raw socket %2 s, chimewick clear %3 s, chimewick secure %4 s"_s.arg(round + 1)
                .arg(raw_s.back(), 0, 'f', 3)
                .arg(c, 0, 'f', 3)
                .arg(t, 0, 'f', 3));
    }
    // Unsets the variable again, so children started later use the secure link.
    with_link(true);
    const double mb = double(size) / 1e6;
    say(u"file (medians, the send tool's start-up included; files %1):"_s.arg(intact ? u"intact"_s : u"NOT intact"_s));
    say(u"  raw socket copy  %1 s = %2 MB/s"_s.arg(median(raw_s), 0, 'f', 3).arg(mb / median(raw_s), 0, 'f', 0));
    say(u"  chimewick clear  %1 s = %2 MB/s"_s.arg(median(clear_s), 0, 'f', 3).arg(mb / median(clear_s), 0, 'f', 0));
    say(u"  chimewick secure %1 s = %2 MB/s: %3 of raw, %4 of clear (median of paired ratios %5)"_s
            .arg(median(secure_s), 0, 'f', 3)
            .arg(mb / median(secure_s), 0, 'f', 0)
            .arg(median(raw_s) / median(secure_s), 0, 'f', 2)
            .arg(median(clear_s) / median(secure_s), 0, 'f', 2)
            .arg(median(ratios), 0, 'f', 2));

    // Messages and handshakes into one running copy, clear and secure alternating.
    QTemporaryDir recv;
    Copy copy;
    if (!copy.start(recv.path(), u"127.0.43.2"_s)) {
        say(u"the receiving copy did not start"_s);
        return;
    }
    const QSslConfiguration config = throwaway_secure_config();
    const int senders = 10, per = 100;
    std::vector<double> burst_clear, burst_secure;
    // Three rounds, each a clear burst and then a secure burst, all into the same copy.
    for (int round = 0; round < 3; ++round) {
        burst_clear.push_back(secure_burst(u"127.0.43.2"_s, senders, per, nullptr, copy));
        burst_secure.push_back(secure_burst(u"127.0.43.2"_s, senders, per, &config, copy));
    }
    const double n = senders * per;
    say(u"burst of %1 x %2 messages (medians of 3): clear %3 messages/s, secure %4 messages/s: %5 of clear"_s
            .arg(senders)
            .arg(per)
            .arg(n / median(burst_clear), 0, 'f', 0)
            .arg(n / median(burst_secure), 0, 'f', 0)
            .arg(median(burst_clear) / median(burst_secure), 0, 'f', 2));
    const int handshakes = 200;
    // Empty payloads: each connection only connects (with its handshake when secure) and closes,
    // from a source address of its own.
    const double hs_clear = sequential(u"127.0.43.3"_s, u"127.0.43.2"_s, 6713, handshakes, {}, nullptr);
    const double hs_secure =
        sequential(u"127.0.43.3"_s, u"127.0.43.2"_s, cw::kSecureMessagePort, handshakes, {}, &config);
    say(u"one after another, %1 empty connections: clear %2 ms each, TLS handshake and close %3 ms each"_s
            .arg(handshakes)
            .arg(hs_clear * 1000 / handshakes, 0, 'f', 2)
            .arg(hs_secure * 1000 / handshakes, 0, 'f', 2));
    copy.stop();
}

void run_handshake(int count) {
    say(u"== handshake: %1 empty connections one after another into a running copy"_s.arg(count));
    QTemporaryDir recv;
    Copy copy;
    if (!copy.start(recv.path(), u"127.0.43.2"_s)) {
        say(u"the receiving copy did not start"_s);
        return;
    }
    const QSslConfiguration config = throwaway_secure_config();
    const qint64 pid = copy.process.processId();
    for (int round = 0; round < 2; ++round) {
        for (const bool secure : {false, true}) {
            // Samples both ends' processor time around each run; the own figure covers everything
            // this process did during the run.
            const double peer0 = cpu_seconds(pid), own0 = own_cpu_seconds();
            const double s =
                secure ? sequential(u"127.0.43.3"_s, u"127.0.43.2"_s, cw::kSecureMessagePort, count, {}, &config)
                       : sequential(u"127.0.43.3"_s, u"127.0.43.2"_s, 6713, count, {}, nullptr);
            const double peer = cpu_seconds(pid) - peer0, own = own_cpu_seconds() - own0;
            // The first round is measured but never printed.
            if (round == 0)
                continue; // the first round warms both ends up
            say(u"%1: %2 ms each; processor time each: %3 ms dialling, %4 ms accepting%5"_s
                    .arg(secure ? u"TLS 1.3 full handshake and close"_s : u"clear connect and close        "_s)
                    .arg(s * 1000 / count, 0, 'f', 2)
                    .arg(own * 1000 / count, 0, 'f', 2)
                    .arg(peer * 1000 / count, 0, 'f', 2)
                    .arg(s < 0 ? u" (some failed)"_s : QString()));
        }
    }
    copy.stop();
}

void run_sweep() {
    const int peers_n = 250;
    say(u"== sweep: %1 simulated peers"_s.arg(peers_n));
    std::vector<std::unique_ptr<QUdpSocket>> peers;
    for (int k = 0; k < peers_n; ++k) {
        auto s = std::make_unique<QUdpSocket>();
        if (!s->bind(QHostAddress(u"127.0.41.%1"_s.arg(k + 2)), 6711, QAbstractSocket::DontShareAddress)) {
            say(u"cannot bind peer %1"_s.arg(k));
            return;
        }
        QUdpSocket* raw = s.get();
        const QByteArray me = "peer" + QByteArray::number(k);
        QObject::connect(raw, &QUdpSocket::readyRead, raw, [raw, me] {
            while (raw->hasPendingDatagrams()) {
                const QNetworkDatagram d = raw->receiveDatagram();
                if (d.data().startsWith(';') && !d.data().startsWith(";-"))
                    raw->writeDatagram(me, d.senderAddress(), 6711);
            }
        });
        peers.push_back(std::move(s));
    }
    std::vector<double> base, ours;
    for (int round = 0; round < 5; ++round) {
        QUdpSocket bare;
        // A 4 MiB receive buffer gives room for 250 answers that arrive almost at once.
        bare.bind(QHostAddress(u"127.0.41.253"_s), 6711, QAbstractSocket::DontShareAddress);
        bare.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 << 20);
        int answers = 0;
        QObject::connect(&bare, &QUdpSocket::readyRead, &bare, [&] {
            while (bare.hasPendingDatagrams()) {
                bare.receiveDatagram();
                ++answers;
            }
        });
        QElapsedTimer t;
        t.start();
        // Sends to every address from .1 to .254; only those with a bound peer socket answer.
        for (int k = 1; k <= 254; ++k)
            bare.writeDatagram(";bare", QHostAddress(u"127.0.41.%1"_s.arg(k)), 6711);
        // After 10 s without all answers, the elapsed time is still recorded.
        wait_until([&] { return answers >= peers_n; }, 10000);
        base.push_back(t.nsecsElapsed() / 1e9);
        bare.close();

        QTemporaryDir dir;
        // The messenger lives only for this round, so each round starts with an empty directory.
        cw::Messenger m(dir.path());
        m.set_bind_address(QHostAddress(u"127.0.41.1"_s));
        m.set_own_identity(u"Bench"_s);
        m.start();
        t.restart();
        m.search_network();
        // Waits for one entry more than the peer count.
        const bool all = wait_until([&] { return m.directory().size() >= peers_n + 1; }, 10000);
        // A round that misses its 10 s limit records -1, which sorts first.
        ours.push_back(all ? t.nsecsElapsed() / 1e9 : -1);
    }
    std::sort(base.begin(), base.end());
    std::sort(ours.begin(), ours.end());
    // After sorting five values, index 2 is the median and index 4 the worst.
    say(u"bare socket: 250 answers after %1 ms (median of 5)"_s.arg(base[2] * 1000, 0, 'f', 1));
    say(u"chimewick:   directory holds all 250 after %1 ms (median of 5; worst %2 ms)"_s.arg(ours[2] * 1000, 0, 'f', 1)
            .arg(ours[4] * 1000, 0, 'f', 1));
}

// Sends datagrams of `size` bytes to address:6711 as fast as the socket takes them, for `seconds`;
// prints the count.
int flood(const QString& from, const QString& to, int seconds) {
    // Sends from a UDP socket bound to from, to port 6711 on to. Returns 1 if the bind fails;
    // otherwise the count is printed on stdout for the parent to read.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{}, b{};
    a.sin_family = b.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.toLatin1().constData(), &a.sin_addr);
    ::inet_pton(AF_INET, to.toLatin1().constData(), &b.sin_addr);
    b.sin_port = htons(6711);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return 1;
    QElapsedTimer t;
    t.start();
    qint64 sent = 0;
    // 511 bytes: ';' then the decimal count, with 'x' after it. The count only grows, so each
    // number fully covers the previous one's digits; for example, sent = 1234 writes "1234" into
    // bytes 1 to 4.
    QByteArray d(511, 'x');
    d[0] = ';';
    // Busy loop with no pause; the clock is checked before every send.
    while (t.elapsed() < seconds * 1000) {
        // A new identity every time: each one is a rename of the entry at this address.
        const QByteArray n = QByteArray::number(sent);
        std::memcpy(d.data() + 1, n.constData(), size_t(n.size()));
        if (::sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<sockaddr*>(&b), sizeof b) > 0)
            ++sent;
    }
    say(u"%1"_s.arg(sent));
    return 0;
}

void run_limits() {
    say(u"== limits: what peers can make a running copy hold"_s);
    QTemporaryDir dir;
    Copy copy;
    if (!copy.start(dir.path(), u"127.0.111.2"_s)) {
        say(u"the receiving copy did not start"_s);
        return;
    }
    // A second of idle time before the baseline peak is read.
    wait_until([] { return false; }, 1000);
    const qint64 idle = peak_kib(copy.process.processId());
    say(u"idle copy: peak %1 MB"_s.arg(idle / 1024.0, 0, 'f', 1));

    // 500 connections, each sending 8,688 bytes in 48 writes of 181 bytes, 150 ms apart (7 s).
    const int conns = 500, pieces = 48;
    std::vector<std::unique_ptr<QTcpSocket>> socks;
    for (int i = 0; i < conns; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->bind(QHostAddress(u"127.0.111.%1"_s.arg(10 + i % 100)), 0);
        s->connectToHost(u"127.0.111.2"_s, 6713);
        socks.push_back(std::move(s));
    }
    // Waits until no socket is still connecting, and then counts those that connected.
    wait_until(
        [&] {
            return std::all_of(socks.begin(), socks.end(),
                               [](const auto& s) { return s->state() != QAbstractSocket::ConnectingState; });
        },
        20000);
    const auto connected = std::count_if(socks.begin(), socks.end(),
                                         [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
    const QByteArray head = bench_message(0, 0);
    // The padded message is 8,688 bytes, exactly 48 × 181, so piece p covers bytes p × 181 to p ×
    // 181 + 180.
    QByteArray body = head + QByteArray(8688 - head.size(), 'b');
    QElapsedTimer t;
    t.start();
    for (int p = 0; p < pieces; ++p) {
        for (auto& s : socks)
            if (s->state() == QAbstractSocket::ConnectedState)
                s->write(body.mid(p * 181, 181));
        // 150 ms with events running between pieces; 48 pieces take about 7.2 s.
        wait_until([] { return false; }, 150);
    }
    for (auto& s : socks)
        s->disconnectFromHost();
    // Waits for one MSG line per connected socket, or 30 s.
    wait_until([&] { return copy.msg_lines >= connected; }, 30000);
    const qint64 after_slow = peak_kib(copy.process.processId());
    say(u"500 slow senders of 8,688 bytes (%1 connected): %2 messages printed in %3 s; peak %4 MB"_s.arg(connected)
            .arg(copy.msg_lines)
            .arg(t.nsecsElapsed() / 1e9, 0, 'f', 1)
            .arg(after_slow / 1024.0, 0, 'f', 1));
    // Clearing the vector destroys every socket before the datagram flood starts.
    socks.clear();

    QProcess flooder;
    QByteArray flood_out;
    QObject::connect(&flooder, &QProcess::readyReadStandardOutput, &flooder,
                     [&] { flood_out += flooder.readAllStandardOutput(); });
    // The flooder is this executable in flood mode, sending from .3 to the copy at .2 for 10 s.
    flooder.start(QCoreApplication::applicationFilePath(), {u"flood"_s, u"127.0.111.3"_s, u"127.0.111.2"_s, u"10"_s});
    wait_until([&] { return flooder.state() == QProcess::NotRunning; }, 30000);
    // One more second passes before the peak is read after the flooder has ended.
    wait_until([] { return false; }, 1000);
    const qint64 after_flood = peak_kib(copy.process.processId());
    say(u"datagram flood for 10 s: %1 datagrams of 511 bytes sent; peak %2 MB"_s
            .arg(QString::fromLatin1(flood_out.trimmed()))
            .arg(after_flood / 1024.0, 0, 'f', 1));
    copy.stop();
}

// Listens on port 6713 at address, reads and discards everything, and prints 'C' for each
// connection once it closes. The flush makes each 'C' visible to the parent right away. It runs
// until killed.
int sink_msg(const QString& address) {
    QTcpServer server;
    // Allows up to 1,000 waiting connections, more than one burst's 20 concurrent senders.
    server.setMaxPendingConnections(1000);
    if (!server.listen(QHostAddress(address), 6713))
        return 1;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
            QObject::connect(s, &QTcpSocket::disconnected, s, [s] {
                std::fputc('C', stdout);
                std::fflush(stdout);
                s->deleteLater();
            });
        }
    });
    say(u"ready"_s);
    return QCoreApplication::exec();
}

// Receives a single connection and copies its bytes to dest until the stream ends, then returns;
// plain_copy waits for that exit. The port is left at zero, so the system picks one; getsockname
// reads it back for the "ready <port>" line.
int sink_file(const QString& address, const QString& dest) {
    const int ls = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr);
    if (::bind(ls, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ls, 1) != 0)
        return 1;
    socklen_t len = sizeof a;
    ::getsockname(ls, reinterpret_cast<sockaddr*>(&a), &len);
    say(u"ready %1"_s.arg(ntohs(a.sin_port)));
    const int fd = ::accept(ls, nullptr, nullptr);
    const int out = ::open(QFile::encodeName(dest).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> buf(256 * 1024);
    ssize_t n;
    while ((n = ::read(fd, buf.data(), buf.size())) > 0)
        if (::write(out, buf.data(), size_t(n)) != n)
            return 1;
    ::close(out);
    return 0;
}

} // namespace

// The child modes come first and return at once. An empty mode runs burst, file, sweep, limits,
// handshake and secure in that order; a named mode runs only its own; an unknown mode runs
// nothing. File pairs are raised to at least 5, the handshake count to at least 10 and secure
// pairs to at least 1.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == u"sink-msg")
        return sink_msg(args.value(2));
    if (mode == u"sink-file")
        return sink_file(args.value(2), args.value(3));
    if (mode == u"flood")
        return flood(args.value(2), args.value(3), args.value(4).toInt());
    if (mode.isEmpty() || mode == u"burst")
        run_burst();
    if (mode.isEmpty() || mode == u"file")
        run_file(args.value(2, u"1024"_s).toLongLong(), std::max(5, args.value(3, u"9"_s).toInt()));
    if (mode.isEmpty() || mode == u"sweep")
        run_sweep();
    if (mode.isEmpty() || mode == u"limits")
        run_limits();
    if (mode.isEmpty() || mode == u"handshake")
        run_handshake(std::max(10, args.value(2, u"300"_s).toInt()));
    if (mode.isEmpty() || mode == u"secure")
        run_secure(args.value(2, u"256"_s).toLongLong(), std::max(1, args.value(3, u"3"_s).toInt()));
    return 0;
}
