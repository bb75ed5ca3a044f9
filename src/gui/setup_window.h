#pragma once

#include "settings/settings.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace cw {

class AddressChooser;
class SettingsStore;
class SetupFolderPage;
class SetupLookPage;
class SetupNetworkPage;
class SetupPasswordPage;
class SetupSoundPage;
class SetupStartupPage;
class TForm1;

// The set-up window: every setting of the program on six pages. Each showing fills the pages from
// the settings in force; Save commits the pages' copy, Cancel drops it.
class TForm5 : public QDialog {
    Q_OBJECT

public:
    // form: the main window it belongs to (the user list, the messenger, the window's sizes).
    TForm5(TForm1& form, SettingsStore& store);

    // The language table onto the window.
    void dress();
    // The main window's set-up button: modal with dialog_open set; afterwards the leave datagram
    // and a new search when the group, the identity or the own address changed.
    void open() override;
    // Save (BitBtn1): commits what the pages hold. False, with a message and nothing saved, when
    // the name boxes hold what cannot be an identity.
    bool save();

    // Set by the last save (name, port, address) and the size button; cleared on every showing.
    bool name_changed = false;
    bool udp_port_changed = false;
    bool list_size_changed = false;
    bool address_changed = false;

    // The program the desktop session starts (the autostart entry's command).
    QString program_path;

    // The own address list (tests put their own interface table into it).
    AddressChooser* address_chooser() const;

    void done(int result) override;

Q_SIGNALS:
    // The colour buttons show their colours on the main window at once; only Save keeps them.
    void colors_chosen(const cw::ColorSettings& colors);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void fill();
    QString own_identity() const;
    void choose_folder();
    void save_autostart();

    TForm1& m_form;
    SettingsStore& m_store;
    QString m_dir; // with a trailing "/"
    QTabWidget* PageControl1;
    SetupNetworkPage* m_network;
    SetupLookPage* m_look;
    SetupSoundPage* m_sound;
    SetupPasswordPage* m_password;
    SetupStartupPage* m_startup;
    SetupFolderPage* m_folder;
    QPushButton *BitBtn1, *BitBtn2;
    int m_old_port = kBaseUdpPort; // the port the leave datagram goes to after a group change
};

} // namespace cw
