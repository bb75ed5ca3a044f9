#pragma once

#include "gui/widgets.h"
#include "messaging/compose.h"
#include "messaging/message_store.h"
#include "messaging/pin_store.h"
#include "messaging/tick_rules.h"
#include "messaging/viewer_model.h"
#include "program_state.h"
#include "settings/config_files.h"
#include "settings/settings.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QProgressBar;
class QSplitter;
class QToolButton;
class QPushButton;
class QKeyEvent;
class QFrame;
class QPrinter;

namespace cw {

class ButtonImages;
class GlobalHotkey;
class PortalShortcut;
class HistoryLink;
class Messenger;
struct ArrivedMessage;
struct SendOutcome;
class TForm4;
class TForm12;
class TForm3;
class TForm9;
class TForm10;
class TForm11;
class TForm16;
class LockGuard;
class StatusPanel;
class TrayControl;
class UserPanel;

// The main window: message viewer above, compose box below, users and recipients on the left.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- Fields ----
    QString home_str;
    int font_index = -1;
    int mycharset = 1;
    int startup = 0;
    int hotkey = 0;
    int no_wmtest = 0;
    int on_noclr = 0;
    bool form12_close = false, form14_close = false, form16_close = false;
    QString data_dir;
    QString lang_name; // the language in force (help page, pictures)

    QPointer<TForm12> Form12;
    QPointer<QWidget> Form14; // the today window, freed by the tick after its close request

    // ---- Shared state ----
    // The flags, counters and settings in force (Max_msg, udp_port, down_dir, WAV_FILE,
    // beep_disable ...). The messenger owns them; until one is attached the window uses its own.
    ProgramState& state() { return *m_state; }
    const ProgramState& state() const { return *m_state; }
    void set_state(ProgramState* state);

    // ---- Message store and network engine ----
    void attach_store(MessageStore* store);
    MessageStore* store() const { return m_store; }
    // Draws what the engine reports and hands it the user's actions.
    void attach_messenger(Messenger* messenger);
    Messenger* messenger() const { return m_messenger; }
    // Unread counts per person and the history window (made with the messenger).
    HistoryLink* history_link() const { return m_history_link; }
    void on_message_arrived(const ArrivedMessage& message);
    void on_send_finished(const SendOutcome& outcome);
    void send_action();

    // The own identity, also shown in the typed-recipient box from its start.
    void set_identity(const QString& identity);
    QString identity() const { return m_identity; }

    // ---- Settings ----
    // Dresses the window from the settings in force: at start and after every change. The start
    // modes (Enter sends, no-clear, the hot key) follow only when they changed, so that a mode
    // switched since is kept.
    void apply_settings(const Settings& settings);
    // The colours alone: the set-up window's colour buttons show them at once.
    void dress_colors(const ColorSettings& colors);
    // The panel and window sizes in force: the splitters' once the window has been laid out,
    // before that those of the settings.
    PanelSizes sizes_in_force() const;

    // ---- Dressing ----
    void apply_language();
    void apply_colors(const ColorSettings& colors);
    void set_font_charset();
    void apply_message_font();

    // ---- Viewer ----
    ViewerModel& viewer() { return m_viewer; }
    void Set_Recv_Memo(const QStringList& mylist1);
    void top_scroll_memo();
    void show_received(int index);
    void show_sent(int index);
    void clear_msg();
    void mark_read();
    void refresh_counters();
    void set_pinned(bool pinned);
    void toggle_mute();

    // ---- Users and recipients ----
    void set_directory(const QStringList& identities, const QStringList& addresses);
    void run_group_filter();
    void check_item(const QString& text);
    // Adds the users not yet among the recipients, after blanking the result line's first line.
    void add_recipients(const QStringList& identities);
    void refresh_recipient_count();
    QString address_of(const QString& identity) const;
    QString local_address; // the machine's own IPv4 address

    // ---- Life cycle ----
    void push_down();
    void pop_up();
    void pop_up_quietly(); // on arrival: up and on top, without the keyboard focus
    void on_hotkey();
    void on_tray_click();
    void toggle_icon_window();
    void close_request(int parameter);
    // Started by the user while another copy ran (launched again): the window stays on screen
    // whatever the start-up option says, or the launch would show nothing.
    void set_start_shown(bool on) { m_start_shown = on; }
    bool start_shown() const { return m_start_shown; }
    void show_message(const QString& str);
    // A word in the status bar's middle panel (another part of the program has news).
    void show_activity(const QString& text);
    void play_arrival_sound(bool beep, const QString& wav_file);

    // The tick; public so tests can run it at a set time.
    void Timer1Timer();
    // The today window is on screen (start-up and the tray leave it alone then).
    bool today_window_open() const { return !Form14.isNull(); }
    QString attachment_path() const;        // the (first) attached file, empty when none
    QStringList attachment_paths() const;   // all attached files and folders, in order
    QString viewer_attachment_path() const; // the received file the viewer names, or empty
    // False: an arrival announces itself without the pop-up (the arrival notice mode's say).
    void set_arrival_pops_up(bool on) { m_arrival_pops_up = on; }

    GlobalHotkey* hotkeys() const { return m_hotkey; }
    void register_hotkey();
    void register_portal_hotkey(); // Wayland: through the desktop portal, or a notice
    void layout_for_size();        // the resize rules
    // The buttons of windows made elsewhere: a click asks for the window (windowRequested); until
    // the window has come into being its button is disabled with a hint.
    enum class WindowButton { setup, diary, alarms };
    void enable_window_button(WindowButton which);
    // The tick starts once the program is assembled.
    void start_ticking();
    // An action of another part in the viewer's menu, its shortcut working anywhere in the window.
    void add_viewer_action(QAction* action);
    void set_tray_tooltip(const QString& tip);
    void open_help_page(); // F1
    void exit_program();   // tray menu exit
    // ---- Password lock: the role is LockGuard, the window's side is in main_window_lock.cpp ----
    // Its action is N1 (tray menu, the viewer's and the compose box's menus, a shortcut).
    LockGuard* lock() const { return m_lock; }
    // The user list, its group chooser and its menu.
    UserPanel* users() const { return m_users; }
    // The notification-area bell, its menu and the icon window.
    TrayControl* tray() const { return m_tray; }

    // ---- The message-side windows (main_window_compose.cpp) ----
    TForm3* Form3 = nullptr;
    TForm9* Form9 = nullptr;
    TForm10* Form10 = nullptr;
    TForm11* Form11 = nullptr;
    QPointer<TForm16> Form16;
    // The print dialog; tests replace it. True to print.
    std::function<bool(QPrinter&)> confirm_print;
    void reply();
    void reply_all();
    void forward();
    void recipients_from_sent();
    void append_compose_line(const QString& text);
    void my_messages();
    void insert_my_message(int k); // Ctrl+k, counted from 1
    void attach_file();
    void take_dropped_file(const QString& path);
    void take_dropped_files(const QStringList& paths);
    void show_attachment_state();
    void cancel_attachment();
    void print_box(Memo* box);
    void open_from_selection(Memo* box);
    void open_attachment();
    void home_clicked();
    void edit_home();
    void toggle_absent();
    void toggle_autoforward();
    void toggle_no_popup();
    void show_modes();
    void dress_compose(); // the language table onto the message-side windows that exist
    void send_to_ip();
    void open_special_chars();
    void find_computer_by_name();
    void find_computer_by_address();
    void ensure_compose_windows(); // the windows are made once the data folder is known

Q_SIGNALS:
    void newMessageRequested();
    void windowRequested(cw::TForm1::WindowButton which);
    // The user works in the viewer (a key, a click, the wheel).
    void viewerTouched();
    void exitRequested();
    // Every tick, with the clock's reading.
    void ticked(const QDateTime& now);
    // The date changed since the last tick.
    void midnightPassed();
    // The first tick is about to apply the start-up option: whoever owns the today window
    // decides now whether it stays.
    void startupDecisionDue();
    // The user or the first tick asks for a search of the networks.
    void searchRequested();
    // The program is leaving: the leave datagram and the listeners down.
    void leaveRequested();
    // Settings the window edits itself (the map icon's home address, the attach window's download
    // folder), for the settings' owner to keep.
    void homeChanged(const QString& home);
    void downDirChosen(const QString& down_dir);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys, clicks and drops of the composing aids; true when handled.
    bool compose_event(QObject* watched, QEvent* event);
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Panel and window sizes as the settings keep them; small_h: the compact height is in force.
    int panel2_Width = 81, panel4_Width = 79, form1_Width = 368, form1_Height = 494;
    bool small_h = false;
    ButtonImages* Skin = nullptr; // the button pictures (main_window_skin.cpp)
    TForm4* Form4 = nullptr;      // the group list window, made on first use

    // ---- Controls, under the names the system gives them; tests find them by name ----
    QFrame *Panel1, *Panel2, *Panel3, *Panel4, *Panel11, *Panel12, *Panel14;
    QSplitter *UpperSplit, *LowerSplit;
    QListWidget* ListBox2;                       // recipients
    QListWidget *ListBox3, *ListBox6;            // user directory mirror: identities, addresses (hidden)
    QListWidget *ListBox1, *ListBox8, *ListBox5; // file transfer: addresses, failed, log (hidden)
    QListWidget* ListBox4;                       // the other networks searched (hidden)
    QPushButton* Button2;                        // "Search thread" (diagnostic view)
    QLineEdit* Edit3;                            // typed recipient
    Memo* Memo1;                                 // viewer
    Memo* Memo2;                                 // compose box
    Memo* Memo4;                                 // "To :" line
    QLabel* ToLabel;                             // the "To :" caption
    QLabel* MarkLabel;                           // how the message on show came (secure link)
    QLabel *Label4, *Label8, *Label10, *Label11; // totals and positions
    ClickLabel* Label3;                          // red new-message counter
    ClickLabel* Label1;                          // red X over the speaker
    ClickLabel* Label7;                          // tiny diagnostic switch
    QLabel* StaticText2;                         // recipient count
    ClickLabel *Image3, *Image4, *Image5, *Image6, *Image7, *Image10, *Image11;
    QToolButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8, *BitBtn9, *BitBtn10,
        *BitBtn11, *BitBtn12, *BitBtn13, *BitBtn14, *BitBtn15, *BitBtn16, *BitBtn17, *BitBtn18, *BitBtn19, *BitBtn20,
        *BitBtn21, *BitBtn22, *BitBtn23, *BitBtn24, *BitBtn25, *BitBtn26, *BitBtn27, *BitBtn28, *BitBtn29, *BitBtn30,
        *BitBtn31, *BitBtn32, *BitBtn33, *BitBtn34, *BitBtn35, *BitBtn36, *BitBtn37, *BitBtn38, *BitBtn39, *BitBtn40,
        *BitBtn41, *BitBtn42, *BitBtn43, *BitBtn44, *BitBtn45;
    QTimer* Timer1;
    QAction* N1; // the lock, in the tray menu and the window's menus
    QMenu* ViewerMenu;
    QAction *OpenExplorer2, *OpenAttachent1, *Print2, *N16, *Copy2, *SelectAll2, *N15;
    QMenu* ComposeMenu;
    QAction *Openexplorer1, *Print1, *N17, *Copy1, *Paste1, *Cut1, *Delete1, *SelectAll1, *Undo1, *MyMsg1, *Reply1,
        *ReplyAll1, *Forward1, *UploadFile1, *Send1, *New1, *EnterSend1;

    // Composing aids
    QFrame* Panel10;                                                 // attachment strip
    QLineEdit* Edit5;                                                // "[Attachment] " + file name
    QToolButton* BitBtn46;                                           // cancel the attachment
    QToolButton* Button1;                                            // find a computer by address (diagnostic view)
    QAction *N11, *N21, *N31, *Ctrl41, *N51, *N61, *N71, *N81, *N91; // Ctrl+1..9 under "My Msg"

    // Construction (main_window.cpp)
    void build();
    void build_user_panel();
    void build_viewer();
    void build_viewer_header();
    void place_viewer_strip();
    void build_middle();
    void build_compose_panel();
    void build_bottom();
    void build_hidden();
    void build_menus();
    void build_tray_and_timer();
    QToolButton* button(const char* name, const char* icon, QWidget* parent);
    QToolButton* std_button(const char* name, QStyle::StandardPixmap sp, QWidget* parent);
    QToolButton* icon_button(const char* name, const char* icon, QStyle::StandardPixmap sp, QWidget* parent);
    void mark_unbuilt();
    QToolButton* window_button(WindowButton which) const;
    void dress_hints(); // tool tips from the language table
    void dress_menus();
    // The pictures for the language in force: on the first tick and whenever the window is
    // dressed again afterwards (the set-up window's save).
    void skin_buttons();
    // Layout (main_window_layout.cpp)
    void connect_layout();
    void place_rows();
    void place_middle_rows(int top);
    void place_bottom_row(int bottom);
    void place_counts();
    // Viewer (main_window_viewer.cpp)
    void connect_viewer();
    void apply_viewer_change(const ViewerChange& change);
    void received_action(const ViewerChange& change);
    void on_BitBtn38_clicked();
    void on_BitBtn19_clicked();
    void on_BitBtn6_clicked();
    void clear_compose_undoably();
    QString compose_text() const;
    // Users and recipients (main_window_users.cpp)
    void connect_users();
    void connect_diagnostics();
    void remove_recipients(bool selected_only, bool clear_result_first);
    void blank_result_first_line();
    void clear_send_result();
    void add_typed_recipient();
    void on_Edit3_doubleClicked();
    void save_my_group();
    void recall_my_group();
    QList<QWidget*> diagnostic_widgets() const;
    void toggle_diagnostics();
    // Life cycle and keys (main_window_life.cpp)
    void connect_tray();
    bool tray_in_use() const;
    void show_icon_window_again();
    void enter_icon_mode();
    void wear_skin();
    void show_pin_pictures(bool pinned);
    // Password lock (main_window_lock.cpp)
    void connect_lock();
    void on_locked();
    void show_after_password();
    void on_icon_window_click();
    bool list_key(QObject* watched, QKeyEvent* key);
    bool window_key(QObject* watched, QKeyEvent* key);
    // The tick (main_window_tick.cpp)
    void first_tick();
    void apply_startup_option(StartupAction action);
    void free_closed_windows();
    void blink(int second);
    // The messenger (main_window_network.cpp)
    void connect_messenger_views(Messenger* m);
    void connect_messenger_activity(Messenger* m);
    void refresh_views();
    void update_send_enabled();
    void set_compose_locked(bool locked);
    // A send went out: the sent text leaves the compose box, what was typed meanwhile stays.
    void take_sent_text();
    void offer_plain_once(const SendOutcome& outcome, const QString& text, const QString& attachment);
    // The secure link's marks (main_window_secure.cpp)
    void connect_secure(Messenger* m);
    void refresh_marks();
    void open_key_codes(const QString& identity);
    void remember_mark(const ArrivedMessage& message);
    void show_message_mark(const QStringList& lines);
    QList<QWidget*> compose_lock_widgets() const;
    // Composing (main_window_compose.cpp)
    ReplySender fill_reply(const QStringList& viewer);
    void build_compose();
    void attach_compose(Messenger* m);
    void connect_compose_menus();
    void connect_compose_buttons();
    void connect_opening_actions();

    QString m_identity;
    StatusPanel* m_status = nullptr;
    UserPanel* m_users = nullptr;
    TrayControl* m_tray = nullptr;
    ProgramState m_own_state;
    ProgramState* m_state = &m_own_state;
    ViewerModel m_viewer;
    QTimer* m_view_refresh = nullptr; // coalesces redraws of the user lists
    bool m_directory_dirty = false;
    bool m_in_push_down = false;
    bool m_start_shown = false;
    MidnightRefresh m_midnight;
    QWidget* m_viewer_strip = nullptr; // the viewer header's navigation group
    QWidget* m_viewer_tools = nullptr; // and its modes and tools, on a second row when narrow
    MessageStore* m_store = nullptr;
    Messenger* m_messenger = nullptr;
    HistoryLink* m_history_link = nullptr;
    GlobalHotkey* m_hotkey = nullptr;
    PortalShortcut* m_portal_hotkey = nullptr;
    bool m_in_layout = false;
    bool m_laid_out = false;            // shown once: the splitters hold real sizes
    std::optional<Settings> m_settings; // the settings the window wears
    bool m_exiting = false;
    bool m_arrival_pops_up = true;
    LockGuard* m_lock = nullptr;
    QString m_sending_text;       // the compose text a running send took
    QString m_sending_attachment; // and its attachment
    std::optional<QString> m_repeat_text;
    // How the messages that arrived since the start came (by sender and time lines), when not in
    // clear; the stored files have no room for it.
    struct MessageMark {
        LinkMark mark;
        QString hint;
    };
    QHash<QString, MessageMark> m_message_marks;
    bool m_marks_dirty = false;
    // What the last reply put into the compose box, so that a forward can take it out again.
    struct {
        QString header;
        QStringList recipients;
    } m_reply;
};

} // namespace cw
