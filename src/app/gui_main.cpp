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
#include "gui/main_window.h"
#include "gui/memorial_window.h"
#include "gui/setup_window.h"
#include "platform/dialogs.h"
#include "platform/system_clock.h"
#include "platform/window_presence.h"
#include "program_state.h"
#include "settings/config_files.h"
#include "settings/language_table.h"
#include "settings/password_file.h"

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

void ask_identity(TForm1& form, Messenger& m, const QString& data_dir) {
    const QString computer = form.identity();
    const QString name = Dialogs::input(&form, L(0, 8), L(0, 9) + u" :   "_s, computer).value_or(computer);
    const QString group = Dialogs::input(&form, L(0, 10), L(0, 11) + u" :    "_s, QString()).value_or(QString());
    const QString identity = make_identity(group, name);
    // An empty name writes nothing, also with a group: "Sales:" would name nobody.
    if (!name.isEmpty()) {
        form.set_identity(identity);
        NetworkSettings n;
        n.identity = identity;
        n.group_letter = u"A"_s;
        write_networks(data_dir + u"/networks.txt"_s, n);
        m.set_own_identity(identity);
    }
    m.set_udp_port(kBaseUdpPort);
}

namespace {

// The main window's creation routine, from the settings the running copy read at start.
void create_main_window(TForm1& form, RunningCopy& copy) {
    StartupState& s = copy.state();
    Messenger& m = *copy.messenger();
    form.set_state(&m.state());
    form.data_dir = s.data_dir;
    form.lock()->set_password_file(password::file_path(s.data_dir));
    form.lang_name = s.lang_name;
    form.set_identity(QSysInfo::machineHostName());
    if (s.networks) {
        if (!s.networks->identity.isEmpty()) {
            form.set_identity(s.networks->identity);
        }
    } else {
        ask_identity(form, m, s.data_dir);
    }
    form.home_str = s.home;
    if (s.colors)
        form.apply_colors(*s.colors);
    form.panel2_Width = form.UpperSplit->sizes().value(0, 81);
    form.panel4_Width = form.LowerSplit->sizes().value(0, 79);
    form.form1_Width = form.width();
    form.form1_Height = form.height();
    // What the set-up window's creation puts into force.
    form.startup = s.config.startup;
    form.no_wmtest = s.config.no_wmtest;
    form.hotkey = s.config.hotkey;
    form.on_noclr = s.config.on_noclr;
    form.EnterSend1->setChecked(s.config.enter_send == 1);
    form.mycharset = charset_code(s.config.charset_index);
    form.apply_message_font();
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
// last (its creation finishes reading the settings). Then the tick starts.
void create_other_windows(TForm1& form, RunningCopy& copy, std::unique_ptr<Diary>& diary,
                          SystemClockSetter& clock_setter) {
    Messenger& m = *copy.messenger();
    diary = std::make_unique<Diary>(form, copy.state().data_dir, copy.state().lang_name);
    diary->create_intro();
    diary->create_today();
    diary->create_editors();
    // The main window owns the alarm window. The data folder is the working folder by now, so
    // this is its absolute path.
    auto* alarms = new TForm2(QDir::currentPath(), &clock_setter, &form);
    plug_alarm_window(form, *alarms);
    diary->create_calendar();
    diary->attach();
    auto* arrival = new ArrivalNotifications(&form, &m, read_arrival_notice(copy.state().data_dir + u"/desktop.txt"_s));
    auto* setup = new TForm5(form, QDir::currentPath());
    setup->arrival_notice_changed = [arrival](ArrivalNotice mode) { arrival->set_mode(mode); };
    setup->dress_windows = [alarms, d = diary.get()] {
        alarms->dress();
        if (d->Form6)
            d->Form6->dress();
        if (d->Form7)
            d->Form7->dress();
        if (d->Form8)
            d->Form8->dress();
        if (d->Form17)
            d->Form17->dress();
    };
    setup->create();
    QObject::connect(form.BitBtn31, &QToolButton::clicked, setup, &TForm5::open);
    form.enable_window_button(form.BitBtn31);
    form.Timer1->start();
}

} // namespace

int run_gui(const Options& options) {
    RunningCopy copy(options);
    QuitSignals quit_signals;
    SystemClockSetter clock_setter; // outlives the windows that set the clock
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
        form = std::make_unique<TForm1>();
        form->leave_network = [&copy] { copy.shut_down(); };
        QObject::connect(form.get(), &TForm1::exitRequested, &copy, quit);
        // The listeners come up with the window, before its creation routine.
        m.start();
        create_main_window(*form, copy);
        form->history_link()->set_indexer(copy.history());
        form->set_start_shown(copy.took_over());
        copy.set_show_window([f = form.get()] { return show_window_answer(*f); });
        // The main window first: the other windows, the today window among them, come once it
        // is on screen, and the first tick after them.
        form->show();
        WindowPresence::after_first_frame(form.get(), [&] { create_other_windows(*form, copy, diary, clock_setter); });
    });
    QTimer::singleShot(0, &copy, [&copy] { copy.launch(); });
    const int status = QApplication::exec();
    diary.reset();
    form.reset();
    return status;
}

} // namespace cw
