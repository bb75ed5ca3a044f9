// The `lunar` and `solar` command-line tools.
#include "app/tool_calendar.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCalendarTool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tools_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err"); // a part of the error text; empty: no error text at all
        QTest::newRow("lunar: seollal 2016, official")
            << QStringList{u"lunar"_s, u"2016-02-08"_s} << 0 << u"2016/1/1\n"_s << QString();
        QTest::newRow("lunar: leap month")
            << QStringList{u"lunar"_s, u"2020-05-23"_s} << 0 << u"2020/4/1 leap\n"_s << QString();
        QTest::newRow("lunar: beyond the table")
            << QStringList{u"lunar"_s, u"2050-12-14"_s} << 0 << u"2050/11/1\n"_s << QString();
        QTest::newRow("lunar: range across seollal")
            << QStringList{u"lunar"_s, u"2021-02-10"_s, u"2021-02-13"_s} << 0
            << u"2021-02-10 2020/12/29\n2021-02-11 2020/12/30\n2021-02-12 2021/1/1\n2021-02-13 2021/1/2\n"_s
            << QString();
        QTest::newRow("lunar: range of one day") << QStringList{u"lunar"_s, u"2020-05-23"_s, u"2020-05-23"_s} << 0
                                                 << u"2020-05-23 2020/4/1 leap\n"_s << QString();
        QTest::newRow("solar: chuseok") << QStringList{u"solar"_s, u"2021"_s, u"8"_s, u"15"_s} << 0 << u"2021-09-21\n"_s
                                        << QString();
        QTest::newRow("solar: leap month")
            << QStringList{u"solar"_s, u"2020"_s, u"4"_s, u"1"_s, u"--leap"_s} << 0 << u"2020-05-23\n"_s << QString();
        QTest::newRow("solar: official leap 11th of 2033")
            << QStringList{u"solar"_s, u"2033"_s, u"11"_s, u"1"_s, u"--leap"_s} << 0 << u"2033-12-22\n"_s << QString();
        QTest::newRow("solar: no leap month") << QStringList{u"solar"_s, u"2033"_s, u"7"_s, u"1"_s, u"--leap"_s} << 1
                                              << QString() << u"no leap month 7"_s;
        QTest::newRow("solar: no leap month, model years")
            << QStringList{u"solar"_s, u"2100"_s, u"12"_s, u"1"_s, u"--leap"_s} << 1 << QString()
            << u"no leap month 12"_s;

        const QString usage = u"usage: chimewick"_s;
        QTest::newRow("lunar: no date") << QStringList{u"lunar"_s} << 2 << QString() << usage;
        QTest::newRow("lunar: three dates")
            << QStringList{u"lunar"_s, u"2021-01-01"_s, u"2021-01-02"_s, u"x"_s} << 2 << QString() << usage;
        QTest::newRow("lunar: month 13") << QStringList{u"lunar"_s, u"2021-13-01"_s} << 2 << QString() << usage;
        QTest::newRow("lunar: february 29 of a common year")
            << QStringList{u"lunar"_s, u"2021-02-29"_s} << 2 << QString() << usage;
        QTest::newRow("lunar: short form") << QStringList{u"lunar"_s, u"2021-2-1"_s} << 2 << QString() << usage;
        QTest::newRow("lunar: range backwards")
            << QStringList{u"lunar"_s, u"2021-02-13"_s, u"2021-02-10"_s} << 2 << QString() << usage;
        QTest::newRow("solar: missing day") << QStringList{u"solar"_s, u"2021"_s, u"1"_s} << 2 << QString() << usage;
        QTest::newRow("solar: month 13") << QStringList{u"solar"_s, u"2021"_s, u"13"_s, u"1"_s} << 2 << QString()
                                         << usage;
        QTest::newRow("solar: day 31") << QStringList{u"solar"_s, u"2021"_s, u"1"_s, u"31"_s} << 2 << QString()
                                       << usage;
        QTest::newRow("solar: not a number")
            << QStringList{u"solar"_s, u"2021"_s, u"x"_s, u"1"_s} << 2 << QString() << usage;
        QTest::newRow("solar: unknown flag")
            << QStringList{u"solar"_s, u"2021"_s, u"1"_s, u"1"_s, u"--lep"_s} << 2 << QString() << usage;
    }
    void tools() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QString out_text, err_text;
        {
            QTextStream o(&out_text), e(&err_text);
            QCOMPARE(cw::run_calendar_tool(args, o, e), status);
        }
        QCOMPARE(out_text, out);
        if (err.isEmpty())
            QVERIFY(err_text.isEmpty());
        else
            QVERIFY2(err_text.contains(err), qPrintable(err_text));
    }

    void other_names_are_not_calendar_tools() {
        QString text;
        QTextStream o(&text), e(&text);
        QCOMPARE(cw::run_calendar_tool({u"send"_s, u"x"_s}, o, e), -1);
        QCOMPARE(cw::run_calendar_tool({}, o, e), -1);
        QVERIFY(text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCalendarTool)
#include "test_calendar_tool.moc"
