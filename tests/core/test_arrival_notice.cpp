// The arrival setting and what a desktop notification shows of a message.
#include "messaging/arrival_notice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using cw::ArrivalNotice;

class TestArrivalNotice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives arrival_notice_text the lines of a message: a sender line, a date line, a
    // "Received with" line and the separator, then the body. The summary is the first line; the
    // body is the first line after the separator that is not blank, trimmed of its spaces.
    void text_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        const QString sep = u"---------------------------"_s;
        const QStringList head{u"영업:김철수"_s, u"(12/13(Sun)PM03:00)"_s, u"Received with:Sales:Me,"_s, sep};
        QTest::newRow("first body line") << head + QStringList{u"회의는 3시에"_s, u"second"_s} << u"영업:김철수"_s
                                         << u"회의는 3시에"_s;
        QTest::newRow("blank lines skipped")
            << head + QStringList{QString(), u"  "_s, u" late start "_s} << u"영업:김철수"_s << u"late start"_s;
        // An attachment line is passed over when a line follows it; alone, as in the next row, it
        // is the body itself.
        QTest::newRow("after the attachment line") << head + QStringList{u"[Attachment] plan.pdf"_s, u"see the plan"_s}
                                                   << u"영업:김철수"_s << u"see the plan"_s;
        QTest::newRow("attachment alone")
            << head + QStringList{u"[첨부] 계획.hwp"_s} << u"영업:김철수"_s << u"[첨부] 계획.hwp"_s;
        QTest::newRow("absent reply") << head + QStringList{u"I am absent now."_s} << u"영업:김철수"_s
                                      << u"I am absent now."_s;
        // Only the four head lines: the body is empty while the summary is still the sender line.
        QTest::newRow("no body") << head << u"영업:김철수"_s << QString();
        // Head lines in another form still end at the separator: the empty third line is not taken
        // for a body.
        QTest::newRow("internet sender") << QStringList{u"@Lee:203.0.113.5"_s, u"(x"_s, u""_s, sep, u"hi"_s}
                                         << u"@Lee:203.0.113.5"_s << u"hi"_s;
    }
    void text() {
        QFETCH(QStringList, lines);
        const cw::ArrivalNoticeText t = cw::arrival_notice_text(lines);
        QTEST(t.summary, "summary");
        QTEST(t.body, "body");
    }

    // Popping up depends on the mode alone; a notification needs a mode that includes it and the
    // window not in front, so with the window in front no mode notifies.
    void rule_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("in_front");
        QTest::addColumn<bool>("pops_up");
        QTest::addColumn<bool>("notifies");
        QTest::newRow("both, behind") << int(ArrivalNotice::PopupAndNotification) << false << true << true;
        QTest::newRow("both, in front") << int(ArrivalNotice::PopupAndNotification) << true << true << false;
        QTest::newRow("pop-up only") << int(ArrivalNotice::PopupOnly) << false << true << false;
        QTest::newRow("notification only, behind") << int(ArrivalNotice::NotificationOnly) << false << false << true;
        QTest::newRow("notification only, in front") << int(ArrivalNotice::NotificationOnly) << true << false << false;
    }
    void rule() {
        QFETCH(int, mode);
        QFETCH(bool, in_front);
        QTEST(cw::arrival_pops_up(ArrivalNotice(mode)), "pops_up");
        QTEST(cw::arrival_notifies(ArrivalNotice(mode), in_front), "notifies");
    }

    // read_arrival_notice reads the mode as a number, 1 for pop-up only and 2 for notification
    // only, with CRLF or LF after it; a missing file, a number out of range or text that is not a
    // number all give PopupAndNotification.
    void file_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<int>("mode");
        QTest::newRow("missing") << QByteArray() << int(ArrivalNotice::PopupAndNotification);
        QTest::newRow("pop-up only") << QByteArray("1\r\n") << int(ArrivalNotice::PopupOnly);
        QTest::newRow("notification only, LF") << QByteArray("2\n") << int(ArrivalNotice::NotificationOnly);
        QTest::newRow("out of range") << QByteArray("7\r\n") << int(ArrivalNotice::PopupAndNotification);
        QTest::newRow("garbage") << QByteArray("yes\r\n") << int(ArrivalNotice::PopupAndNotification);
    }
    void file() {
        QFETCH(QByteArray, content);
        QTemporaryDir d;
        const QString path = d.path() + u"/desktop.txt"_s;
        // Empty content writes no file, so the read sees a missing path.
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QTEST(int(cw::read_arrival_notice(path)), "mode");
    }

    void write_read_back() {
        QTemporaryDir d;
        const QString path = d.path() + u"/desktop.txt"_s;
        // All three modes go to the same path in turn, so each write must replace what the last
        // one left.
        for (ArrivalNotice m :
             {ArrivalNotice::NotificationOnly, ArrivalNotice::PopupOnly, ArrivalNotice::PopupAndNotification}) {
            QVERIFY(cw::write_arrival_notice(path, m));
            QCOMPARE(cw::read_arrival_notice(path), m);
        }
    }
};

QTEST_GUILESS_MAIN(TestArrivalNotice)
#include "test_arrival_notice.moc"
