#pragma once

#include "alarm/alarm_check.h"
#include "alarm/alarm_files.h"

#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QDBusConnection;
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

class ClockSetter;
class TForm1;
class TimeSync;
class Timedated;
enum class TimedatedOutcome;

// The alarm set-up window: the daily alarm list, the alarm sound, and setting the computer's clock
// from a time server. Made once at start-up and only shown and hidden after that: its list is the
// live alarm store the main window's tick checks.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    // program_dir: where alarm.txt and alarm_config.txt live. setter: sets the clock for "Set Time".
    TForm2(const QString& program_dir, ClockSetter* setter, QWidget* owner = nullptr);
    ~TForm2() override;
    // The bus systemd-timedated is asked on for "Set Time": the system bus unless a test gives
    // another (a private session bus, or a disconnected one for no timedated at all).
    void use_time_bus(const QDBusConnection& bus);
    void dress();

    // The tick's alarm check: the half day ("AM"/"PM"), hour 1..12, minute and second of its clock
    // reading. Rings once and shows one notice listing every entry due, one a line.
    void alarm_check(const QDateTime& now);

    void add_entry();        // "+" and Enter in the memo field
    void delete_selected();  // "X"
    void fill_from_list();   // a click on the list
    void save_and_close();   // OK
    void cancel_and_close(); // Cancel
    void set_time();         // "Set Time"
    int sound_option() const;
    void set_sound_option(int index);

    QString ALARM_WAV_FILE;
    int alarm_loop = kAlarmOnce;
    // The main window's notice popup.
    std::function<void(const QString&)> show_message;
    // The sound file chooser; tests replace it. Empty when cancelled.
    std::function<QString()> choose_wav;
    // What each fixed time server entry contacts, and the Daytime port; tests point them at
    // loopback. The entry after them is the user's own server, typed into EditOwnServer and kept in
    // time_server.txt of the data folder.
    QStringList time_hosts;
    static constexpr int kOwnServerEntry = 3;
    quint16 daytime_port = 13;

    QTabWidget* PageControl1;
    QListWidget* ListBox1;
    QComboBox *ComboBox1, *ComboBox2;
    QLineEdit *MaskEdit1, *MaskEdit2, *Edit1, *Edit2, *EditOwnServer;
    QLabel *Label3, *Label4, *Label5, *Label6, *Label11;
    QToolButton *BitBtn3, *BitBtn4, *SpeedButton1, *SpeedButton2, *SpeedButton3;
    QGroupBox* RadioGroup1;
    QRadioButton* RadioItems[3];
    QPushButton *BitBtn1, *BitBtn2, *Button1;

Q_SIGNALS:
    // "Set Time" answered (its message box has been shown).
    void timeSyncFinished(bool ok, const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString alarm_path() const;
    QString config_path() const;
    QString own_server_path() const;
    void save_own_server();
    void connect_timedated();
    void sync_after_ntp_answer(bool ntp_keeps);
    void end_sync(bool ok, const QString& text);
    void system_answered(TimedatedOutcome outcome, const QString& detail);
    void load_list();
    void apply_sound_settings(const AlarmSoundSettings& s);
    QStringList entries() const;

    QString m_dir;
    TextEncoding m_encoding = TextEncoding::Cp949;
    AlarmCheck m_check;
    // Stands between TimeSync and the clock: notes the server's offset, and leaves the clock to
    // NTP or to timedated when the program cannot set it itself.
    class SyncSetter;
    std::unique_ptr<SyncSetter> m_sync_setter;
    TimeSync* m_sync = nullptr;
    Timedated* m_timedated = nullptr;
    enum class SyncEnd { Normal, KeptByNtp, AskSystem };
    SyncEnd m_sync_end = SyncEnd::Normal;
    bool m_ntp_keeps = false;
    bool m_syncing = false;
    qint64 m_offset_ms = 0;  // server time minus computer time
    QString m_local_failure; // TimeSync's text when the program could not set the clock itself
    QString m_host;
    QButtonGroup* m_options;
};

// Plugs the alarm window into the main window: the tick's alarm check, the notice popup and the
// alarm button, which opens the window modally with dialog_open set.
void plug_alarm_window(TForm1& form, TForm2& alarms);

} // namespace cw
