/*
 * Builds a six-tab settings dialog, fills every page from the store's current settings whenever
 * the application shows it, and on Save lets each page write its part into one copy of the
 * settings, which is committed to the store in a single step. Save first checks the identity on
 * the network page; a refusal switches to that page and returns false with nothing committed.
 * After the commit it records whether the identity, the UDP port or the bind address changed.
 * open() reads those flags once exec() returns, to send a leave datagram on the old port and
 * search the network again.
 */
#include "gui/setup_window.h"

#include "gui/attach_window.h"
#include "gui/main_window.h"
#include "gui/setup_folder_page.h"
#include "gui/setup_look_page.h"
#include "gui/setup_network_page.h"
#include "gui/setup_password_page.h"
#include "gui/setup_sound_page.h"
#include "gui/setup_startup_page.h"
#include "net/messenger.h"
#include "platform/autostart.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSysInfo>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

TForm5::TForm5(TForm1& form, SettingsStore& store) : QDialog(&form), m_form(form), m_store(store) {
    setObjectName(u"TForm5"_s);
    const QString dir = store.data_dir();
    // Normalised so m_dir keeps its trailing slash: "/x/data" becomes "/x/data/", and "/x/data/"
    // stays as it is.
    m_dir = dir.endsWith(u'/') ? dir : dir + u'/';
    program_path = QCoreApplication::applicationFilePath();
    build();
    // With a messenger running, a directory index of zero or more means the identity is taken.
    // Without one, any non-empty address the main window knows for it counts as taken.
    m_network->identity_taken = [this](const QString& identity) {
        const Messenger* m = m_form.messenger();
        return m ? m->directory().find_identity(identity) >= 0 : !m_form.address_of(identity).isEmpty();
    };
    connect(m_look, &SetupLookPage::colors_chosen, this, &TForm5::colors_chosen);
    // The page's colours reach the main window through this dialog's own signal, so the main
    // window connects to the dialog rather than to the page.
    connect(this, &TForm5::colors_chosen, &form, &TForm1::dress_colors);
    // The size button only sets a flag; save() copies the main window's sizes in force at that
    // time.
    connect(m_look, &SetupLookPage::sizes_wanted, this, [this] { list_size_changed = true; });
    connect(m_sound, &SetupSoundPage::close_wanted, this, &QDialog::reject);
    connect(m_folder, &SetupFolderPage::choose_wanted, this, &TForm5::choose_folder);
    // The dialog closes only when save() succeeded; a false result keeps it open on the page that
    // holds the problem.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Only a change of language name re-dresses the texts; other commits leave the captions as
    // they are.
    connect(&store, &SettingsStore::settings_changed, this, [this](const Settings& now, const Settings& before) {
        if (now.lang_name != before.lang_name)
            dress();
    });
    dress();
}

void TForm5::build() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->setUsesScrollButtons(false); // all six pages in sight: the window widens instead
    // The tab order must match dress(), which sets tab texts by index 0 to 5.
    PageControl1->addTab(m_network = new SetupNetworkPage, QString());
    PageControl1->addTab(m_look = new SetupLookPage, QString());
    PageControl1->addTab(m_sound = new SetupSoundPage(m_dir), QString());
    PageControl1->addTab(m_password = new SetupPasswordPage(m_dir), QString());
    PageControl1->addTab(m_startup = new SetupStartupPage, QString());
    PageControl1->addTab(m_folder = new SetupFolderPage, QString());
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(600, 400);
}

AddressChooser* TForm5::address_chooser() const {
    return m_network->address_chooser();
}

void TForm5::dress() {
    setWindowTitle(L(Text::SetupSetup));
    const Text texts[] = {Text::SetupNetwork, Text::SetupLanguageColorFont, Text::SetupSoundLog, Text::SetupPassword,
                          Text::SetupStartupHotkey};
    // Indices 0 to 4 follow the tab order in build(); the folder tab at index 5 is set separately.
    for (int i = 0; i < 5; ++i)
        PageControl1->setTabText(i, L(texts[i]));
    PageControl1->setTabText(5, L(Text::SetupDownFolder));
    BitBtn1->setText(L(Text::SetupSave));
    // Not in the language table: this system's own.
    BitBtn2->setText(L(Text::SetupCancel));
    m_network->dress();
    m_look->dress();
    m_sound->dress();
    m_password->dress();
    m_startup->dress();
    m_folder->dress();
}

// ---------------------------------------------------------------- showing

void TForm5::showEvent(QShowEvent* e) {
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // keep unsaved edits. Only shows made by the program refill the pages.
    if (!e->spontaneous())
        fill();
    QDialog::showEvent(e);
}

QString TForm5::own_identity() const {
    const Messenger* m = m_form.messenger();
    // The identity is derived from the messenger's own identity when one runs, otherwise from the
    // machine's host name.
    return m_store.current().identity(m ? m->own_identity() : QSysInfo::machineHostName());
}

// Every control from the settings in force: what an earlier showing left unsaved is gone.
void TForm5::fill() {
    const Settings& s = m_store.current();
    const Messenger* m = m_form.messenger();
    // Cleared here so that a showing ended by Cancel leaves all flags false and open() returns at
    // once.
    name_changed = udp_port_changed = address_changed = false;
    list_size_changed = false;
    // The port in force before any edit: save() compares against it, and open() sends the leave
    // there.
    m_old_port = s.udp_port();
    m_network->fill(s, own_identity(), m ? m->own_address() : m_form.local_address,
                    m ? m->bind_address().toString() : QString());
    m_look->fill(s, language_list(m_store.lang_dirs()));
    m_sound->fill(s);
    m_password->refresh();
    m_startup->fill(s, autostart_enabled());
    m_folder->set_folder(s.down_dir);
}

void TForm5::done(int result) {
    // Every close, whether by Save, by Cancel or by the window frame, passes through done(), so
    // typed passwords are dropped on each one.
    m_password->forget_typed();
    QDialog::done(result);
}

void TForm5::choose_folder() {
    m_form.ensure_compose_windows();
    QString folder;
    {
        DialogScope scope;
        folder = m_form.Form10->choose_folder();
    }
    // An empty answer leaves the folder box unchanged.
    if (folder.isEmpty())
        return;
    m_folder->set_folder(folder.endsWith(u'/') ? folder : folder + u'/');
}

// ---------------------------------------------------------------- save

bool TForm5::save() {
    // The identity is checked in two stages. A non-empty problem text is shown here, while
    // accept_identity_text() may refuse without any message from this method.
    if (const QString problem = m_network->identity_problem(); !problem.isEmpty()) {
        PageControl1->setCurrentWidget(m_network);
        Dialogs::inform(this, problem);
        m_network->focus_name();
        return false;
    }
    if (!m_network->accept_identity_text()) {
        PageControl1->setCurrentWidget(m_network);
        m_network->focus_name();
        return false;
    }
    // A copy, because commit() replaces what current() returns, and bind_address is compared
    // against it afterwards.
    const Settings before = m_store.current();
    const QString identity_before = own_identity();
    Settings next = before;
    m_network->take(next);
    m_look->take(next);
    m_sound->take(next);
    m_startup->take(next);
    // The flag is consumed only by a save; Cancel leaves it for fill() to clear.
    if (list_size_changed) {
        next.set_panel_sizes(m_form.sizes_in_force());
        list_size_changed = false;
    }
    const QString typed = m_folder->folder();
    // A missing or unwritable typed folder is reported, but the save still goes on and stores
    // whatever folder choose_down_dir chose.
    const DownDirChoice down = choose_down_dir(m_dir, typed);
    if (down.typed_missing)
        Dialogs::inform(this, typed + u' ' + L(Text::FolderDoesNotExist));
    else if (down.typed_unwritable)
        Dialogs::inform(this, typed + u' ' + L(Text::FolderNotWritable));
    next.down_dir = down.down_dir;
    m_store.commit(next, SaveScope::SetupWindow);
    const Settings& now = m_store.current();
    name_changed = now.networks.identity != identity_before;
    udp_port_changed = now.udp_port() != m_old_port;
    address_changed = now.bind_address != before.bind_address;
    // Autostart lives outside the settings and is handled after the commit. Its failure shows a
    // message, but save() still returns true.
    save_autostart();
    return true;
}

void TForm5::save_autostart() {
    // The command names both the executable and the absolute data folder, so copies using
    // different data folders produce different entries.
    const QStringList command = autostart_command(program_path, QDir(m_dir).absolutePath());
    const bool wanted = m_startup->autostart();
    // An entry left by a copy on another data folder is rewritten for the folder in use.
    if (wanted == autostart_enabled() && (!wanted || autostart_runs(command)))
        return;
    QString error;
    // Reached when the entry must be written, rewritten or removed. For example, if the entry is
    // wanted and enabled but runs another data folder's command, it is written again.
    const bool ok = wanted ? write_autostart(command, &error) : remove_autostart(&error);
    if (!ok)
        Dialogs::inform(this, error);
}

// ---------------------------------------------------------------- opening

void TForm5::open() {
    {
        DialogScope scope;
        // exec() blocks until the dialog closes; the flags read next are those save() set, or the
        // cleared ones from fill().
        exec();
    }
    if (!name_changed && !udp_port_changed && !address_changed)
        return;
    Messenger* m = m_form.messenger();
    // Without a messenger there is nothing to announce the change to.
    if (!m)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (udp_port_changed) {
        // The leave goes to the old group's port: the new one is switched only afterwards.
        const int new_port = m_store.current().udp_port();
        // With m_old_port 5000 and a new port of 5001, the messenger is set to 5000, sends its
        // leave, and is then set to 5001.
        m->set_udp_port(m_old_port);
        m->broadcast_leave();
        m->set_udp_port(new_port);
    }
    // A search follows any of the three changes, and the wait cursor stays up until it returns.
    m->search_network();
    QApplication::restoreOverrideCursor();
}

} // namespace cw
