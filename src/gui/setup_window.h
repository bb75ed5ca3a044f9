#pragma once

#include "messaging/arrival_notice.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace cw {

class AddressChooser;
class Messenger;
class SetupPasswordPage;
class TForm1;

// The other-network entry box's text ("192.168.  1.xxx", blanks where digits are missing) as the
// list keeps it ("192.168.1."); nullopt when one of the three groups is not a number.
std::optional<QString> network_entry_prefix(const QString& entry);

// The set-up window: every setting of the program on six pages, written and put into force by Save.
class TForm5 : public QDialog {
    Q_OBJECT

public:
    // data_dir: the program's folder, where the settings files live.
    TForm5(TForm1& form, const QString& data_dir);

    // The creation steps: finishes reading config.txt and networks.txt into the main window (asking
    // name and group when networks.txt is still missing) and loads the language. Run once, after
    // every other window exists.
    void create();
    // The language table onto the window.
    void dress();
    // The main window's set-up button: modal with dialog_open set; afterwards the leave datagram
    // and a new search when the group or the identity changed.
    void open();
    // Save (BitBtn1): writes config.txt, color.txt, networks.txt, downdir.txt (and bind.txt, ours)
    // and applies them.
    void save();

    // Set by the last save (name, port) and the size button; cleared on every showing.
    bool name_changed = false;
    bool udp_port_changed = false;
    bool list_size_changed = false;
    bool address_changed = false; // the own address chosen (bind.txt)

    // Folders searched for language files, in order.
    QStringList lang_dirs;
    // Re-makes the main window's button pictures, once a skin is attached.
    std::function<void()> Initbutton;
    // Puts the language onto the windows the main window does not dress itself.
    std::function<void()> dress_windows;
    // The arrival notice mode took effect (the main window's notifier follows it).
    std::function<void(ArrivalNotice)> arrival_notice_changed;
    // The program the desktop session starts (the autostart entry's command).
    QString program_path;

    // ---- Controls ----
    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6;
    // Network
    QLineEdit *Edit22, *Edit25; // name, group
    QLabel *Label3, *Label14, *Label13, *Label4, *Label5, *Label6, *Label7;
    QGroupBox* GroupBox3;
    std::array<QRadioButton*, 6> R{}; // R1..R6, the groups "A".."F"
    QListWidget* ListBox1;
    QLineEdit* MaskEdit1;
    QPushButton* BitBtn10;
    QToolButton *SpeedButton5, *SpeedButton6;
    AddressChooser* AddressBox1; // the own address (bind.txt)
    // Language, colour, font
    QLabel *Label18, *Label1, *Label2, *Label9, *Label16, *Label11;
    QComboBox *ComboBox5, *ComboBox3, *ComboBox4;
    QPushButton *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn9;
    QPushButton *Button1, *Button2, *Button3, *Button5;
    // Sound, log
    QCheckBox *CheckBox6, *CheckBox7;
    QLabel *Label12, *Label8;
    QLineEdit* Edit24;
    QToolButton *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton1;
    QComboBox* ComboBox1;
    QPushButton *BitBtn7, *BitBtn8;
    // Start-up, hot key, and this system's own desktop options
    QGroupBox* RadioGroup1;
    std::array<QRadioButton*, 3> RadioItems{};
    QGroupBox* GroupBox1;
    QCheckBox *CheckBox8, *CheckBox9, *CheckBox10;
    QComboBox* ComboBox2;
    QLabel* Label10;
    QLabel* ArrivalLabel;
    QComboBox* ArrivalNoticeBox; // pop-up and/or desktop notification on arrival
    QCheckBox* AutoStartBox;     // start with the desktop session
    // Down folder
    QLabel* Label19;
    QLineEdit* Edit1;
    QPushButton* BitBtn11;
    // All pages
    QPushButton *BitBtn1, *BitBtn2;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void build_network_page();
    void build_look_page();
    void build_sound_page();
    void build_password_page();
    void build_startup_page();
    void build_folder_page();
    void connect_network_page();
    void connect_look_page();
    void connect_sound_page();
    void connect_other_pages();

    void refresh_on_show();
    void read_networks_file(bool first_creation);
    void show_identity(const QString& identity);
    int group_index() const;
    void select_group(int port);
    void add_network();
    void check_identity(QLineEdit* left);
    void choose_colour(int which);
    void apply_scheme(int scheme);
    void clear_logs();

    void save_config();
    void save_colors();
    void save_networks();
    void save_desktop_options();

    TForm1& m_form;
    QString m_dir; // with a trailing "/"
    SetupPasswordPage* m_password = nullptr;
    QButtonGroup* m_groups;
    QButtonGroup* m_startup;
    int m_old_port = 6711; // the port the leave datagram goes to after a group change
};

} // namespace cw
