// Dresses every window in one language and saves a picture of each, listing the captions that do
// not fit their controls: the check for cut-off texts after a language file changes.
// Usage: cw_window_shots OUTDIR [LANGUAGE]   (LANGUAGE: default, korean, or any lang/<name>.txt)
// Run it under Xvfb or with QT_QPA_PLATFORM=offscreen.
#include "alarm/alarm_entry.h"
#include "build_paths.h"
#include "clock.h"
#include "gui/about_window.h"
#include "gui/alarm_window.h"
#include "gui/attach_window.h"
#include "gui/autoforward_window.h"
#include "gui/calendar_window.h"
#include "gui/character_table_window.h"
#include "gui/day_memo_window.h"
#include "gui/group_list_window.h"
#include "gui/intro_window.h"
#include "gui/lock_guard.h"
#include "gui/main_window.h"
#include "gui/memorial_window.h"
#include "gui/my_messages_window.h"
#include "gui/notice_window.h"
#include "gui/password_window.h"
#include "gui/send_to_ip_window.h"
#include "gui/setup_window.h"
#include "gui/today_window.h"
#include "settings/language_table.h"
#include "settings/settings_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Captions wider than the room their control gives them.
QStringList cut_off(QWidget* window) {
    // Each caption line that overflows adds its own entry, so a two-line caption can add two.
    QStringList out;
    const auto check = [&](QWidget* w, const QString& text) {
        // Hidden widgets are skipped, so only the current tab page is checked; that is why main
        // shoots every page in turn.
        if (text.isEmpty() || !w->isVisible())
            return;
        const QFontMetrics fm(w->font());
        // Ampersands are removed before measuring, so mnemonic markers do not count toward the
        // width.
        const QString shown = QString(text).remove(u'&');
        int room = w->contentsRect().width();
        // For a button, the room is its whole width less 8 pixels, or less the icon width plus 12
        // if it has an icon; a 100 px button with a 16 px icon has 72.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            room = b->width() - (b->icon().isNull() ? 8 : b->iconSize().width() + 12);
        // Lines are measured one by one against the same room.
        for (const QString& line : shown.split(u'\n'))
            if (fm.horizontalAdvance(line) > room)
                out << u"%1 %2 \"%3\" needs %4, has %5"_s.arg(window->objectName(), w->objectName(), line)
                           .arg(fm.horizontalAdvance(line))
                           .arg(room);
    };
    // A label showing a pixmap has no caption to measure, and a word-wrapping label breaks its own
    // lines, so both are left out.
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->pixmap().isNull() && !l->wordWrap())
            check(l, l->text());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (!b->text().isEmpty())
            check(b, b->text());
    for (QTabWidget* t : window->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i) {
            const QRect r = t->tabBar()->tabRect(i);
            // The longer side of the tab rectangle is used, so tabs standing on their side are
            // measured along their length.
            if (std::max(r.width(), r.height()) < t->fontMetrics().horizontalAdvance(t->tabText(i)))
                out << u"%1 tab \"%2\""_s.arg(window->objectName(), t->tabText(i));
            // A tab bar that scrolls hides its first or last tabs until the user scrolls.
            if (t->isVisible() && !t->tabBar()->rect().contains(r))
                out << u"%1 tab \"%2\" out of sight"_s.arg(window->objectName(), t->tabText(i));
        }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: cw_window_shots OUTDIR [LANGUAGE]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QString lang = argc > 2 ? QString::fromLocal8Bit(argv[2]) : u"default"_s;
    // OUTDIR and any missing parents are created; a failure here only shows up later as the save
    // errors.
    QDir().mkpath(out);
    QTemporaryDir data;
    // The windows read and write their files in an empty temporary directory, which is removed
    // when data goes out of scope as main returns.
    QDir::setCurrent(data.path());
    cw::load_language(cw::language(), lang, {QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang"_s},
                      {u"English"_s, u"en_US"_s});

    cw::TForm1 main;
    main.data_dir = data.path();
    main.lang_name = lang;
    // The compose windows must exist before they are dressed, and before their pointers are put in
    // the list below.
    main.ensure_compose_windows();
    main.dress_compose();
    cw::TForm15 about(lang);
    cw::TForm4 groups(cw::GroupFiles(data.filePath(u"group"_s)));
    groups.dress();
    QPlainTextEdit compose;
    cw::TForm16 chars(&compose);
    chars.dress();
    cw::TForm6 diary(data.path(), lang);
    diary.dress();
    cw::TForm7 day_memo;
    day_memo.dress();
    cw::TForm8 memorial(data.path());
    memorial.dress();
    cw::TForm17 intro(data.path());
    intro.dress();
    QFile networks(data.filePath(u"networks.txt"_s));
    // Sample networks data is written before the settings and the setup window are loaded, so they
    // find an entry to show.
    if (networks.open(QIODevice::WriteOnly))
        networks.write("Sales:Kim\r\nA\r\n");
    networks.close();
    cw::Settings settings = cw::load_settings(data.path());
    settings.lang_name = lang;
    cw::SettingsStore store(data.path(), settings);
    store.set_lang_dirs({QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang"_s});
    // The settings store gets the same language directory as the language table.
    main.apply_settings(store.current());
    cw::TForm5 setup(main, store);
    struct NoClock : cw::ClockSetter {
        // The alarm window gets a clock setter that always refuses, so running the tool never
        // changes the system time.
        bool set_utc(const QDateTime&, QString*) override { return false; }
    } no_clock;
    cw::TForm2 alarms(data.path(), &no_clock);
    alarms.dress();
    // The notice as an alarm fills it; the today window as the first start shows it.
    main.show_message(cw::alarm_notice(*cw::parse_alarm_entry(u"AM0700 Weekly meeting, room 3"_s)));
    cw::TForm14 today(data.path(), lang);
    today.init_day_info();
    today.show_close_button();
    // Some of main's window pointers may be null; they are skipped in the loop.
    QList<QWidget*> windows{&main,
                            &about,
                            &groups,
                            &chars,
                            &diary,
                            &day_memo,
                            &memorial,
                            &intro,
                            &setup,
                            main.Form3,
                            main.Form9,
                            main.Form10,
                            main.Form11,
                            &alarms,
                            main.Form12.data(),
                            &today,
                            main.lock()->prompt()};
    QStringList problems;
    for (QWidget* w : windows) {
        if (!w)
            continue;
        w->show();
        // Events are processed after show so that layouts and geometry settle before grabbing and
        // measuring.
        QApplication::processEvents();
        const auto shoot = [&](const QString& suffix) {
            // For example, OUTDIR/korean-Form1.png; the extra pages add "-" and the page name
            // before .png.
            const QString file = out + u'/' + lang + u'-' + w->objectName() + suffix + u".png"_s;
            if (!w->grab().save(file))
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            // The check runs once per picture, so a control that is visible on every page is
            // reported once for each page.
            problems << cut_off(w);
        };
        shoot(QString());
        // Every other page too: the check sees only what is shown.
        for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
            const int shown = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                if (i == shown)
                    continue;
                t->setCurrentIndex(i);
                QApplication::processEvents();
                const QString page = t->widget(i)->objectName();
                // An unnamed page is called page plus its index, for example "-page2".
                shoot(u'-' + (page.isEmpty() ? u"page"_s + QString::number(i) : page));
            }
            // The first shown page is put back, so later shots and checks see the window as it
            // was.
            t->setCurrentIndex(shown);
        }
        w->hide();
    }
    for (const QString& p : problems)
        std::printf("%s\n", qPrintable(p));
    // The window count includes null entries that were skipped.
    std::printf("%lld windows, %lld captions cut off\n", qlonglong(windows.size()), qlonglong(problems.size()));
    // The exit code is 0 even when captions are cut off or pictures cannot be saved.
    return 0;
}
