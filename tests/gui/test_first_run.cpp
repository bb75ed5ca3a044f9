// The first-run questions: name and group, and the networks.txt they leave.
#include "app/gui_main.h"
#include "gui/main_window.h"
#include "net/messenger.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/settings_store.h"
#include "text/cp949.h"

#include "gui/gui_helpers.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "file_helpers.h"

using namespace Qt::StringLiterals;

using cwtest::control;

class TestFirstRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { cw::language().read_default_language(); }

    void questions_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("identity"); // empty: nothing written
        QTest::addColumn<int>("refused");      // rounds refused with the name rules, then asked again
        QTest::newRow("name and group") << QStringList{u"Kim"_s, u"Sales"_s} << u"Sales:Kim"_s << 0;
        QTest::newRow("no group") << QStringList{u"Kim"_s, QString()} << u"Kim"_s << 0;
        QTest::newRow("a group starting with a blank is none") << QStringList{u"Kim"_s, u" x"_s} << u"Kim"_s << 0;
        QTest::newRow("hangul") << QStringList{u"김철수"_s, u"영업"_s} << u"영업:김철수"_s << 0;
        QTest::newRow("both boxes cancelled keep the computer's name")
            << QStringList{u"cancel"_s, u"cancel"_s} << u"host-pc"_s << 0;
        QTest::newRow("empty name writes nothing") << QStringList{QString(), QString()} << QString() << 0;
        QTest::newRow("empty name with a group writes nothing") << QStringList{QString(), u"Sales"_s} << QString() << 0;
        // "ok" answers the message with the rules.
        QTest::newRow("a colon is refused and asked again")
            << QStringList{u"x:y"_s, QString(), u"ok"_s, u"Kim"_s, u"Sales"_s} << u"Sales:Kim"_s << 1;
        QTest::newRow("too long, then a control character, then right") << QStringList{QString(300, QChar(u'x')),
                                                                                       u"Sales"_s,
                                                                                       u"ok"_s,
                                                                                       u"Kim"_s,
                                                                                       u"Sa\x01les"_s,
                                                                                       u"ok"_s,
                                                                                       u"Kim"_s,
                                                                                       u"Sales"_s}
                                                                        << u"Sales:Kim"_s << 2;
        QTest::newRow("refused, then cancelled: the computer's name")
            << QStringList{u"x:y"_s, QString(), u"ok"_s, u"cancel"_s, u"cancel"_s} << u"host-pc"_s << 1;
    }
    void questions() {
        QFETCH(QStringList, answers);
        QFETCH(QString, identity);
        QFETCH(int, refused);
        QTemporaryDir dir;
        cw::SettingsStore store(dir.path(), cw::load_settings(dir.path()));
        cw::TForm1 form;
        form.set_identity(u"host-pc"_s);
        cw::Messenger m(dir.path());
        m.set_own_identity(u"host-pc"_s);
        cw::follow_settings(store, form, &m);
        cw::Dialogs::take_shown();
        cw::Dialogs::queue_answers(answers);
        cw::ask_identity(store, &form, u"host-pc"_s);
        const QStringList shown = cw::Dialogs::take_shown();
        // Each refused round: both questions, then the rules of a name.
        const QStringList round{u"Name :   "_s, u"Group Name [If none, just blank] :    "_s};
        QCOMPARE(shown.size(), 3 * refused + 2);
        for (int i = 0; i < refused; ++i) {
            QCOMPARE(shown.mid(3 * i, 2), round);
            QVERIFY2(shown[3 * i + 2].contains(u"1 to 40 characters"_s), qPrintable(shown[3 * i + 2]));
        }
        QCOMPARE(shown.mid(3 * refused), round);
        const QString path = dir.filePath(u"networks.txt"_s);
        if (identity.isEmpty()) {
            QVERIFY(!QFile::exists(path));
            QCOMPARE(m.own_identity(), u"host-pc"_s);
            QCOMPARE(form.identity(), u"host-pc"_s);
        } else {
            QCOMPARE(cwtest::bytes_of(path), cw::to_cp949(identity + u"\r\nA\r\n"_s));
            QCOMPARE(m.own_identity(), identity);
            QCOMPARE(form.identity(), identity);
            QCOMPARE(control<QLineEdit>(&form, "Edit3")->text(), identity);
            QCOMPARE(store.current().networks.identity, identity);
        }
        QCOMPARE(m.udp_port(), 6711);
    }
};

QTEST_MAIN(TestFirstRun)
#include "test_first_run.moc"
