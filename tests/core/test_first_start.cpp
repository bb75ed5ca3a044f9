// A first start on a desktop set to Korean: this test runs with LANG=ko_KR.UTF-8.
#include "app/startup.h"
#include "calendar/diary_files.h"
#include "settings/config_files.h"
#include "settings/language_table.h"
#include "text/text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFirstStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void korean_desktop_starts_in_korean() {
        QCOMPARE(QLocale::system().name(), u"ko_KR"_s);
        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        const cw::DesktopDownloads desktop{[&] { return dir.filePath(u"다운로드"_s); }, dir.path()};
        cw::StartupState s = cw::read_startup_state(dir.path(), desktop);
        QCOMPARE(s.settings.lang_name, u"korean"_s);
        // Received files go to the desktop's download folder.
        QCOMPARE(s.settings.down_dir, dir.filePath(u"다운로드/chimewick/"_s));
        QVERIFY(s.korean_input);
        QCOMPARE(cw::L(cw::Text::English), u"한국어"_s);
        QCOMPARE(cw::L(cw::Text::MainSend), u"보내기"_s);
        // Detection lives in memory: nothing is written until the set-up window saves.
        QVERIFY(!QFileInfo::exists(dir.filePath(u"config.txt"_s)));

        // The diary starts with the Korean holidays.
        cw::HolidayTable holidays, memorial;
        QVERIFY(cw::ReadHolidayMemorial(dir.path(), s.settings.lang_name, holidays, memorial).isEmpty());
        const auto rows = cw::read_lines(dir.filePath(u"date/holiday.txt"_s));
        QVERIFY(rows);
        QCOMPARE(rows->value(0), u"양;01;01;신정;1;"_s);
        QCOMPARE(rows->value(9), u"음;08;15;추석;1;"_s);
    }

    // A language chosen in the set-up window outlives the desktop's: "english" has no file, so it
    // is the built-in English, and the name is kept for the next save.
    void stored_choice_wins_over_the_desktop() {
        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        cw::AppConfig config;
        config.lang_name = u"english"_s;
        QVERIFY(cw::write_config(dir.filePath(u"config.txt"_s), config));
        cw::StartupState s = cw::read_startup_state(dir.path(), cw::DesktopDownloads{nullptr, dir.path()});
        QCOMPARE(s.settings.lang_name, u"english"_s);
        QVERIFY(!s.korean_input);
        QCOMPARE(cw::L(cw::Text::English), u"English"_s);
        QCOMPARE(cw::L(cw::Text::MainSend), u"Send"_s);
    }
};

QTEST_GUILESS_MAIN(TestFirstStart)
#include "test_first_start.moc"
