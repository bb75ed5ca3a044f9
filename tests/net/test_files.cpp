// File transfer on TCP 6715, both sides. Loopback addresses 127.0.26.x, 127.0.110.x and 127.0.190.x only.
#include "messaging/file_header.h"
#include "net/file_sender.h"
#include "net/file_server.h"
#include "net/messenger.h"
#include "net_helpers.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "text/cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sys/file.h>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {
// The FileServer listens on this address. Raw clients bind to the other one, so the server sees a
// peer address distinct from its own.
const QString kServer = u"127.0.26.2"_s;
const QString kClient = u"127.0.26.9"_s;

// Returns an empty array when the file is missing or unreadable. A comparison against non-empty
// expected content then fails instead of throwing.
QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// QVERIFY inside this void helper returns only from the helper; the calling test goes on even if
// the file could not be opened.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QStringList listing(const QString& dir) {
    // Hidden and system entries are included so that dot-named part files and temporaries show up
    // in checks. Sorting by name makes list comparisons independent of directory order.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

class TestFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Re-created for each test in init(), so every test starts with an empty download folder and a
    // server with default timeouts, apart from the header timeout set there.
    std::unique_ptr<cw::FileServer> m_server;
    QString m_down;

    // Sends a header and data from a raw client; returns what the server answered once the
    // connection is over.
    QByteArray exchange(const QByteArray& header, const QByteArray& data = {}) {
        // The socket is parented to the test object, so it is freed even when the wait times out
        // and deleteLater is skipped.
        auto* s = new QTcpSocket(this);
        s->bind(QHostAddress(kClient), 0);
        // The lambdas hold copies of these shared pointers, so the answer and flag stay valid for
        // as long as the socket's connections can fire, even after this function has returned.
        auto answer = std::make_shared<QByteArray>();
        auto over = std::make_shared<bool>(false);
        connect(s, &QTcpSocket::connected, s, [s, header] { s->write(header); });
        connect(s, &QTcpSocket::readyRead, s, [s, answer, data] {
            const bool first = answer->isEmpty();
            answer->append(s->readAll());
            // Data is written only when the first bytes received start with "OK". After "NO" or
            // silence the client sends nothing and waits for the server to close.
            // disconnectFromHost lets pending writes flush before the connection closes.
            if (first && answer->startsWith("OK")) {
                s->write(data);
                s->disconnectFromHost();
            }
        });
        connect(s, &QTcpSocket::disconnected, s, [over] { *over = true; });
        s->connectToHost(kServer, 6715);
        // After 15 s the helper returns "TIMEOUT", so a hang shows up as a failed comparison
        // rather than a stuck test.
        if (!QTest::qWaitFor([&] { return *over; }, 15000))
            return "TIMEOUT";
        s->deleteLater();
        return *answer;
    }

private Q_SLOTS:
    void initTestCase() {
        cw::language().read_default_language();
        // Sets the default locale for the whole run so that results do not depend on the machine's
        // locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        // The server asks for the download folder through a lambda each time it is needed, so a
        // test that removes m_down sees the fallback folder used instead.
        m_down = m_dir->filePath(u"down/"_s);
        QDir().mkpath(m_down);
        m_server = std::make_unique<cw::FileServer>([this] { return m_down; }, m_dir->filePath(u"fallback/"_s));
        // A 500 ms header timeout keeps the "header never completed" row short.
        m_server->set_header_timeout_ms(500);
        QString error;
        QVERIFY2(m_server->listen(QHostAddress(kServer), 6715, &error), qPrintable(error));
    }
    // Destroying the server frees port 6715 on kServer before the next init() listens there again.
    void cleanup() { m_server.reset(); }

    void file_arrives_whole() {
        QSignalSpy finished(m_server.get(), &cw::FileServer::receive_finished);
        QSignalSpy result(m_server.get(), &cw::FileServer::result_text);
        // 300000 random bytes cover every byte value. The Korean name checks non-ASCII names end
        // to end through the header.
        QByteArray data(300000, Qt::Uninitialized);
        for (char& c : data)
            c = char(QRandomGenerator::global()->bounded(256));
        QCOMPARE(exchange(cw::file_header_line(u"보고서.hwp"_s, data.size()), data), QByteArray("OK\r\n"));
        QTRY_COMPARE(finished.size(), 1);
        // The third argument of receive_finished is the success flag.
        QVERIFY(finished[0][2].toBool());
        QCOMPARE(bytes_of(m_down + u"보고서.hwp"_s), data);
        // Private whatever the umask.
        QCOMPARE(QFile::permissions(m_down + u"보고서.hwp"_s) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // Only the finished file remains; no temporary part is left beside it.
        QCOMPARE(listing(m_down), QStringList{u"보고서.hwp"_s});
        QCOMPARE(result.last()[0].toString(), u"보고서.hwp receiving finish"_s);
    }

    void older_file_is_kept_aside() {
        put(m_down + u"a.txt"_s, "old");
        // "a (1).txt" is taken, so the older "a.txt" must move to the first free numbered name, "a
        // (2).txt", while the new file takes the plain name.
        put(m_down + u"a (1).txt"_s, "older");
        QSignalSpy finished(m_server.get(), &cw::FileServer::receive_finished);
        QCOMPARE(exchange(cw::file_header_line(u"a.txt"_s, 3), "new"), QByteArray("OK\r\n"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(bytes_of(m_down + u"a.txt"_s), QByteArray("new"));
        QCOMPARE(bytes_of(m_down + u"a (1).txt"_s), QByteArray("older"));
        QCOMPARE(bytes_of(m_down + u"a (2).txt"_s), QByteArray("old"));
    }

    void cut_transfer_fails_and_leaves_nothing() {
        put(m_down + u"b.bin"_s, "keep me");
        QSignalSpy finished(m_server.get(), &cw::FileServer::receive_finished);
        QSignalSpy result(m_server.get(), &cw::FileServer::result_text);
        // The header promises 50000 bytes but only 1000 arrive before the close. The receive fails
        // and its partial data is removed. The older "b.bin" is untouched, so an older file is
        // moved aside only once a receive succeeds.
        QCOMPARE(exchange(cw::file_header_line(u"b.bin"_s, 50000), QByteArray(1000, 'x')), QByteArray("OK\r\n"));
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!finished[0][2].toBool());
        QCOMPARE(result.last()[0].toString(), u"b.bin Receiving Fail"_s);
        QCOMPARE(listing(m_down), QStringList{u"b.bin"_s});
        QCOMPARE(bytes_of(m_down + u"b.bin"_s), QByteArray("keep me"));
    }

    void link_in_the_download_folder_is_not_followed() {
        const QString outside = m_dir->filePath(u"outside.txt"_s);
        put(outside, "precious");
        // A symbolic link in the download folder points at a file outside it. Receiving under that
        // name must not write through the link: the link is moved aside as "evil (1).txt", its
        // target keeps its bytes, and "evil.txt" becomes a regular file.
        QVERIFY(QFile::link(outside, m_down + u"evil.txt"_s));
        QSignalSpy finished(m_server.get(), &cw::FileServer::receive_finished);
        QCOMPARE(exchange(cw::file_header_line(u"evil.txt"_s, 4), "evil"), QByteArray("OK\r\n"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(bytes_of(outside), QByteArray("precious"));
        QVERIFY(!QFileInfo(m_down + u"evil.txt"_s).isSymLink());
        QCOMPARE(bytes_of(m_down + u"evil.txt"_s), QByteArray("evil"));
        QVERIFY(QFileInfo(m_down + u"evil (1).txt"_s).isSymLink());
    }

    void refused_headers_data() {
        // Each row gives the raw header, the exact bytes the server must answer (empty means
        // nothing at all), and the last result text (empty means none is checked).
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("result");
        QTest::newRow("path in the name")
            << QByteArray("SEND;..\\..\\evil.exe;1000;\r\n") << QByteArray("NO\r\n")
            << u"..\\..\\evil.exe This file sender is a suspicious user. He sent a bad file!!"_s;
        QTest::newRow("slash") << QByteArray("SEND;../x;0;\r\n") << QByteArray("NO\r\n")
                               << u"../x This file sender is a suspicious user. He sent a bad file!!"_s;
        QTest::newRow("dot dot") << QByteArray("SEND;..;0;\r\n") << QByteArray("NO\r\n")
                                 << u".. This file sender is a suspicious user. He sent a bad file!!"_s;
        QTest::newRow("empty name") << QByteArray("SEND;;0;\r\n") << QByteArray("NO\r\n")
                                    << u" This file sender is a suspicious user. He sent a bad file!!"_s;
        QTest::newRow("not SEND: no answer")
            << QByteArray("GET;a.txt;0;\r\n") << QByteArray() << u"a.txt Receiving Fail Estimated"_s;
        // A size that is no number from 0 to the 64-bit maximum is unreadable.
        QTest::newRow("negative size") << QByteArray("SEND;n.txt;-9223372036854775808;\r\n") << QByteArray()
                                       << u"n.txt Receiving Fail Estimated"_s;
        QTest::newRow("size beyond 64 bits") << QByteArray("SEND;n.txt;99999999999999999999;\r\n") << QByteArray()
                                             << u"n.txt Receiving Fail Estimated"_s;
        // 5000 bytes without a line end exceed the header limit, and the connection is dropped
        // with no answer.
        QTest::newRow("header longer than 4 KB") << QByteArray(5000, 'S') << QByteArray() << QString();
        // Never finished: the 500 ms header timeout from init() ends the connection, which also
        // lets exchange() return.
        QTest::newRow("header never completed") << QByteArray("SEND;slow.txt;") << QByteArray() << QString();
    }
    void refused_headers() {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, answer);
        QFETCH(QString, result);
        QSignalSpy results(m_server.get(), &cw::FileServer::result_text);
        // "payload" is never sent, because exchange() writes data only after an "OK".
        QCOMPARE(exchange(header, "payload"), answer);
        if (!result.isEmpty())
            QCOMPARE(results.last()[0].toString(), result);
        QCOMPARE(listing(m_down), QStringList());
        // listing() counts files only, so the empty "down" folder itself does not appear. No file
        // or temporary may exist anywhere under the test folder.
        QCOMPARE(listing(m_dir->path()), QStringList());
    }

    void stalled_transfer_is_given_up() {
        m_server->set_idle_timeout_ms(300);
        QSignalSpy finished(m_server.get(), &cw::FileServer::receive_finished);
        auto* s = new QTcpSocket(this);
        s->bind(QHostAddress(kClient), 0);
        // Four of 9000 announced bytes, then the client goes quiet without closing. Only the
        // server's 300 ms idle timeout can end the transfer, and it must also close the
        // connection.
        connect(s, &QTcpSocket::connected, s, [s] { s->write(cw::file_header_line(u"stall.bin"_s, 9000) + "part"); });
        s->connectToHost(kServer, 6715);
        QVERIFY(finished.wait());
        QVERIFY(!finished[0][2].toBool());
        QTRY_COMPARE(s->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(listing(m_down), QStringList());
    }

    // The receiver takes no more than the header promised: the exact size from our own copies,
    // the rounded size plus 1000 from others; an older file of the name stays as it was.
    void sender_bound_by_its_header_data() {
        // A hand-written header without a fourth field carries a rounded size: up to 1000 bytes
        // over it are accepted, and fewer bytes are also accepted (2500 of 3000). file_header_line
        // adds the size a second time (see the header checked at the end of TestFiles), which
        // makes the size exact.
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("kept");
        const QByteArray rounded("SEND;d.bin;3000;\r\n");
        // Announced 3000, so the limit is 3000 + 1000 = 4000: 4000 bytes are kept and 4001 are
        // refused.
        QTest::newRow("rounded, up to 1000 over") << rounded << 4000 << true;
        QTest::newRow("rounded, more than 1000 over") << rounded << 4001 << false;
        QTest::newRow("rounded, far over") << rounded << 3'000'000 << false;
        QTest::newRow("rounded, 500 short") << rounded << 2500 << true;
        // The largest sizes leave no room for "+ 1000": the limit must not overflow.
        QTest::newRow("announced near the 64-bit maximum")
            << QByteArray("SEND;d.bin;9223372036854775000;\r\n") << 3'000'000 << false;
        const QByteArray exact = cw::file_header_line(u"d.bin"_s, 2600);
        QTest::newRow("exact") << exact << 2600 << true;
        QTest::newRow("exact, one over") << exact << 2601 << false;
        // An exact header allows no slack either way: 2599 and 2601 bytes both fail.
        QTest::newRow("exact, one short") << exact << 2599 << false;
    }
    void sender_bound_by_its_header() {
        QFETCH(QByteArray, header);
        QFETCH(int, sent);
        QFETCH(bool, kept);
        // An older "d.bin" is set up first. On success it ends up as "d (1).bin"; on failure it
        // stays at "d.bin" with its bytes.
        put(m_down + u"d.bin"_s, "older");
        QSignalSpy finished(m_server.get(), &cw::FileServer::receive_finished);
        const QByteArray data(sent, 'd');
        // The header is valid in every row, so "OK" is always answered; the bound is enforced on
        // the data that follows.
        QCOMPARE(exchange(header, data), QByteArray("OK\r\n"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished[0][2].toBool(), kept);
        if (kept) {
            QCOMPARE(bytes_of(m_down + u"d.bin"_s), data);
            QCOMPARE(bytes_of(m_down + u"d (1).bin"_s), QByteArray("older"));
        } else {
            QCOMPARE(listing(m_down), QStringList{u"d.bin"_s});
            QCOMPARE(bytes_of(m_down + u"d.bin"_s), QByteArray("older"));
        }
    }

    // A byte now and then keeps the idle timer quiet, but not the pace.
    void trickling_sender_is_given_up() {
        // The pace limit is set to (100, 400) for this server. The drip below sends one byte every
        // 50 ms, about 20 bytes a second, and the server is expected to give up within 5 s.
        m_server->set_min_pace(100, 400);
        QSignalSpy finished(m_server.get(), &cw::FileServer::receive_finished);
        auto* s = new QTcpSocket(this);
        s->bind(QHostAddress(kClient), 0);
        QTimer drip;
        // The timer lives on this stack frame. The lambdas capture it by reference, and its
        // connections end when it is destroyed at the end of the test.
        connect(&drip, &QTimer::timeout, s, [s] { s->write("x"); });
        connect(s, &QTcpSocket::connected, s, [s, &drip] {
            s->write(cw::file_header_line(u"drip.bin"_s, 9000));
            drip.start(50);
        });
        s->connectToHost(kServer, 6715);
        QVERIFY(finished.wait(5000));
        QVERIFY(!finished[0][2].toBool());
        QTRY_COMPARE(s->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(listing(m_down), QStringList());
    }

    // A slow but steady sender: its pieces are smaller than what wakes the receiver, and its
    // pauses longer than the idle time would be if bytes waiting unread did not count.
    void slow_steady_sender_is_kept() {
        // 250 bytes every 120 ms is about 2083 bytes a second. The 4000 bytes take 16 ticks, about
        // 1.9 s, and must be kept under the same pace limit and a 300 ms idle timeout.
        m_server->set_idle_timeout_ms(300);
        m_server->set_min_pace(100, 400);
        QSignalSpy finished(m_server.get(), &cw::FileServer::receive_finished);
        auto* s = new QTcpSocket(this);
        s->bind(QHostAddress(kClient), 0);
        const QByteArray data(4000, 's');
        int sent = 0;
        QTimer drip;
        // Captures by reference are safe because finished.wait() keeps this frame alive until the
        // transfer ends. On the 16th tick, sent reaches 4000 and the drip stops.
        connect(&drip, &QTimer::timeout, s, [&] {
            s->write(data.mid(sent, 250));
            sent += 250;
            if (sent >= data.size()) {
                drip.stop();
                // Held open a while after the last piece, as a slow peer may be.
                QTimer::singleShot(200, s, [s] { s->disconnectFromHost(); });
            }
        });
        connect(s, &QTcpSocket::connected, s, [&] {
            s->write(cw::file_header_line(u"slow.bin"_s, data.size()));
            drip.start(120);
        });
        s->connectToHost(kServer, 6715);
        QVERIFY(finished.wait(10000));
        QVERIFY(finished[0][2].toBool());
        QCOMPARE(bytes_of(m_down + u"slow.bin"_s), data);
    }

    // The disk fills up (here: the file size limit) in the middle of a file.
    void full_disk_during_a_receive() {
        ::signal(SIGXFSZ, SIG_IGN);
        put(m_down + u"e.bin"_s, "older");
        // With SIGXFSZ ignored, writing past the limit makes the write fail with an error instead
        // of killing the process. The limit applies to this whole process, server included, so the
        // receive fails after 100000 of 300000 bytes.
        rlimit old{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
        rlimit small = old;
        small.rlim_cur = 100'000;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        QSignalSpy finished(m_server.get(), &cw::FileServer::receive_finished);
        const QByteArray data(300'000, 'e');
        const QByteArray answer = exchange(cw::file_header_line(u"e.bin"_s, data.size()), data);
        // The wait result is kept and the old limit restored before any check, because a failing
        // QCOMPARE returns at once and would otherwise leave the limit in place.
        const bool waited = QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000);
        ::setrlimit(RLIMIT_FSIZE, &old);
        QCOMPARE(answer, QByteArray("OK\r\n"));
        QVERIFY(waited);
        QVERIFY(!finished[0][2].toBool());
        QCOMPARE(listing(m_down), QStringList{u"e.bin"_s});
        QCOMPARE(bytes_of(m_down + u"e.bin"_s), QByteArray("older"));
        // And it runs on.
        finished.clear();
        // A small file afterwards must succeed, showing that the failed write left the server able
        // to accept new transfers.
        QCOMPARE(exchange(cw::file_header_line(u"f.txt"_s, 2), "ok"), QByteArray("OK\r\n"));
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(finished[0][2].toBool());
    }

    // A name at the 255-byte limit has no room for " (1)": the older file's stem gives way.
    void longest_name_twice_keeps_both() {
        // 251 'n' plus ".txt" is 255 bytes. Adding " (1)" would make 259, so the moved-aside name
        // shortens its stem to 247: 247 + 4 + 4 = 255.
        const QString name = QString(251, u'n') + u".txt"_s;
        QSignalSpy finished(m_server.get(), &cw::FileServer::receive_finished);
        QCOMPARE(exchange(cw::file_header_line(name, 5), "first"), QByteArray("OK\r\n"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(exchange(cw::file_header_line(name, 6), "second"), QByteArray("OK\r\n"));
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(finished[1][2].toBool());
        QCOMPARE(bytes_of(m_down + name), QByteArray("second"));
        const QString aside = QString(247, u'n') + u" (1).txt"_s;
        QCOMPARE(listing(m_down), (QStringList{aside, name}));
        QCOMPARE(bytes_of(m_down + aside), QByteArray("first"));
    }

    // What a killed copy left goes at the next start; a transfer still running elsewhere stays.
    void leftovers_are_removed_at_start() {
        QTemporaryDir data;
        const QString down = data.filePath(u"down/"_s);
        QDir().mkpath(down);
        // A dot-named temporary sits beside an existing "recv.txt" and is removed. The
        // ".unrelated" one has no such partner and must stay.
        put(data.filePath(u"recv.txt"_s), "x\r");
        put(data.filePath(u".recv.txt.Ab12Cd"_s), "partial");
        put(data.filePath(u".unrelated.Ab12Cd"_s), "not ours"); // no "unrelated" beside it
        put(down + u".chimewick-00000000deadbeef.part"_s, "half a file");
        put(down + u".chimewick-0000000000c0ffee.part"_s, "still coming");
        for (const QString& d :
             {down + u".cw-extract-Ab12Cd/half"_s, data.filePath(u".cw-pack-Ab12Cd"_s), down + u"kept"_s})
            QDir().mkpath(d);
        put(down + u".cw-extract-Ab12Cd/half/a.txt"_s, "half an extraction");
        put(data.filePath(u".cw-pack-Ab12Cd/f.zip"_s), "half a packed folder");
        put(down + u"kept/a.txt"_s, "the user's");
        // This part file is locked with flock through its own open file, as a receiver still
        // running would hold it. remove_leftovers must see the lock and keep it, while the
        // unlocked part file goes.
        QFile live(down + u".chimewick-0000000000c0ffee.part"_s);
        QVERIFY(live.open(QIODevice::ReadOnly));
        QVERIFY(::flock(live.handle(), LOCK_EX) == 0);
        // The Messenger is not started; remove_leftovers() is called directly on the data folder
        // and the download folder set here.
        cw::Messenger m(data.path());
        m.set_down_dir(down);
        m.remove_leftovers();
        QCOMPARE(listing(data.path()), (QStringList{u".unrelated.Ab12Cd"_s, u"recv.txt"_s}));
        QCOMPARE(listing(down), QStringList{u".chimewick-0000000000c0ffee.part"_s});
        QVERIFY(!QFileInfo::exists(down + u".cw-extract-Ab12Cd"_s));
        QVERIFY(!QFileInfo::exists(data.filePath(u".cw-pack-Ab12Cd"_s)));
        // Temporary extraction and packing folders are removed with their contents, but an
        // ordinary folder of the user's and its files stay.
        QCOMPARE(bytes_of(down + u"kept/a.txt"_s), QByteArray("the user's"));
    }

    void missing_download_folder_falls_back() {
        // Without the download folder, the server must write to the fallback path given in init().
        QDir(m_down).removeRecursively();
        QSignalSpy finished(m_server.get(), &cw::FileServer::receive_finished);
        QCOMPARE(exchange(cw::file_header_line(u"c.txt"_s, 2), "hi"), QByteArray("OK\r\n"));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(bytes_of(m_dir->filePath(u"fallback/c.txt"_s)), QByteArray("hi"));
    }

    void receiver_going_away_mid_file_is_a_failure() {
        cwtest::RawServer quitter;
        quitter.answer = "OK\r\n";
        // The fixture answers "OK" at once and records what it receives; close_all() then drops
        // the connection while the 32 MiB (32 << 20) file is still in flight.
        QVERIFY(quitter.listen(u"127.0.26.7"_s, 6715));
        QTemporaryDir dir;
        const QString path = dir.filePath(u"big.bin"_s);
        put(path, QByteArray(32 << 20, 'z'));
        // The sender binds to kClient and dials port 6715 on each address it is given.
        cw::FileSender sender(QHostAddress(kClient), 6715);
        QSignalSpy finished(&sender, &cw::FileSender::finished);
        QVERIFY(sender.start(path, u"big.bin"_s, {u"127.0.26.7"_s}));
        QTRY_COMPARE(quitter.received.size(), 1);
        quitter.close_all();
        QVERIFY(finished.wait(20000));
        // finished carries the indices of the addresses that failed: here the only address, index
        // 0.
        QCOMPARE(finished[0][0].value<QList<int>>(), QList<int>{0});
    }

    // The user gives a transfer up on either side. The receiver keeps no part of the file and an
    // older file of its name as it was; the sender counts the address it was serving and those
    // not served yet as failed, and tries no more of them. Each side gives up as soon as bytes
    // flow, while most of the file is still to come.
    void cancelled_transfer_data() {
        QTest::addColumn<bool>("by_sender");
        QTest::newRow("by the sender") << true;
        QTest::newRow("by the receiver") << false;
    }
    void cancelled_transfer() {
        QFETCH(bool, by_sender);
        put(m_down + u"big.bin"_s, "older");
        QTemporaryDir dir;
        QFile big(dir.filePath(u"big.bin"_s));
        // resize() on a new file makes 64 MiB without writing data, so most of the file is still
        // to come when either side cancels.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(64) << 20)); // sparse: no disk used
        big.close();
        cwtest::RawServer second; // the next address: never dialled once the transfer is given up
        second.answer = "OK\r\n";
        QVERIFY(second.listen(u"127.0.26.8"_s, 6715));
        cw::FileSender sender(QHostAddress(kClient), 6715);
        QSignalSpy finished(&sender, &cw::FileSender::finished);
        QSignalSpy received(m_server.get(), &cw::FileServer::receive_finished);
        bool cancelled = false;
        // The cancel handlers connect through this object, declared after sender and spies. It is
        // destroyed first, so no handler can touch the locals of this frame afterwards.
        QObject context;
        if (by_sender) {
            connect(&sender, &cw::FileSender::progress, &context, [&](qint64 bytes, qint64 total) {
                if (bytes > 0 && !cancelled) {
                    // Checking bytes < total proves the cancel happens mid-file, not after the
                    // last byte.
                    QVERIFY(bytes < total);
                    cancelled = true;
                    sender.cancel();
                }
            });
        } else {
            connect(m_server.get(), &cw::FileServer::receive_progress, &context,
                    [&](const QString&, qint64 bytes, qint64 total) {
                        if (bytes > 0 && !cancelled) {
                            QVERIFY(bytes < total);
                            cancelled = true;
                            // cancel_receiving() returns how many receives it gave up; exactly the
                            // one running here.
                            QCOMPARE(m_server->cancel_receiving(), 1);
                        }
                    });
        }
        QVERIFY(sender.start(big.fileName(), u"big.bin"_s, {kServer, u"127.0.26.8"_s}));
        QVERIFY(finished.wait(20000));
        QVERIFY(cancelled);
        // Cancelled by the sender, both addresses count as failed and the second is never dialled.
        // Cancelled by the receiver, only index 0 fails and the sender goes on to the second
        // address, whose fixture gets one connection.
        QCOMPARE(finished[0][0].value<QList<int>>(), by_sender ? (QList<int>{0, 1}) : (QList<int>{0}));
        QTRY_COMPARE(received.size(), 1);
        QVERIFY(!received[0][2].toBool());
        QCOMPARE(listing(m_down), QStringList{u"big.bin"_s});
        QCOMPARE(bytes_of(m_down + u"big.bin"_s), QByteArray("older"));
        QCOMPARE(second.received.size(), by_sender ? 0 : 1);
        QVERIFY(!sender.running());
    }

    // A receive given up later, from outside any signal (a click): the sender's connection is
    // reset at once, and nothing but the older file stays.
    void receive_cancelled_while_the_sender_waits() {
        put(m_down + u"r.bin"_s, "older");
        QSignalSpy started(m_server.get(), &cw::FileServer::receive_started);
        QSignalSpy received(m_server.get(), &cw::FileServer::receive_finished);
        // With nothing receiving, cancel returns 0.
        QCOMPARE(m_server->cancel_receiving(), 0);
        QTcpSocket* s = cwtest::raw_send(
            kClient, kServer, 6715, cw::file_header_line(u"r.bin"_s, 500000) + QByteArray(100000, 'r'), this, true);
        QTRY_COMPARE(started.size(), 1);
        // Two entries means the part file exists beside the older file, so the cancel hits a
        // receive that already wrote data.
        QTRY_VERIFY(listing(m_down).size() == 2); // the older file and the part being received
        QCOMPARE(m_server->cancel_receiving(), 1);
        // receive_finished has already fired by the time cancel_receiving() returns, without any
        // event-loop wait.
        QCOMPARE(received.size(), 1);
        QVERIFY(!received[0][2].toBool());
        QCOMPARE(listing(m_down), QStringList{u"r.bin"_s});
        QCOMPARE(bytes_of(m_down + u"r.bin"_s), QByteArray("older"));
        // The server resets the sender's connection, which the raw client sees as a drop to
        // UnconnectedState.
        QTRY_COMPARE(s->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(m_server->cancel_receiving(), 0);
        s->deleteLater();
    }

    // A name CP949 cannot write travels with "_" in place of what it lacks, announced so in the
    // message; and a file taken from the own download folder is not sent to the own copy again.
    void wire_name_and_own_copy_skipped() {
        const QString a_addr = u"127.0.110.2"_s, b_addr = u"127.0.110.3"_s;
        QTemporaryDir a_dir, b_dir;
        cw::Messenger a(a_dir.path()), b(b_dir.path());
        a.set_bind_address(QHostAddress(a_addr));
        a.set_own_identity(u"Kim"_s);
        a.set_down_dir(a_dir.filePath(u"down/"_s));
        b.set_bind_address(QHostAddress(b_addr));
        b.set_own_identity(u"Lee"_s);
        b.set_down_dir(b_dir.filePath(u"down/"_s));
        QVERIFY(QDir().mkpath(a.down_dir()));
        QVERIFY(a.start());
        QVERIFY(b.start());
        a.search_network();
        QTRY_VERIFY(a.directory().find_identity(u"Lee"_s) >= 0);
        // 'é' has no CP949 form, so the receiver gets "caf_ 한.txt". The file lies in the sender's
        // own download folder, and the sender is among the recipients.
        const QString path = a.down_dir() + u"café 한.txt"_s;
        put(path, "bonjour");
        QSignalSpy done(&a, &cw::Messenger::file_send_finished);
        QSignalSpy a_got(&a, &cw::Messenger::file_received);
        QSignalSpy b_got(&b, &cw::Messenger::file_received);
        QSignalSpy b_msgs(&b, &cw::Messenger::message_arrived);
        QVERIFY(a.send_message({u"Kim"_s, u"Lee"_s}, u"see attached"_s, path));
        QVERIFY(done.wait(20000));
        QCOMPARE(done[0][0].toString(), u"[MSG]SUCCESS [FILE]SUCCESS"_s);
        QTRY_COMPARE(b_got.size(), 1);
        QCOMPARE(b_got[0][0].toString(), u"caf_ 한.txt"_s);
        QCOMPARE(bytes_of(b.down_dir() + u"caf_ 한.txt"_s), QByteArray("bonjour"));
        // The fifth line of the arrived message names the attachment under its wire name.
        QCOMPARE(b_msgs[0][0].value<cw::ArrivedMessage>().lines.value(4), u"[Attachment]caf_ 한.txt"_s);
        // The own copy got the message but not the file it already holds.
        QCOMPARE(a_got.size(), 0);
        // The sender's folder still holds just the original; no copy or numbered duplicate was
        // written there.
        QCOMPARE(listing(a.down_dir()), QStringList{u"café 한.txt"_s});
    }

    // The peers are on the LAN: a proxy named for the session (here for the whole application)
    // carries none of the presence, messages or files, and an absent one stops none of them.
    void lan_traffic_bypasses_any_proxy() {
        const QNetworkProxy before = QNetworkProxy::applicationProxy();
        // Nothing listens on this SOCKS5 address, so any connection routed through the proxy would
        // fail. The scope guard restores the previous proxy even when a check returns early.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, u"127.0.190.99"_s, 1080));
        const auto restore = qScopeGuard([&] { QNetworkProxy::setApplicationProxy(before); });
        QTemporaryDir a_dir, b_dir;
        auto a = cwtest::messenger_on(a_dir.path(), u"127.0.190.2"_s, u"Kim"_s);
        auto b = cwtest::messenger_on(b_dir.path(), u"127.0.190.3"_s, u"Lee"_s);
        b->set_down_dir(b_dir.filePath(u"down/"_s));
        QVERIFY(a->start());
        QVERIFY(b->start());
        a->search_network();
        QTRY_VERIFY(a->directory().find_identity(u"Lee"_s) >= 0);
        const QString path = a_dir.filePath(u"메모.txt"_s);
        put(path, "proxy-free");
        QSignalSpy done(a.get(), &cw::Messenger::file_send_finished);
        QSignalSpy got(b.get(), &cw::Messenger::file_received);
        QSignalSpy msgs(b.get(), &cw::Messenger::message_arrived);
        QVERIFY(a->send_message({u"Lee"_s}, u"안녕"_s, path));
        QVERIFY(done.wait(20000));
        QCOMPARE(done[0][0].toString(), u"[MSG]SUCCESS [FILE]SUCCESS"_s);
        QCOMPARE(msgs.size(), 1);
        QTRY_COMPARE(got.size(), 1);
        QCOMPARE(bytes_of(b->down_dir() + u"메모.txt"_s), QByteArray("proxy-free"));
    }

    // The sending side: the reached recipients get the file one after another; one refuses, one
    // never answers the header, and the summary names both.
    void messenger_sends_to_the_reached_recipients() {
        const QString a_addr = u"127.0.26.3"_s, b_addr = u"127.0.26.4"_s;
        QTemporaryDir a_dir, b_dir;
        cw::Messenger a(a_dir.path()), b(b_dir.path());
        a.set_bind_address(QHostAddress(a_addr));
        a.set_own_identity(u"Kim"_s);
        b.set_bind_address(QHostAddress(b_addr));
        b.set_own_identity(u"Lee"_s);
        b.set_down_dir(b_dir.filePath(u"down/"_s));
        QVERIFY(a.start());
        QVERIFY(b.start());
        // The two extra peers are raw fixtures on the message port 6713 and the file port 6715.
        // One file fixture answers "NO"; the other answers nothing, so its transfer never gets
        // past the header.
        cwtest::RawServer park_msg, park_file, choi_msg, choi_file;
        park_file.answer = "NO\r\n";
        QVERIFY(park_msg.listen(u"127.0.26.5"_s, 6713));
        QVERIFY(park_file.listen(u"127.0.26.5"_s, 6715));
        QVERIFY(choi_msg.listen(u"127.0.26.6"_s, 6713));
        QVERIFY(choi_file.listen(u"127.0.26.6"_s, 6715));
        cwtest::UdpPeer park, choi;
        QVERIFY(park.bind(u"127.0.26.5"_s, 6711));
        QVERIFY(choi.bind(u"127.0.26.6"_s, 6711));
        // The fixture peers announce themselves with a UDP datagram holding only their identity,
        // sent to the sender's presence port 6711.
        park.send("Park", a_addr);
        choi.send("Choi", a_addr);
        a.search_network();
        QTRY_VERIFY(a.directory().find_identity(u"Lee"_s) >= 0);
        park.send("Park", a_addr);
        choi.send("Choi", a_addr);
        // The wait ends only once the directory holds four entries, so all three recipients are
        // known before sending.
        QTRY_COMPARE(a.directory().size(), 4);

        QByteArray data(2'000'000, Qt::Uninitialized);
        for (char& c : data)
            c = char(QRandomGenerator::global()->bounded(256));
        const QString path = a_dir.filePath(u"자료.bin"_s);
        put(path, data);
        QSignalSpy progress(&a, &cw::Messenger::file_send_progress);
        QSignalSpy done(&a, &cw::Messenger::file_send_finished);
        QSignalSpy received(&b, &cw::Messenger::file_received);
        QVERIFY(a.send_message({u"Lee"_s, u"Park"_s, u"Choi"_s}, u"see attached"_s, path));
        QVERIFY(done.wait(20000));
        // The summary lists the failed recipients in order. The second argument gives their
        // addresses, and result_text() keeps the same summary afterwards.
        QCOMPARE(done[0][0].toString(), u"[MSG]SUCCESS [FILE]FAIL:Park,Choi, except them succeeded"_s);
        QCOMPARE(done[0][1].toStringList(), (QStringList{u"127.0.26.5"_s, u"127.0.26.6"_s}));
        QCOMPARE(a.result_text(), done[0][0].toString());
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(bytes_of(b_dir.filePath(u"down/자료.bin"_s)), data);
        QVERIFY(!progress.isEmpty());
        // The last progress report equals the full size, so progress reaches the end for the
        // recipient that took the file.
        QCOMPARE(progress.last()[0].toLongLong(), qint64(data.size()));
        // The one that stayed silent got the header and nothing more.
        QTRY_COMPARE(choi_file.received.size(), 1);
        // The header is CP949-encoded, with the size written twice in the exact form; the silent
        // fixture received it and nothing more.
        QCOMPARE(choi_file.received[0], cw::to_cp949(u"SEND;자료.bin;2000000;2000000\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
