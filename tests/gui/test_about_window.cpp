// The about window, its links through the platform layer, and the ways to the help page.
#include "build_paths.h"
#include "gui/about_window.h"
#include "gui/main_window.h"
#include "gui/notice_window.h"
#include "gui/widgets.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "settings/project_links.h"
#include "text/text_file.h"

#include "gui/gui_helpers.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "file_helpers.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a file URL under the source data folder, the form in which the recorded desktop reports
// help pages, e.g. "help/ko/index.html".
QString source_data(const QString& relative) {
    return QUrl::fromLocalFile(QStringLiteral(CW_SOURCE_DATA_DIR) + u'/' + relative).toString();
}

// Runs action on the about window once it is shown modally.
void when_about_shows(const std::function<void(cw::TForm15*)>& action) {
    // The zero-delay timer fires inside the modal loop that show_about starts, so the about window
    // is then the active modal widget; a failing QVERIFY returns only from this lambda.
    QTimer::singleShot(0, qApp, [action] {
        auto* w = qobject_cast<cw::TForm15*>(QApplication::activeModalWidget());
        QVERIFY(w);
        action(w);
    });
}

} // namespace

using cwtest::control;

// Every test runs with the desktop in recording mode, so opened URLs are collected by take_opened
// instead of launched.
class TestAboutWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void initTestCase() { cw::Desktop::set_recording(true); }

    void init() {
        // Set again before each test because failures_are_told switches the desktop to failing and
        // could stop before switching it back.
        cw::Desktop::set_recording(true);
        // Restores the default texts that dressing_and_version replaces with Korean and with
        // marker lines.
        cw::language().read_default_language();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(m_dir->path())); // the data folder: no help page of its own
        // Drains URLs left by an earlier test so each comparison sees only its own.
        cw::Desktop::take_opened();
    }

    void dressing_and_version() {
        const auto lines = cw::read_lines(QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang/korean.txt"_s);
        QVERIFY(lines);
        cw::language().parse(*lines);
        cw::TForm15 w(u"korean"_s);
        // The title stays the program name in Korean too, and the version label is built from the
        // build's version string.
        QCOMPARE(w.windowTitle(), u"Chimewick II"_s);
        QCOMPARE(w.Label8->text(), u"Ver "_s + QStringLiteral(CW_VERSION));
        QCOMPARE(w.Label6->text(), cw::L(cw::Text::AboutThisProgramIsFreeTo));
        QCOMPARE(w.Label7->text(), cw::L(cw::Text::AboutAtHomeAndAtWork));
        QCOMPARE(w.Label13->text(), u"개발자"_s);
        QCOMPARE(w.Label5->text(), u"후원"_s);
        QCOMPARE(w.Label1->text(), cw::project_links().home_page.toString());
        QVERIFY(w.BitBtn1->isDefault());
        // Texts from a language file are never markup.
        cw::language().parse({u"[0]"_s, u"[1]"_s, u"[2]"_s, u"[3]"_s, u"[4]"_s, u"[5]"_s, u"[6]"_s, u"[7]"_s, u"[8]"_s,
                              u"[9]"_s, u"[10]"_s, u"[11]"_s, u"[12]"_s, u"[13]"_s, u"[14]"_s, u"[15]"_s, u"[16]"_s,
                              u"<b>free</b>"_s});
        // The last parsed line contains markup; Label6 must show it literally as plain text.
        cw::TForm15 marked(u"default"_s);
        QCOMPARE(marked.Label6->textFormat(), Qt::PlainText);
        QCOMPARE(marked.Label6->text(), u"<b>free</b>"_s);
    }

    // Each row gives the language, the object name of the clickable label, and the one URL it must
    // open; the default language takes the English donation page.
    void links_data() {
        QTest::addColumn<QString>("lang_name");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("opened");
        const cw::ProjectLinks& l = cw::project_links();
        QTest::newRow("home page") << u"default"_s << u"Label1"_s << l.home_page.toString();
        QTest::newRow("e-mail") << u"default"_s << u"Label2"_s << u"mailto:"_s + l.email.toString();
        QTest::newRow("donation, Korean") << u"korean"_s << u"Image2"_s << l.donation_korean.toString();
        QTest::newRow("donation, English") << u"english"_s << u"Image2"_s << l.donation_english.toString();
        QTest::newRow("donation, default") << u"default"_s << u"Image2"_s << l.donation_english.toString();
    }
    // A link opens its target, closes the window with OK and keeps the help page shut.
    void links() {
        QFETCH(QString, lang_name);
        QFETCH(QString, control);
        QFETCH(QString, opened);
        // Counts calls of the callback passed to show_about.
        int pushed = 0;
        when_about_shows([&](cw::TForm15* w) {
            // While the about window is up, a dialog counts as open; the check after show_about
            // returns shows it is cleared again.
            QVERIFY(cw::Dialogs::dialog_open());
            auto* link = w->findChild<cw::ClickLabel*>(control);
            QVERIFY(link);
            QTest::mouseClick(link, Qt::LeftButton);
        });
        cw::show_about(nullptr, lang_name, [&] { ++pushed; });
        // Exactly one URL: the link's target alone, with no help page opened alongside it.
        QCOMPARE(cw::Desktop::take_opened(), QStringList{opened});
        QCOMPARE(pushed, 1);
        QVERIFY(!cw::Dialogs::dialog_open());
    }

    void help_and_close_data() {
        QTest::addColumn<QString>("lang_name");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<int>("pushed");
        // BitBtn1 opens the help page of the window's language and calls the callback once;
        // BitBtn2 opens nothing and calls it zero times.
        QTest::newRow("help, English") << u"default"_s << u"BitBtn1"_s << QStringList{source_data(u"help/index.html"_s)}
                                       << 1;
        QTest::newRow("help, Korean") << u"korean"_s << u"BitBtn1"_s
                                      << QStringList{source_data(u"help/ko/index.html"_s)} << 1;
        QTest::newRow("close") << u"korean"_s << u"BitBtn2"_s << QStringList{} << 0;
    }
    void help_and_close() {
        QFETCH(QString, lang_name);
        QFETCH(QString, button);
        int pushed = 0;
        when_about_shows([&](cw::TForm15* w) { w->findChild<QPushButton*>(button)->click(); });
        cw::show_about(nullptr, lang_name, [&] { ++pushed; });
        // QTEST compares against the column of the same name in the current data row.
        QTEST(cw::Desktop::take_opened(), "opened");
        QTEST(pushed, "pushed");
    }

    // The data folder's own page comes before the shipped one.
    void data_folder_help_page_wins() {
        // The temporary folder is the current directory from init, so this file becomes the data
        // folder's English help page.
        cwtest::put(m_dir->filePath(u"help/index.html"_s), "<html>own</html>");
        // Korean still gets the shipped ko page because the data folder holds no Korean page; only
        // the default language picks up the folder's own page.
        QVERIFY(cw::open_help(u"korean"_s) && cw::open_help(u"default"_s));
        QCOMPARE(cw::Desktop::take_opened(),
                 (QStringList{source_data(u"help/ko/index.html"_s),
                              QUrl::fromLocalFile(m_dir->filePath(u"help/index.html"_s)).toString()}));
    }

    // A desktop that opens nothing: the link, Help and F1 say so instead of doing nothing visible.
    void failures_are_told() {
        // With the second argument false, the desktop opens nothing, so each attempt should report
        // a failure.
        cw::Desktop::set_recording(true, false);
        QStringList notices;
        const auto told = [&](const QString& n) { notices << n; };
        when_about_shows([](cw::TForm15* w) { QTest::mouseClick(w->Label1, Qt::LeftButton); });
        // The fourth argument receives the failure text, which the test collects in place of a
        // shown notice.
        cw::show_about(nullptr, u"default"_s, {}, told);
        when_about_shows([](cw::TForm15* w) { w->BitBtn1->click(); });
        cw::show_about(nullptr, u"korean"_s, {}, told);
        QCOMPARE(notices,
                 (QStringList{u"Cannot open "_s + cw::project_links().home_page.toString(),
                              u"Cannot open "_s + QStringLiteral(CW_SOURCE_DATA_DIR) + u"/help/ko/index.html"_s}));

        cw::Dialogs::set_unattended(true);
        cw::TForm1 form;
        // Without show_about, F1 in the main window's memo reports its failure through the notice
        // window Form12, checked by that window's label text.
        QTest::keyClick(control<cw::Memo>(&form, "Memo2"), Qt::Key_F1);
        QTRY_VERIFY(form.Form12);
        QVERIFY(form.Form12->Label2->text().contains(u"help/index.html"_s));
        // Restores a desktop that opens things for the tests that follow.
        cw::Desktop::set_recording(true, true);
    }

    void main_window_about_button_and_f1() {
        cw::Dialogs::set_unattended(true);
        cw::TForm1 form;
        // Set before both clicks, so the about window's help button and F1 both pick the Korean
        // page.
        form.lang_name = u"korean"_s;
        QVERIFY(control<QToolButton>(&form, "BitBtn12")->isEnabled());
        when_about_shows([](cw::TForm15* w) { w->BitBtn1->click(); });
        // BitBtn12 opens the about window modally; the queued lambda presses its help button.
        control<QToolButton>(&form, "BitBtn12")->click();
        QCOMPARE(cw::Desktop::take_opened(), QStringList{source_data(u"help/ko/index.html"_s)});
        QTest::keyClick(control<cw::Memo>(&form, "Memo2"), Qt::Key_F1);
        QCOMPARE(cw::Desktop::take_opened(), QStringList{source_data(u"help/ko/index.html"_s)});
    }
};

// Creates the application and runs each private slot as a test, feeding rows from the matching
// _data slot.
QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"
