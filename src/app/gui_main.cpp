#include "app/gui_main.h"

#include "app/running_copy.h"
#include "app/unix_signals.h"
#include "gui/alarm_window.h"
#include "gui/arrival_notifications.h"
#include "gui/calendar_window.h"
#include "gui/day_memo_window.h"
#include "gui/diary.h"
#include "gui/history_link.h"
#include "gui/intro_window.h"
#include "gui/lock_guard.h"
#include "gui/lossy_text.h"
#include "gui/main_window.h"
#include "gui/memorial_window.h"
#include "gui/qt_language.h"
#include "gui/setup_window.h"
#include "platform/dialogs.h"
#include "platform/system_clock.h"
#include "platform/window_presence.h"
#include "program_state.h"
#include "settings/config_files.h"
#include "settings/language_table.h"
#include "settings/password_file.h"
#include "settings/settings_store.h"
#include "text/cp949.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QSysInfo>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace cw {

void ask_identity(SettingsStore& store, QWidget* parent, const QString& computer) {
    QString name = computer, group;
    // A few rounds: an unattended box answers its initial text, which may be what was refused.
    for (int round = 0; round < 5; ++round) {
        name = Dialogs::input(parent, L(Text::InputYourNameForCommunication), L(Text::Name) + u" :   "_s, name)
                   .value_or(computer);
        group = Dialogs::input(parent, L(Text::InputGroupNameForThe), L(Text::GroupNameIfNoneJust) + u" :    "_s, group)
                    .value_or(QString());
        // An empty name writes nothing, also with a group: "Sales:" would name nobody.
        if (name.isEmpty())
            return;
        if (identity_parts_allowed(group, name)) {
            // Going back asks both again, with what was typed.
            if (!accept_lossy(parent, make_identity(group, name)))
                continue;
            name = cp949_kept(name);
            group = cp949_kept(group);
            Settings next = store.current();
            next.networks.identity = make_identity(group, name);
            next.networks.group_letter = u"A"_s;
            store.commit(next);
            return;
        }
        Dialogs::inform(parent, L(Text::NameRules).arg(kMaxNameChars));
    }
}

void follow_settings(SettingsStore& store, TForm1& form, Messenger* m) {
    form.apply_settings(store.current());
    QObject::connect(&store, &SettingsStore::settings_changed, &form, &TForm1::apply_settings);
    QObject::connect(&form, &TForm1::homeChanged, &store, [&store](const QString& home) {
        Settings next = store.current();
        next.home = home;
        store.commit(next);
    });
    QObject::connect(&form, &TForm1::downDirChosen, &store, [&store](const QString& dir) {
        Settings next = store.current();
        next.down_dir = dir;
        store.commit(next);
    });
    if (!m)
        return;
    QObject::connect(&store, &SettingsStore::settings_changed, m, [m](const Settings& now, const Settings& before) {
        if (now.networks.identity != before.networks.identity && !now.networks.identity.isEmpty())
            m->set_own_identity(now.networks.identity);
        // The port itself is in the shared state the window keeps; the leave to the old group's
        // port goes out when the set-up window has closed.
        if (now.networks.other_networks != before.networks.other_networks)
            m->set_other_networks(now.networks.other_networks);
        m->set_address_choice(now.bind_address);
    });
}

namespace {

// The main window's creation routine, from the settings read at start.
void create_main_window(TForm1& form, RunningCopy& copy, SettingsStore& store) {
    StartupState& s = copy.state();
    Messenger& m = *copy.messenger();
    form.set_state(&m.state());
    form.data_dir = s.data_dir;
    form.lock()->set_password_file(password::file_path(s.data_dir));
    form.set_identity(QSysInfo::machineHostName());
    follow_settings(store, form, &m);
    if (!store.current().networks_read)
        ask_identity(store, &form, QSysInfo::machineHostName());
    form.attach_messenger(&m);
}

// The "show" request of the local channel (a key the user bound to it, a second launch): the
// user's own action, so the window comes up with the keyboard. The answer says what is on screen.
QJsonObject show_window_answer(TForm1& form) {
    form.pop_up();
    QJsonArray windows;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->windowTitle().isEmpty())
            windows.append(w->windowTitle());
    return QJsonObject{{u"shown"_s, true},
                       {u"up"_s, WindowPresence::is_up(&form)},
                       {u"modal"_s, QApplication::activeModalWidget() != nullptr},
                       {u"windows"_s, windows}};
}

// The windows after the main one, in their creation order: intro settings, the today window on
// screen while the rest loads, the editors, the alarm window, the calendar, and the set-up window
// last. Then the tick starts.
void create_other_windows(TForm1& form, RunningCopy& copy, SettingsStore& store, std::unique_ptr<Diary>& diary,
                          SystemClockSetter& clock_setter) {
    Messenger& m = *copy.messenger();
    diary = std::make_unique<Diary>(form, copy.state().data_dir, store.current().lang_name);
    diary->create_intro();
    diary->create_today();
    diary->create_editors();
    // The main window owns the alarm window. The data folder is the working folder by now, so
    // this is its absolute path.
    auto* alarms = new TForm2(QDir::currentPath(), &clock_setter, &form);
    plug_alarm_window(form, *alarms);
    diary->create_calendar();
    diary->attach();
    auto* arrival = new ArrivalNotifications(&form, &m, store.current().arrival);
    QObject::connect(&store, &SettingsStore::settings_changed, arrival,
                     [arrival](const Settings& now) { arrival->set_mode(now.arrival); });
    auto* setup = new TForm5(form, store);
    // The windows the main window does not dress itself follow the language.
    QObject::connect(&store, &SettingsStore::settings_changed, setup,
                     [alarms, d = diary.get()](const Settings& now, const Settings& before) {
                         if (now.lang_name == before.lang_name)
                             return;
                         alarms->dress();
                         if (d->Form6)
                             d->Form6->dress();
                         if (d->Form7)
                             d->Form7->dress();
                         if (d->Form8)
                             d->Form8->dress();
                         if (d->Form17)
                             d->Form17->dress();
                     });
    QObject::connect(&form, &TForm1::windowRequested, setup, [setup](TForm1::WindowButton which) {
        if (which == TForm1::WindowButton::setup)
            setup->open();
    });
    form.enable_window_button(TForm1::WindowButton::setup);
    form.start_ticking();
}

} // namespace

int run_gui(const Options& options) {
    RunningCopy copy(options);
    QuitSignals quit_signals;
    SystemClockSetter clock_setter; // outlives the windows that set the clock
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<Diary> diary;
    bool quitting = false;
    const auto quit = [&] {
        if (quitting)
            return;
        quitting = true;
        copy.shut_down();
        // Not quit(): that asks every window to close first, and the main window's close box
        // only minimises.
        QCoreApplication::exit(0);
    };
    // SIGTERM, SIGINT, SIGHUP (log-off): the window's exit steps, without the password.
    QObject::connect(&quit_signals, &QuitSignals::quit, &copy, [&] {
        if (form)
            form->exit_program();
        quit();
    });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &copy, [&copy] { copy.shut_down(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &copy, [&copy] { copy.shut_down(); });
    QObject::connect(&copy, &RunningCopy::quit_requested, &copy, [&] {
        if (form)
            form->close_request(1);
        else
            quit();
    });
    QObject::connect(&copy, &RunningCopy::started, &copy, [&] {
        Messenger& m = *copy.messenger();
        settings = std::make_unique<SettingsStore>(copy.state().data_dir, copy.state().settings);
        settings->set_lang_dirs(language_dirs());
        follow_language_for_qt(settings->current().lang_name);
        QObject::connect(settings.get(), &SettingsStore::settings_changed, settings.get(),
                         [](const Settings& now, const Settings& before) {
                             if (now.lang_name != before.lang_name)
                                 follow_language_for_qt(now.lang_name);
                         });
        form = std::make_unique<TForm1>();
        QObject::connect(form.get(), &TForm1::leaveRequested, &copy, [&copy] { copy.shut_down(); });
        QObject::connect(form.get(), &TForm1::exitRequested, &copy, quit);
        // The listeners come up with the window, before its creation routine.
        m.start();
        create_main_window(*form, copy, *settings);
        form->history_link()->set_indexer(copy.history());
        form->set_start_shown(copy.took_over());
        copy.set_show_window([f = form.get()] { return show_window_answer(*f); });
        // The main window first: the other windows, the today window among them, come once it
        // is on screen, and the first tick after them.
        form->show();
        WindowPresence::after_first_frame(form.get(),
                                          [&] { create_other_windows(*form, copy, *settings, diary, clock_setter); });
    });
    QTimer::singleShot(0, &copy, [&copy] { copy.launch(); });
    const int status = QApplication::exec();
    diary.reset();
    form.reset();
    settings.reset();
    return status;
}

} // namespace cw
