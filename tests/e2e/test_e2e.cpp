// Copies of the program as separate processes, each on its own address in 127.0.30.x or 127.0.110.x.
#include "text/cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include "e2e_copy.h"

using namespace Qt::StringLiterals;
using cwtest::bytes_of;
using cwtest::put;

using cwtest::Copy;
using cwtest::ToolRun;

class TestE2E : public QObject {
    Q_OBJECT

    ToolRun tool(const Copy& copy, const QStringList& args) { return copy.tool(args); }

    void start_all(const QList<Copy*>& copies) {
        for (Copy* c : copies)
            c->start();
        for (Copy* c : copies)
            QTRY_VERIFY_WITH_TIMEOUT(c->ready(), 10000);
    }

private Q_SLOTS:
    void copies_find_each_other_and_exchange_messages() {
        Copy a(u"127.0.30.2"_s, u"Sales:Kim"_s), b(u"127.0.30.3"_s, u"Lee"_s);
        start_all({&a, &b});
        // A fresh data folder gets its message files and its download folder.
        QVERIFY(QFile::exists(b.dir.filePath(u"recv.txt"_s)));
        QVERIFY(QFile::exists(b.dir.filePath(u"send.txt"_s)));
        QVERIFY(QFileInfo(b.dir.filePath(u"down"_s)).isDir());
        const ToolRun who = tool(a, {u"who"_s, u"--wait-ms"_s, u"1500"_s});
        QCOMPARE(who.status, 0);
        QVERIFY2(who.out.startsWith(u"Sales:Kim\t127.0.0.1\tsecure\nLee\t127.0.30.3\t"_s), qPrintable(who.out));
        // Both speak the secure link, which the probe after Lee's answer finds (maybe only now).
        QTRY_COMPARE_WITH_TIMEOUT(tool(a, {u"who"_s, u"--known"_s}).out,
                                  u"Sales:Kim\t127.0.0.1\tsecure\nLee\t127.0.30.3\tsecure\n"_s, 10000);
        QVERIFY2(!who.err.contains(u"firewall"_s), qPrintable(who.err));

        // Park is not running: the message reaches one of two.
        const ToolRun send = tool(a, {u"send"_s, u"--to"_s, u"Lee"_s, u"--to"_s, u"Park"_s, u"hello 안녕"_s});
        QCOMPARE(send.out, u"[MSG]FAIL:Park,SUCCESS:1users\n"_s);
        QCOMPARE(send.status, 0);
        QTRY_COMPARE(b.lines("MSG").size(), 1);
        QVERIFY(b.lines("MSG")[0].endsWith(u": hello 안녕"_s.toUtf8()));
        QVERIFY(b.lines("MSG")[0].startsWith("MSG 127.0.30.2 secure Sales:Kim: "));
        // The running copy kept the record of the send.
        QVERIFY(bytes_of(a.dir.filePath(u"send.txt"_s)).contains("Lee,"));

        // An address works as a recipient too.
        QCOMPARE(tool(a, {u"send"_s, u"--to"_s, u"127.0.30.3"_s, u"by address"_s}).status, 0);
        QTRY_COMPARE(b.lines("MSG").size(), 2);
        QVERIFY(b.lines("MSG")[1].contains("Sales:Kim: by address"));

        // Nobody reached: exit status 1.
        QCOMPARE(tool(a, {u"send"_s, u"--to"_s, u"Park"_s, u"x"_s}).status, 1);

        // A long text arrives in pieces.
        QString text;
        for (int i = 0; i < 700; ++i)
            text += u"line %1 ......\n"_s.arg(i);
        QCOMPARE(tool(a, {u"send"_s, u"--to"_s, u"Lee"_s, text}).status, 0);
        QTRY_COMPARE(b.lines("MSG").size(), 5);
        QVERIFY(b.lines("MSG")[2].contains("**"));
        QVERIFY(!b.lines("MSG")[4].contains("**"));
    }

    // Alone on the network, most often behind a firewall: `who` says which ports to open, on the
    // error stream so the list stays one user a line.
    void who_alone_names_the_firewall_ports() {
        Copy a(u"127.0.180.2"_s, u"Alone"_s);
        start_all({&a});
        const ToolRun who = tool(a, {u"who"_s, u"--wait-ms"_s, u"1500"_s});
        QCOMPARE(who.status, 0);
        QCOMPARE(who.out, u"Alone\t127.0.0.1\tsecure\n"_s);
        for (const QString& part :
             {u"6711-6716/udp"_s, u"6713,6715,6723,6725/tcp"_s, u"ufw allow"_s, u"firewall-cmd --reload"_s})
            QVERIFY2(who.err.contains(part), qPrintable(who.err));
        // The known list makes no search, so it says nothing about one.
        QVERIFY(!tool(a, {u"who"_s, u"--known"_s}).err.contains(u"firewall"_s));
    }

    void automatic_replies_are_not_answered() {
        Copy a(u"127.0.30.4"_s, u"Kim"_s), b(u"127.0.30.5"_s, u"Lee"_s);
        start_all({&a, &b});
        QCOMPARE(tool(a, {u"who"_s, u"--wait-ms"_s, u"1500"_s}).out.count(u'\n'), 2);
        // Sending ends absent mode, so the sender answers with its auto-forward memo instead.
        QCOMPARE(tool(a, {u"mode"_s, u"--forward"_s, u"on"_s, u"--memo"_s, u"out until 3"_s}).status, 0);
        QCOMPARE(tool(b, {u"mode"_s, u"--absent"_s, u"on"_s}).out, u"absent\ton\nforward\toff\nno_popup\toff\n"_s);
        QCOMPARE(tool(a, {u"send"_s, u"--wait-ms"_s, u"500"_s, u"--to"_s, u"Lee"_s, u"ping"_s}).status, 0);
        QTRY_COMPARE(a.lines("MSG").size(), 1);
        QVERIFY(a.lines("MSG")[0].contains("I am absent now."));
        // Had a answered b's reply, b would hold it before this marker.
        QCOMPARE(tool(b, {u"mode"_s, u"--absent"_s, u"off"_s}).status, 0);
        QCOMPARE(tool(a, {u"send"_s, u"--to"_s, u"Lee"_s, u"marker"_s}).status, 0);
        QTRY_COMPARE(b.lines("MSG").size(), 2);
        QVERIFY(b.lines("MSG")[0].endsWith(": ping"));
        QVERIFY(b.lines("MSG")[1].endsWith(": marker"));
        QCOMPARE(a.lines("MSG").size(), 1);
    }

    void file_to_three_one_refuses() {
        Copy a(u"127.0.30.6"_s, u"Kim"_s), b(u"127.0.30.7"_s, u"Lee"_s), c(u"127.0.30.8"_s, u"Choi"_s),
            d(u"127.0.30.9"_s, u"Park"_s);
        // d's download folder cannot be made: a file holds its name.
        put(d.dir.filePath(u"down"_s), "not a folder");
        start_all({&a, &b, &c, &d});
        QByteArray data;
        for (int i = 0; i < 200000; ++i)
            data += char(i * 7);
        QTemporaryDir src;
        put(src.filePath(u"보고서.bin"_s), data);
        QCOMPARE(tool(a, {u"who"_s, u"--wait-ms"_s, u"1500"_s}).out.count(u'\n'), 4);
        const ToolRun send =
            tool(a, {u"send"_s, u"--wait-ms"_s, u"3000"_s, u"--to"_s, u"Lee"_s, u"--to"_s, u"Choi"_s, u"--to"_s,
                     u"Park"_s, u"--attach"_s, src.filePath(u"보고서.bin"_s), u"the report"_s});
        QCOMPARE(send.out, u"[MSG]SUCCESS [FILE]FAIL:Park, except them succeeded\n"_s);
        QCOMPARE(send.status, 0);
        QCOMPARE(bytes_of(b.dir.filePath(u"down/보고서.bin"_s)), data);
        QCOMPARE(bytes_of(c.dir.filePath(u"down/보고서.bin"_s)), data);
        QTRY_COMPARE(b.lines("FILE").size(), 1);
        QTRY_COMPARE(d.lines("FILE").size(), 1);
        QVERIFY(d.lines("FILE")[0].endsWith("failed"));
    }

    // What a peer or a user can throw at a headless copy: both reply modes at once, names with
    // control characters, a file name CP949 cannot write, and a flood that must not grow the store.
    void hostile_input_and_headless_upkeep() {
        const QString peer = u"127.0.110.12"_s;
        Copy a(u"127.0.110.10"_s, u"Kim"_s), b(u"127.0.110.11"_s, u"Lee"_s);
        put(b.dir.filePath(u"config.txt"_s), "10\r\n");
        start_all({&a, &b});
        QCOMPARE(tool(b, {u"mode"_s, u"--absent"_s, u"on"_s, u"--forward"_s, u"on"_s}).out,
                 u"absent\ton\nforward\ton\nno_popup\toff\n"_s);
        QCOMPARE(tool(b, {u"mode"_s, u"--absent"_s, u"off"_s, u"--forward"_s, u"off"_s}).status, 0);

        // A forged identity is not listed; a later plain one shows the datagrams were read.
        QUdpSocket udp;
        QVERIFY(udp.bind(QHostAddress(peer), 0));
        udp.writeDatagram(";Kim\r\nFake:Boss\t127.0.91.99", QHostAddress(b.address), 6711);
        udp.writeDatagram(";Park", QHostAddress(b.address), 6711);
        QTRY_VERIFY_WITH_TIMEOUT(tool(b, {u"who"_s, u"--known"_s}).out.contains(u"Park\t127.0.110.12"_s), 10000);
        QVERIFY(!tool(b, {u"who"_s, u"--known"_s}).out.contains(u"Fake"_s));

        // A message is read when printed: with Max_msg 10 the store keeps 10 of 13, and a
        // sender line with a tab prints escaped.
        for (int i = 0; i < 13; ++i) {
            QTcpSocket s;
            s.bind(QHostAddress(peer), 0);
            s.connectToHost(b.address, 6713);
            QVERIFY(s.waitForConnected(5000));
            s.write("Odd\tName\r\n(03/15(Fri)PM02:30\r\nReceived with:Lee,\r\n---------------------------\r\nn" +
                    QByteArray::number(i));
            s.disconnectFromHost();
            if (s.state() != QAbstractSocket::UnconnectedState)
                QVERIFY(s.waitForDisconnected(5000));
            QTRY_COMPARE_WITH_TIMEOUT(b.lines("MSG").size(), i + 1, 10000);
        }
        QVERIFY(b.lines("MSG")[0].contains("Odd\\tName"));
        QVERIFY(!b.lines("MSG")[0].contains('\t'));
        // Trimmed in batches: at rest (a moment without messages) the store is ten lines, each
        // ended by CR.
        QTRY_COMPARE(bytes_of(b.dir.filePath(u"recv.txt"_s)).split('\r').size(), 11);
        const QList<QByteArray> stored = bytes_of(b.dir.filePath(u"recv.txt"_s)).split('\r');
        QVERIFY(stored[9].contains("n12"));

        // A file whose name CP949 lacks a character for arrives with "_" in its place.
        const QString attach = a.dir.filePath(u"café.txt"_s);
        put(attach, "bonjour");
        const ToolRun sent =
            tool(a, {u"send"_s, u"--wait-ms"_s, u"500"_s, u"--to"_s, u"Lee"_s, u"--attach"_s, attach, u"file"_s});
        QCOMPARE(sent.out, u"[MSG]SUCCESS [FILE]SUCCESS\n"_s);
        QTRY_COMPARE(b.lines("FILE").size(), 1);
        QVERIFY(b.lines("FILE")[0].contains(" secure caf_.txt saved"));
        QCOMPARE(bytes_of(b.dir.filePath(u"down/caf_.txt"_s)), QByteArray("bonjour"));
        QVERIFY(QFile::exists(attach));
    }

    // Several --attach: the text with the first file, then "(n/N) name" with each further one (a
    // folder as NAME.zip), in order, one result line; a file that cannot be read stops it all first.
    void send_several_files_and_a_folder() {
        Copy a(u"127.0.184.2"_s, u"Kim"_s), b(u"127.0.184.3"_s, u"Lee"_s);
        start_all({&a, &b});
        QTemporaryDir src;
        put(src.filePath(u"a.txt"_s), "first");
        put(src.filePath(u"자료/표.csv"_s), "1,2");
        put(src.filePath(u"c.bin"_s), QByteArray(300000, 'c'));
        const ToolRun missing = tool(a, {u"send"_s, u"--to"_s, u"Lee"_s, u"--attach"_s, src.filePath(u"a.txt"_s),
                                         u"--attach"_s, src.filePath(u"none"_s), u"x"_s});
        QCOMPARE(missing.status, 2);
        QVERIFY2(missing.err.contains(u"cannot read the file"_s), qPrintable(missing.err));
        const ToolRun run =
            tool(a, {u"send"_s, u"--wait-ms"_s, u"3000"_s, u"--to"_s, u"Lee"_s, u"--attach"_s, src.filePath(u"a.txt"_s),
                     u"--attach"_s, src.filePath(u"자료"_s), u"--attach"_s, src.filePath(u"c.bin"_s), u"three"_s});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, u"[MSG]SUCCESS [FILE]SUCCESS (3 messages)\n"_s);
        QTRY_COMPARE(b.lines("FILE").size(), 3);
        const QList<QByteArray> msgs = b.lines("MSG");
        QCOMPARE(msgs.size(), 3);
        QVERIFY(msgs[0].endsWith(": [Attachment]a.txt | three"));
        QVERIFY(msgs[1].endsWith(u": [Attachment]자료.zip | (2/3) 자료.zip"_s.toUtf8()));
        QVERIFY(msgs[2].endsWith(": [Attachment]c.bin | (3/3) c.bin"));
        QVERIFY(b.lines("FILE")[1].contains(u"자료.zip saved"_s.toUtf8()));
        QCOMPARE(bytes_of(b.dir.filePath(u"down/a.txt"_s)), QByteArray("first"));
        QCOMPARE(bytes_of(b.dir.filePath(u"down/c.bin"_s)), QByteArray(300000, 'c'));
        QVERIFY(bytes_of(b.dir.filePath(u"down/자료.zip"_s)).startsWith("PK\x03\x04"));
    }

    // A message to a copy that is not running waits in the sender's data folder, survives the
    // sender's restart, and reaches the recipient once it starts: once.
    void message_waits_for_an_absent_copy() {
        Copy a(u"127.0.185.2"_s, u"Kim"_s), b(u"127.0.185.3"_s, u"Lee"_s);
        start_all({&a});
        QTemporaryDir src;
        put(src.filePath(u"memo.txt"_s), "kept for later");
        const ToolRun send = tool(a, {u"send"_s, u"--later"_s, u"--wait-ms"_s, u"300"_s, u"--to"_s, u"Lee"_s,
                                      u"--attach"_s, src.filePath(u"memo.txt"_s), u"see you"_s});
        QCOMPARE(send.status, 0);
        QVERIFY2(send.out.endsWith(u"waiting for Lee\n"_s), qPrintable(send.out));
        QVERIFY(tool(a, {u"send"_s, u"--later"_s, u"--to"_s, u"Nobody"_s, u"never"_s}).out.contains(u"waiting"_s));
        const QStringList listed = tool(a, {u"queue"_s}).out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(listed.size(), 2);
        QVERIFY(listed[0].startsWith(u"1\tLee\t"_s) && listed[0].endsWith(u"memo.txt\tsee you"_s));
        QCOMPARE(tool(a, {u"queue"_s, u"drop"_s, u"2"_s}).status, 0);
        QCOMPARE(tool(a, {u"queue"_s, u"drop"_s, u"2"_s}).status, 1);

        // The sender restarts: the list was on disk, owner-only.
        a.process.terminate();
        QVERIFY(a.process.waitForFinished(10000));
        QCOMPARE(QFile::permissions(a.dir.filePath(u"later.json"_s)) & 0x0077, QFile::Permissions());
        a.out.clear();
        start_all({&a});
        QCOMPARE(tool(a, {u"queue"_s, u"list"_s}).out.count(u'\n'), 1);

        // The recipient starts and announces itself: the message and its file come, once.
        start_all({&b});
        QTRY_COMPARE_WITH_TIMEOUT(b.lines("FILE").size(), 1, 15000);
        QCOMPARE(b.lines("MSG").size(), 1);
        QVERIFY(b.lines("MSG")[0].endsWith(": [Attachment]memo.txt | see you"));
        QCOMPARE(bytes_of(b.dir.filePath(u"down/memo.txt"_s)), QByteArray("kept for later"));
        QTRY_COMPARE(tool(a, {u"queue"_s}).out, QString());
        // Seen again (a search of its own), nothing goes twice.
        QCOMPARE(tool(b, {u"who"_s, u"--wait-ms"_s, u"1500"_s}).status, 0);
        QCOMPARE(b.lines("MSG").size(), 1);
        // Logged as a normal send.
        QVERIFY(bytes_of(a.dir.filePath(u"send.txt"_s)).contains("Lee,"));
    }

    // A script cannot be asked: a text with characters CP949 cannot hold is refused naming them,
    // and sent with each as "?" only with --lossy, still named on the error stream.
    void send_refuses_what_cp949_cannot_hold() {
        Copy a(u"127.0.185.2"_s, u"Kim"_s), b(u"127.0.185.3"_s, u"Lee"_s);
        start_all({&a, &b});
        const QString text = u"ok \u2713 \uC644\uB8CC \U0001F600"_s;
        const ToolRun refused = tool(a, {u"send"_s, u"--wait-ms"_s, u"1500"_s, u"--to"_s, u"Lee"_s, text});
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains(u"\"\u2713\" \"\U0001F600\""_s) && refused.err.contains(u"--lossy"_s),
                 qPrintable(refused.err));
        QCOMPARE(refused.out, QString());
        const ToolRun sent = tool(a, {u"send"_s, u"--wait-ms"_s, u"1500"_s, u"--to"_s, u"Lee"_s, u"--lossy"_s, text});
        QCOMPARE(sent.status, 0);
        QVERIFY2(sent.err.contains(u"\"\u2713\" \"\U0001F600\""_s), qPrintable(sent.err));
        QTRY_COMPARE(b.lines("MSG").size(), 1);
        QVERIFY2(b.lines("MSG")[0].endsWith(u": ok ? \uC644\uB8CC ?"_s.toUtf8()), b.lines("MSG")[0].constData());
    }

    // Messages for people follow the language the windows use (config.txt's eighth line); what
    // scripts read stays as it is. None of these reaches the network.
    void tool_messages_follow_the_language_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // what standard output begins with
        QTest::addColumn<QString>("err");
        const QStringList bad_code{u"trust"_s, u"Lee"_s, u"123"_s};
        QTest::newRow("english: bad code") << "default"_ba << bad_code << 2 << QString()
                                           << u"chimewick trust: a code is 60 digits (12 groups of 5)\n"_s;
        QTest::newRow("korean: bad code") << "korean"_ba << bad_code << 2 << QString()
                                          << u"chimewick trust: 코드는 60자리 숫자입니다(5자리씩 12묶음)\n"_s;
        QTest::newRow("korean: send without a recipient")
            << "korean"_ba << QStringList{u"send"_s, u"hello"_s} << 2 << QString()
            << u"chimewick send: send에는 --to 받는이가 하나 이상 필요합니다\n"_s;
        // The forms stay under the first one: "사용법: " takes eight columns on a terminal.
        QTest::newRow("korean: usage") << "korean"_ba << QStringList{u"lunar"_s} << 2 << QString()
                                       << u"chimewick: lunar에는 날짜가 하나 또는 둘 필요합니다\n"
                                          "사용법: chimewick lunar YYYY-MM-DD [YYYY-MM-DD]\n"
                                          "        chimewick solar Y M D [--leap]\n"
                                          "        chimewick today [--date YYYY-MM-DD]\n"
                                          "        chimewick holidays YEAR\n"_s;
        QTest::newRow("korean: help") << "korean"_ba << QStringList{u"--help"_s} << 0
                                      << u"사용법: chimewick [옵션] [도구 인자...]\n"_s << QString();
        QTest::newRow("korean: dates stay data")
            << "korean"_ba << QStringList{u"lunar"_s, u"2020-05-23"_s} << 0 << u"2020/4/1 leap\n"_s << QString();
    }
    void tool_messages_follow_the_language() {
        QFETCH(QByteArray, language);
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        Copy a(u"127.0.186.2"_s, u"Kim"_s);
        put(a.dir.filePath(u"config.txt"_s), "30\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n" + language + "\r\n");
        const ToolRun run = tool(a, args);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out.left(out.size()), out);
        QCOMPARE(run.err, err);
    }

    void leaving_copy_disappears_and_takeover() {
        Copy a(u"127.0.30.10"_s, u"Kim"_s), b(u"127.0.30.11"_s, u"Lee"_s);
        start_all({&a, &b});
        QVERIFY(tool(a, {u"who"_s, u"--wait-ms"_s, u"1500"_s})
                    .out.startsWith(u"Kim\t127.0.0.1\tsecure\nLee\t127.0.30.11\t"_s));
        b.process.terminate();
        QTRY_VERIFY(b.process.state() == QProcess::NotRunning);
        QCOMPARE(b.process.exitCode(), 0);
        // No search in between: only the leave datagram can have taken b off the list.
        QCOMPARE(tool(a, {u"who"_s, u"--known"_s}).out, u"Kim\t127.0.0.1\tsecure\n"_s);

        // A second copy on a's data folder and address: a leaves and exits, the new one takes over.
        QProcess second;
        QByteArray second_out;
        connect(&second, &QProcess::readyReadStandardOutput, &second,
                [&] { second_out += second.readAllStandardOutput(); });
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.start(QStringLiteral(CW_BINARY), a.args() + QStringList{u"--headless"_s});
        QTRY_VERIFY_WITH_TIMEOUT(a.process.state() == QProcess::NotRunning, 10000);
        QCOMPARE(a.process.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(second_out.contains("ready 127.0.30.10"), 10000);
        // It listens where the old one did and keeps its record.
        QCOMPARE(tool(a, {u"send"_s, u"--to"_s, u"Kim"_s, u"to myself"_s}).status, 0);
        QTRY_VERIFY(second_out.contains(": to myself"));
        second.terminate();
        QTRY_VERIFY(second.state() == QProcess::NotRunning);
    }
};

QTEST_GUILESS_MAIN(TestE2E)
#include "test_e2e.moc"
