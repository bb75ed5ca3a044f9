// Several files and a folder in one send, and messages that wait for an absent recipient, between
// copies of the engine and a peer double that speaks only today's plain protocol. Loopback
// addresses 127.0.31.x only.
#include "file_helpers.h"
#include "files/zip_extract.h"
#include "net/later_delivery.h"
#include "net/messenger.h"
#include "net/parcel_sender.h"
#include "net_helpers.h"
#include "settings/language_table.h"
#include "text/cp949.h"

#include <QDirIterator>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using cwtest::bytes_of;
using cwtest::put;

namespace {
const QString kKim = u"127.0.31.1"_s, kLee = u"127.0.31.2"_s, kPark = u"127.0.31.3"_s, kChoi = u"127.0.31.4"_s;

QByteArray pattern(qsizetype size, int seed) {
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 2654435761u + seed) >> 13);
    return b;
}

QStringList tree(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out.append(QDir(dir).relativeFilePath(it.filePath()) + (it.fileInfo().isDir() ? u"/"_s : QString()));
    }
    out.sort();
    return out;
}

// The peer double's file connection: header line, then the data.
std::pair<QByteArray, QByteArray> split_file(const QByteArray& connection) {
    const qsizetype end = connection.indexOf("\r\n");
    return {connection.left(end), connection.mid(end + 2)};
}
} // namespace

class TestParcels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        cw::language().read_default_language();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Three files and a folder to a copy of ours and to the double: four messages, each after the
    // previous one's file arrived everywhere, the files whole, the folder as a ZIP that extracts to
    // what was sent; one result line for the whole.
    void three_files_and_a_folder_in_order() {
        QTemporaryDir kim_dir, lee_dir, src;
        auto kim = cwtest::messenger_on(kim_dir.path(), kKim, u"Kim"_s);
        auto lee = cwtest::messenger_on(lee_dir.path(), kLee, u"Lee"_s);
        lee->set_down_dir(lee_dir.filePath(u"down/"_s));
        QVERIFY(kim->start());
        QVERIFY(lee->start());
        cwtest::RawServer park_msg, park_file;
        park_file.answer = "OK\r\n";
        QVERIFY(park_msg.listen(kPark, 6713));
        QVERIFY(park_file.listen(kPark, 6715));
        cwtest::UdpPeer park;
        QVERIFY(park.bind(kPark, 6711));
        kim->search_network();
        park.send("Park", kKim);
        QTRY_VERIFY(kim->directory().find_identity(u"Lee"_s) >= 0 && kim->directory().find_identity(u"Park"_s) >= 0);

        const QByteArray one = pattern(700'000, 1), two = pattern(1, 2), three = pattern(130'000, 3);
        put(src.filePath(u"회의록.hwp"_s), one);
        put(src.filePath(u"b.bin"_s), two);
        put(src.filePath(u"폴더/안/x.txt"_s), "inside");
        put(src.filePath(u"폴더/y.bin"_s), pattern(50'000, 4));
        put(src.filePath(u"c.txt"_s), three);

        QStringList events; // as Lee's copy saw them
        connect(lee.get(), &cw::Messenger::message_arrived, this,
                [&](const cw::ArrivedMessage& m) { events.append(u"MSG "_s + m.lines.mid(4).join(u' ')); });
        connect(lee.get(), &cw::Messenger::file_received, this, [&](const QString& name, const QString&, bool ok) {
            events.append(u"FILE "_s + name + (ok ? u""_s : u" failed"_s));
        });
        QSignalSpy finished(&kim->parcels(), &cw::ParcelSender::finished);
        QSignalSpy packing(&kim->parcels(), &cw::ParcelSender::packing);
        QSignalSpy user_sends(kim.get(), &cw::Messenger::send_finished);
        QVERIFY(kim->parcels().send({u"Lee"_s, u"Park"_s}, u"minutes attached"_s,
                                    {src.filePath(u"회의록.hwp"_s), src.filePath(u"b.bin"_s), src.filePath(u"폴더"_s),
                                     src.filePath(u"c.txt"_s)}));
        QVERIFY(kim->sending());
        QVERIFY(!kim->parcels().send({u"Lee"_s}, u"another"_s, {})); // one run at a time
        QVERIFY(finished.wait(60000));
        const auto outcome = finished[0][0].value<cw::ParcelOutcome>();
        QCOMPARE(outcome.parts, 4);
        QCOMPARE(outcome.parts_sent, 4);
        QCOMPARE(outcome.result_line, u"[MSG]SUCCESS [FILE]SUCCESS (4 messages)"_s);
        QCOMPARE(kim->result_text(), outcome.result_line);
        QVERIFY(!kim->sending());
        QCOMPARE(user_sends.size(), 1); // the compose box's own send; the other three leave it alone
        // The folder's packing: bytes of its files done of their total, rising, ending at the total.
        QVERIFY(!packing.isEmpty());
        qint64 before = 0;
        for (const QList<QVariant>& step : packing) {
            QCOMPARE(step[0].toString(), u"폴더.zip"_s);
            QCOMPARE(step[2].toLongLong(), qint64(6 + 50'000));
            QVERIFY(step[1].toLongLong() >= before);
            before = step[1].toLongLong();
        }
        QCOMPARE(before, qint64(6 + 50'000));

        QTRY_COMPARE(events.size(), 8);
        QCOMPARE(events, (QStringList{u"MSG [Attachment]회의록.hwp minutes attached"_s, u"FILE 회의록.hwp"_s,
                                      u"MSG [Attachment]b.bin (2/4) b.bin"_s, u"FILE b.bin"_s,
                                      u"MSG [Attachment]폴더.zip (3/4) 폴더.zip"_s, u"FILE 폴더.zip"_s,
                                      u"MSG [Attachment]c.txt (4/4) c.txt"_s, u"FILE c.txt"_s}));
        const QString down = lee_dir.filePath(u"down/"_s);
        QCOMPARE(bytes_of(down + u"회의록.hwp"_s), one);
        QCOMPARE(bytes_of(down + u"b.bin"_s), two);
        QCOMPARE(bytes_of(down + u"c.txt"_s), three);
        const cw::ExtractResult x =
            cw::extract_zip(down + u"폴더.zip"_s, down, cw::extract_limits(1 << 20, qint64(1) << 40));
        QVERIFY2(x.ok(), qPrintable(x.detail));
        QCOMPARE(tree(down + u"폴더"_s), tree(src.filePath(u"폴더"_s)));
        QCOMPARE(bytes_of(down + u"폴더/y.bin"_s), pattern(50'000, 4));
        // The packed copy went with the send.
        QCOMPARE(QDir(kim_dir.path()).entryList({u".cw-pack-*"_s}, QDir::Dirs | QDir::Hidden), QStringList());

        // The double got the same four messages and four files, in the same order.
        QTRY_COMPARE(park_file.closed, 4);
        QCOMPARE(park_msg.received.size(), 4);
        QVERIFY(park_msg.received[0].contains(cw::to_cp949(u"minutes attached")));
        QVERIFY(park_msg.received[1].contains("(2/4) b.bin"));
        QVERIFY(park_msg.received[2].contains(cw::to_cp949(u"(3/4) 폴더.zip")));
        QVERIFY(park_msg.received[3].contains("(4/4) c.txt"));
        QCOMPARE(split_file(park_file.received[0]),
                 std::make_pair(cw::to_cp949(u"SEND;회의록.hwp;700000;700000"), one));
        QCOMPARE(split_file(park_file.received[1]).second, two);
        QVERIFY(split_file(park_file.received[2]).first.startsWith(cw::to_cp949(u"SEND;폴더.zip;")));
        QCOMPARE(split_file(park_file.received[2]).second, bytes_of(down + u"폴더.zip"_s));
        QCOMPARE(split_file(park_file.received[3]).second, three);
    }

    // The first message reaching nobody stops the run: the rest would not arrive either.
    void nobody_reached_stops_the_run() {
        QTemporaryDir kim_dir, src;
        auto kim = cwtest::messenger_on(kim_dir.path(), kKim, u"Kim"_s);
        QVERIFY(kim->start());
        put(src.filePath(u"a"_s), "a");
        put(src.filePath(u"b"_s), "b");
        QSignalSpy finished(&kim->parcels(), &cw::ParcelSender::finished);
        QVERIFY(kim->parcels().send({u"Nobody"_s}, u"x"_s, {src.filePath(u"a"_s), src.filePath(u"b"_s)}));
        QVERIFY(finished.wait(20000));
        const auto outcome = finished[0][0].value<cw::ParcelOutcome>();
        QCOMPARE(outcome.parts_sent, 0);
        QCOMPARE(outcome.failed_names, QStringList{u"Nobody"_s});
        QVERIFY2(outcome.result_line.startsWith(u"(1/2) "_s) && outcome.result_line.endsWith(u"1 more not sent"_s),
                 qPrintable(outcome.result_line));
    }

    // A message kept for an absent user goes out when its announcement arrives: once, with its file,
    // and leaves the list (in the file too).
    void waiting_message_goes_when_the_recipient_comes() {
        QTemporaryDir kim_dir, choi_dir, src;
        auto kim = cwtest::messenger_on(kim_dir.path(), kKim, u"Kim"_s);
        QVERIFY(kim->start());
        kim->later().start();
        put(src.filePath(u"note.txt"_s), "for later");
        QCOMPARE(kim->later().add({u"Choi"_s}, u"when you are back"_s, {src.filePath(u"note.txt"_s)}), QString());
        QCOMPARE(kim->later().queue().entries().size(), 1);
        QVERIFY(bytes_of(kim_dir.filePath(u"later.json"_s)).contains("when you are back"));

        auto choi = cwtest::messenger_on(choi_dir.path(), kChoi, u"Choi"_s);
        choi->set_down_dir(choi_dir.filePath(u"down/"_s));
        QSignalSpy arrived(choi.get(), &cw::Messenger::message_arrived);
        QSignalSpy file(choi.get(), &cw::Messenger::file_received);
        QSignalSpy attempted(&kim->later(), &cw::LaterDelivery::attempted);
        QVERIFY(choi->start());
        choi->search_network(); // its announcements reach the whole /24, Kim's copy among them
        QVERIFY(attempted.wait(20000));
        QVERIFY(attempted[0][1].toBool());
        QTRY_COMPARE(file.size(), 1);
        QCOMPARE(arrived.size(), 1);
        QVERIFY(arrived[0][0].value<cw::ArrivedMessage>().lines.join(u'\n').contains(u"when you are back"_s));
        QCOMPARE(bytes_of(choi_dir.filePath(u"down/note.txt"_s)), QByteArray("for later"));
        QVERIFY(kim->later().queue().entries().isEmpty());
        QVERIFY(!bytes_of(kim_dir.filePath(u"later.json"_s)).contains("when you are back"));
        // Seen again: nothing more goes out.
        choi->search_network();
        QTest::qWait(1500);
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(attempted.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestParcels)
#include "test_parcels.moc"
