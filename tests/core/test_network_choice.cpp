// What the search tells the user, as a pure function.
#include "messaging/search_notice.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(cw::SearchVerdict)

class TestNetworkChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The last datagram leaves at 1000 ms; the window is 2000 ms.
    void search_verdict_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QList<qint64>>("answers");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<cw::SearchVerdict>("verdict");
        using V = cw::SearchVerdict;
        QTest::newRow("still sending, nobody yet") << false << QList<qint64>{} << qint64(5000) << V::Waiting;
        QTest::newRow("still sending, an answer came") << false << QList<qint64>{400} << qint64(5000) << V::Waiting;
        QTest::newRow("answer during the sweep") << true << QList<qint64>{400} << qint64(3000) << V::Answered;
        QTest::newRow("answer during the window, window open")
            << true << QList<qint64>{1800} << qint64(1900) << V::Answered;
        QTest::newRow("answer during the window, window closed")
            << true << QList<qint64>{2500} << qint64(3000) << V::Answered;
        QTest::newRow("answer as the window closes") << true << QList<qint64>{3000} << qint64(3000) << V::Answered;
        QTest::newRow("answer after the window") << true << QList<qint64>{3001} << qint64(3500) << V::Alone;
        QTest::newRow("late and timely answers") << true << QList<qint64>{4000, 2000} << qint64(4000) << V::Answered;
        QTest::newRow("none, window open") << true << QList<qint64>{} << qint64(2999) << V::Waiting;
        QTest::newRow("none at all") << true << QList<qint64>{} << qint64(3000) << V::Alone;
    }
    void search_verdict() {
        QFETCH(bool, sent);
        QFETCH(QList<qint64>, answers);
        QFETCH(qint64, now);
        QFETCH(cw::SearchVerdict, verdict);
        const std::optional<qint64> last = sent ? std::optional<qint64>(1000) : std::nullopt;
        QCOMPARE(cw::search_verdict(last, answers, 2000, now), verdict);
    }
};

QTEST_MAIN(TestNetworkChoice)
#include "test_network_choice.moc"
