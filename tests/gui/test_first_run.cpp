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
        QTest::newRow("name and group") << QStringList{u"Kim"_s, u"Sales"_s} << u"Sales:Kim"_s;
        QTest::newRow("no group") << QStringList{u"Kim"_s, QString()} << u"Kim"_s;
        QTest::newRow("a group starting with a blank is none") << QStringList{u"Kim"_s, u" x"_s} << u"Kim"_s;
        QTest::newRow("hangul") << QStringList{u"김철수"_s, u"영업"_s} << u"영업:김철수"_s;
        QTest::newRow("both boxes cancelled keep the computer's name")
            << QStringList{u"cancel"_s, u"cancel"_s} << u"host-pc"_s;
        QTest::newRow("empty name writes nothing") << QStringList{QString(), QString()} << QString();
        QTest::newRow("empty name with a group writes nothing") << QStringList{QString(), u"Sales"_s} << QString();
    }
    void questions() {
        QFETCH(QStringList, answers);
        QFETCH(QString, identity);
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
        QCOMPARE(shown, (QStringList{u"Name :   "_s, u"Group Name [If none, just blank] :    "_s}));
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
