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

// A data-driven test: each row queues dialog answers, runs ask_identity once, then checks the
// prompts shown in order and the identity left in networks.txt, the messenger, the form and the
// settings store.
class TestFirstRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Read once for all rows, so the prompt texts compared in questions() are those of the default
    // language table.
    void initTestCase() { cw::language().read_default_language(); }

    // Answers are used in order: typed text for the name and group boxes, and "cancel", "ok",
    // "yes" or "no" for a box or message.
    void questions_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("identity"); // empty: nothing written
        // What ends each round that is asked again (the name rules, or going back from the question
        // about characters the code page cannot hold), then what ends the last round, if anything.
        QTest::addColumn<QStringList>("round_ends");
        // Matched with contains(), so the refusal notice may hold more text around it.
        const QString rules = u"1 to 40 characters"_s;
        QTest::newRow("name and group") << QStringList{u"Kim"_s, u"Sales"_s} << u"Sales:Kim"_s << QStringList{};
        QTest::newRow("no group") << QStringList{u"Kim"_s, QString()} << u"Kim"_s << QStringList{};
        QTest::newRow("a group starting with a blank is none")
            << QStringList{u"Kim"_s, u" x"_s} << u"Kim"_s << QStringList{};
        QTest::newRow("hangul") << QStringList{u"김철수"_s, u"영업"_s} << u"영업:김철수"_s << QStringList{};
        // Cancelling both boxes leaves host-pc, the identity given to the form and messenger
        // before the call, and it is still written out.
        QTest::newRow("both boxes cancelled keep the computer's name")
            << QStringList{u"cancel"_s, u"cancel"_s} << u"host-pc"_s << QStringList{};
        QTest::newRow("empty name writes nothing") << QStringList{QString(), QString()} << QString() << QStringList{};
        QTest::newRow("empty name with a group writes nothing")
            << QStringList{QString(), u"Sales"_s} << QString() << QStringList{};
        // "ok" answers the message with the rules.
        QTest::newRow("a colon is refused and asked again")
            << QStringList{u"x:y"_s, QString(), u"ok"_s, u"Kim"_s, u"Sales"_s} << u"Sales:Kim"_s << QStringList{rules};
        // Three rounds: 300 characters break the length rule and "Sa\x01les" holds a control
        // character, so the rules notice appears twice before Kim/Sales is taken, giving 2 × 3 + 2
        // = 8 shown texts.
        QTest::newRow("too long, then a control character, then right") << QStringList{QString(300, QChar(u'x')),
                                                                                       u"Sales"_s,
                                                                                       u"ok"_s,
                                                                                       u"Kim"_s,
                                                                                       u"Sa\x01les"_s,
                                                                                       u"ok"_s,
                                                                                       u"Kim"_s,
                                                                                       u"Sales"_s}
                                                                        << u"Sales:Kim"_s << QStringList{rules, rules};
        QTest::newRow("refused, then cancelled: the computer's name")
            << QStringList{u"x:y"_s, QString(), u"ok"_s, u"cancel"_s, u"cancel"_s} << u"host-pc"_s
            << QStringList{rules};
        QTest::newRow("characters the code page lacks, back and typed again")
            << QStringList{u"M\u00FCller"_s, u"Sales\u2713"_s, u"no"_s, u"Mueller"_s, u"Sales"_s} << u"Sales:Mueller"_s
            << QStringList{u"\"\u2713\" \"\u00FC\""_s};
        // "yes" keeps the name as typed, and each character the code page lacks shows as "?", so ü
        // and the emoji give "M?ller?".
        QTest::newRow("characters the code page lacks, go on: the name as peers see it")
            << QStringList{u"M\u00FCller\U0001F600"_s, u"Sales"_s, u"yes"_s} << u"Sales:M?ller?"_s
            << QStringList{u"\"\u00FC\" \"\U0001F600\""_s};
    }
    void questions() {
        QFETCH(QStringList, answers);
        QFETCH(QString, identity);
        QFETCH(QStringList, round_ends);
        QTemporaryDir dir;
        // Settings are loaded from the empty temporary folder; follow_settings ties the store to
        // the form and messenger so a written identity reaches both.
        cw::SettingsStore store(dir.path(), cw::load_settings(dir.path()));
        cw::TForm1 form;
        form.set_identity(u"host-pc"_s);
        cw::Messenger m(dir.path());
        m.set_own_identity(u"host-pc"_s);
        cw::follow_settings(store, form, &m);
        // Empties the record first so that shown holds only the texts from this ask_identity call.
        cw::Dialogs::take_shown();
        cw::Dialogs::queue_answers(answers);
        cw::ask_identity(store, &form, u"host-pc"_s);
        const QStringList shown = cw::Dialogs::take_shown();
        // Each round: both questions, then what ended it, if anything.
        const QStringList round{u"Name :   "_s, u"Group Name [If none, just blank] :    "_s};
        // Moves through shown three texts per repeated round: the name question, the group
        // question and what ended the round.
        qsizetype at = 0;
        for (const QString& end : round_ends) {
            QCOMPARE(shown.mid(at, 2), round);
            // QVERIFY2 prints the text actually shown when the expected ending is not in it.
            QVERIFY2(shown.value(at + 2).contains(end), qPrintable(shown.value(at + 2)));
            at += 3;
        }
        // A round answered Yes to the question about characters is not asked again.
        if (answers.last() != u"yes")
            QCOMPARE(shown.mid(at), round);
        else
            QCOMPARE(at, shown.size());
        const QString path = dir.filePath(u"networks.txt"_s);
        // Nothing written means the identity from before the call stays everywhere.
        if (identity.isEmpty()) {
            QVERIFY(!QFile::exists(path));
            QCOMPARE(m.own_identity(), u"host-pc"_s);
            QCOMPARE(form.identity(), u"host-pc"_s);
        } else {
            // The file holds the identity, then a line "A", with CRLF line ends, in CP949 bytes.
            QCOMPARE(cwtest::bytes_of(path), cw::to_cp949(identity + u"\r\nA\r\n"_s));
            QCOMPARE(m.own_identity(), identity);
            QCOMPARE(form.identity(), identity);
            QCOMPARE(control<QLineEdit>(&form, "Edit3")->text(), identity);
            QCOMPARE(store.current().networks.identity, identity);
        }
        // The UDP port is 6711 in every row, whatever the answers were.
        QCOMPARE(m.udp_port(), 6711);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot, with
// questions() once per data row.
QTEST_MAIN(TestFirstRun)
#include "test_first_run.moc"
