// The send action: addresses, pieces, result lines, storing, logging and the presence refresh.
// Loopback addresses 127.0.25.x only.
#include "clock.h"
#include "messaging/daily_log.h"
#include "messaging/ip_name_book.h"
#include "messaging/message_text.h"
#include "net/messenger.h"
#include "net_helpers.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "text/cp949.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kMe = u"127.0.25.2"_s;
const QString kLee = u"127.0.25.3"_s;  // a listening recipient
const QString kGone = u"127.0.25.4"_s; // known, but nothing listens there
// Header text that follows the sender's line. Its date and time come from the mock clock: 15 March
// 2024, a Friday, at 14:31, shown as 03/15(Fri)PM02:31.
const QString kHead = u"(03/15(Fri)PM02:31\r\nReceived with:"_s;
const QString kSep = u"---------------------------"_s;

// Returns the whole file, or an empty array when it cannot be opened. A missing store or log file
// then compares as empty instead of failing here.
QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestSending : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<cw::Messenger> m;
    std::unique_ptr<cwtest::RawServer> m_lee;
    std::unique_ptr<cwtest::UdpPeer> m_lee_udp, m_gone_udp;
    // Fixed time that each test reads through cw::Clock once initTestCase installs it. Both kHead
    // and the daily log's file name depend on this date.
    cw::MockClock m_clock{QDateTime(QDate(2024, 3, 15), QTime(14, 31))};

    // Starts one send and waits up to 15 seconds for send_finished. It returns a default
    // SendOutcome both when send_message refuses to start and when the signal never comes.
    cw::SendOutcome send(const QStringList& to, const QString& text, const QString& attach = {}) {
        QSignalSpy finished(m.get(), &cw::Messenger::send_finished);
        if (!m->send_message(to, text, attach))
            return {};
        if (!finished.wait(15000))
            return {};
        return finished[0][0].value<cw::SendOutcome>();
    }

private Q_SLOTS:
    // Runs once before all tests. It loads the default language table, sets an English (US) locale
    // and installs the mock clock.
    void initTestCase() {
        cw::language().read_default_language();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        cw::Clock::install(&m_clock);
    }
    // Uninstalls the mock clock, so nothing reads m_clock after this object is gone.
    void cleanupTestCase() { cw::Clock::install(nullptr); }

    // Builds a fresh messenger over a new temporary data folder for each test. It makes two peers
    // known through UDP presence packets on 6711: Lee, who also listens on TCP 6713, and Gone, who
    // has nothing listening. The final wait holds until both packets have put two entries in the
    // directory.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m = std::make_unique<cw::Messenger>(m_dir->path());
        m->set_bind_address(QHostAddress(kMe));
        m->set_own_identity(u"Kim"_s);
        m->store().load();
        QVERIFY(m->start());
        m_lee = std::make_unique<cwtest::RawServer>();
        QVERIFY(m_lee->listen(kLee, 6713));
        m_lee_udp = std::make_unique<cwtest::UdpPeer>();
        m_gone_udp = std::make_unique<cwtest::UdpPeer>();
        QVERIFY(m_lee_udp->bind(kLee, 6711));
        QVERIFY(m_gone_udp->bind(kGone, 6711));
        m_lee_udp->send("Lee", kMe);
        m_gone_udp->send("Gone", kMe);
        QTRY_COMPARE(m->directory().size(), 2);
    }
    void cleanup() {
        // The messenger goes before Lee's server. The UDP peers and the folder are replaced by the
        // next init.
        m.reset();
        m_lee.reset();
    }

    // Park is not in the directory, so only Lee is reached. The result line names the failures
    // first, then counts the successes. The send also turns absent mode off.
    void one_reached_one_unknown() {
        m->set_absent_on(true);
        const cw::SendOutcome out = send({u"Lee"_s, u"Park"_s}, u"hello\n안녕"_s);
        QCOMPARE(out.result_line, u"[MSG]FAIL:Park,SUCCESS:1users"_s);
        QCOMPARE(out.reached_names, QStringList{u"Lee"_s});
        QVERIFY(!out.all_failed);
        QVERIFY(!m->absent_on());
        QTRY_COMPARE(m_lee->closed, 1);
        // The bytes are CP949: the sender line, the header, each recipient followed by a comma,
        // the separator, and the text with \n turned into \r\n.
        QCOMPARE(cw::from_cp949(m_lee->received[0]),
                 u"Kim\r\n"_s + kHead + u"Lee,Park,\r\n"_s + kSep + u"\r\nhello\r\n안녕\r\n"_s);
        // The presence refresh: our identity to the recipient.
        QTRY_COMPARE(m_lee_udp->got.size(), 1);
        QCOMPARE(m_lee_udp->got[0], QByteArray("Kim"));
        // The sent history keeps the text with only the reached names. The send file holds that
        // entry in CP949 followed by a carriage return.
        QCOMPARE(m->store().List2().last(), cw::encode_sent(u"hello\n안녕"_s, {u"Lee"_s}));
        QCOMPARE(bytes_of(m->store().send_path()), cw::to_cp949(m->store().List2().last()) + '\r');
        // The log file is named by the mock clock's date. Its entry opens with the ●Sent marker
        // and ends with the names that succeeded.
        const QByteArray log = bytes_of(cw::log_path(m_dir->path(), QDate(2024, 3, 15)));
        QVERIFY(log.contains(cw::to_cp949(u"●Sent\r\nKim\r\n"_s + kHead)));
        QVERIFY(log.endsWith("*Result-Sending success:Lee,"));
    }

    // Gone is known but unreachable, and Nobody is unknown. The empty name does not appear in the
    // result line. With everyone failing, the history entry has no recipients.
    void unreachable_recipients_fail() {
        const cw::SendOutcome out = send({u"Gone"_s, QString(), u"Nobody"_s}, u"x"_s);
        QCOMPARE(out.result_line, u"[MSG]FAIL:Gone,Nobody,"_s);
        QVERIFY(out.all_failed);
        QCOMPARE(m->last_failed_names(), u"Gone,Nobody,"_s);
        QCOMPARE(m->store().List2().last(), cw::encode_sent(u"x"_s, {}));
    }

    // An empty list yields one notice and a status text, and stores nothing. The outcome of send
    // is not checked.
    void no_recipients() {
        QSignalSpy notice(m.get(), &cw::Messenger::notice);
        QSignalSpy status(m.get(), &cw::Messenger::status_text);
        send({}, u"nobody gets this"_s);
        QCOMPARE(notice.size(), 1);
        QCOMPARE(notice[0][0].toString(), u"No recipient is selected"_s);
        QCOMPARE(status.last()[0].toString(), u"Connection status"_s);
        QVERIFY(m->store().List2().isEmpty());
        // Nothing was sent, so nothing is logged (it showed in the history as an empty sent row).
        QVERIFY(!QFile::exists(cw::log_path(m_dir->path(), QDate(2024, 3, 15))));
    }

    // 900 lines of 12 characters (10800 in all) make a text that must travel in several pieces.
    void long_text_goes_in_pieces() {
        QString text;
        for (int i = 0; i < 900; ++i)
            text += u"line %1 한글\n"_s.arg(i, 3, 10, QChar(u'0'));
        const cw::SendOutcome out = send({u"Lee"_s}, text);
        QCOMPARE(out.result_line, u"[MSG]SUCCESS"_s);
        const QString body = kHead + u"Lee,\r\n"_s + kSep + u"\r\n"_s + cw::memo_text(text);
        // Ceiling division by 4000 characters: a total between 8001 and 12000 gives 3 pieces.
        const int pieces = int((u"Kim\r\n"_s + body).size() + 3999) / 4000;
        QCOMPARE(pieces, 3);
        QTRY_COMPARE(m_lee->closed, pieces);
        const QString header = u"Kim\r\n"_s + kHead + u"Lee,\r\n"_s + kSep + u"\r\n"_s;
        const QString marker = u"\r**메시지가 길어서 뒤에 이어집니다**"_s;
        QString joined;
        for (int i = 0; i < m_lee->received.size(); ++i) {
            QString piece = cw::from_cp949(m_lee->received[i]);
            QVERIFY(piece.startsWith(header));
            // A byte bound, not a character bound. Hangul takes two bytes in CP949, so a piece's
            // byte count exceeds its character count.
            QVERIFY(m_lee->received[i].size() < 8688);
            // Each piece repeats the full header. Stripping it, and the marker on all but the last
            // piece, leaves slices whose concatenation must equal the body.
            piece = piece.mid(header.size());
            QCOMPARE(piece.endsWith(marker), i < pieces - 1);
            if (i < pieces - 1)
                piece.chop(marker.size());
            joined += piece;
        }
        // The first slice repeats the header lines the first piece already carries.
        QCOMPARE(joined, body);
    }

    // Sending to our own name delivers to this same messenger. It emits message_arrived with the
    // text as the last line.
    void own_identity_reaches_this_copy() {
        QSignalSpy arrived(m.get(), &cw::Messenger::message_arrived);
        const cw::SendOutcome out = send({u"Kim"_s}, u"note to self"_s);
        QCOMPARE(out.result_line, u"[MSG]SUCCESS"_s);
        QTRY_COMPARE(arrived.size(), 1);
        QCOMPARE(arrived[0][0].value<cw::ArrivedMessage>().lines.last(), u"note to self"_s);
    }

    void internet_recipient_from_the_address_book() {
        m->set_ip_names(cw::IpNameBook({u"127.0.25.9:Far"_s, u"127.0.25.3:Lee at home"_s}));
        const cw::SendOutcome out = send({u"@Lee at home"_s}, u"hi"_s);
        QCOMPARE(out.result_line, u"[MSG]SUCCESS"_s);
        QTRY_COMPARE(m_lee->closed, 1);
        QVERIFY(cw::from_cp949(m_lee->received[0]).startsWith(u"@Kim:127.0.25.2\r\n"_s + kHead + u"@Lee at home,"_s));
    }

    // While a send is running, a second send_message returns false and is dropped. Only one entry
    // reaches the history.
    void one_send_at_a_time() {
        QSignalSpy finished(m.get(), &cw::Messenger::send_finished);
        QVERIFY(m->send_message({u"Lee"_s}, u"first"_s));
        QVERIFY(m->sending());
        QVERIFY(!m->send_message({u"Lee"_s}, u"second"_s));
        QVERIFY(finished.wait());
        QVERIFY(!m->sending());
        QCOMPARE(m->store().List2().size(), 1);
    }

    // Gone cannot be reached, so no file transfer starts. The file failure follows the message
    // part in both result_text and the log.
    void attachment_without_anyone_reached() {
        QFile f(m_dir->filePath(u"a.txt"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("data");
        f.close();
        const cw::SendOutcome out = send({u"Gone"_s}, u"with file"_s, f.fileName());
        QVERIFY(!out.file_transfer);
        QCOMPARE(m->result_text(), u"[MSG]FAIL:Gone,. [FILE]FAIL"_s);
        QVERIFY(bytes_of(cw::log_path(m_dir->path(), QDate(2024, 3, 15)))
                    .endsWith("*Result-Sending success:. [FILE Sending failed]"));
    }
};

QTEST_GUILESS_MAIN(TestSending)
#include "test_sending.moc"
