/*
 * Runs the alarm set-up dialog and the alarm check. TForm2 has three tabs: alarm entries kept in
 * alarm.txt, the alarm sound kept in alarm_config.txt, and setting the clock from a time server,
 * with the own host kept in time_server.txt, all in the program folder. plug_alarm_window routes
 * each main-window tick to alarm_check, which matches the entries, plays the sound and shows one
 * notice. A clock sync is a chain of event-loop answers: set_time asks timedated,
 * sync_after_ntp_answer starts TimeSync, and the finished handler or system_answered reaches
 * end_sync, with m_syncing guarding it.
 */
#include "gui/alarm_window.h"

#include "clock.h"
#include "gui/main_window.h"
#include "net/daytime.h"
#include "platform/dialogs.h"
#include "platform/sound.h"
#include "platform/system_clock.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "settings/paths.h"
#include "text/timestamp.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Sets the object name and returns the same pointer, so a widget is created and named in one
// expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QToolButton* tool(const char* name, const QString& text, QWidget* parent) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(text);
    return b;
}

QPushButton* push(const char* name, const QString& text, QWidget* parent) {
    auto* b = named(new QPushButton(text, parent), name);
    // Enter in the memo field adds an entry; it must not reach a default button and close the window.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Plain text, so the language-table texts are shown literally.
QLabel* label(const char* name, QWidget* parent) {
    auto* l = named(new QLabel(parent), name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// Stands between TimeSync and the real clock setter. It records the server's offset from the
// computer clock. It then either refuses to set the clock when NTP already keeps it, or hands over
// to the real setter. Each refusal leaves m_sync_end telling the finished handler how to go on.
class TForm2::SyncSetter final : public ClockSetter {
public:
    SyncSetter(TForm2* w, ClockSetter* real) : m_w(w), m_real(real) {}
    bool set_utc(const QDateTime& utc, QString* error) override {
        // Positive when the server is ahead: a server 1500 ms later than Clock::current gives
        // 1500.
        m_w->m_offset_ms = Clock::current().msecsTo(utc);
        if (m_w->m_ntp_keeps) {
            m_w->m_sync_end = SyncEnd::KeptByNtp;
            return false;
        }
        if (m_real->set_utc(utc, error))
            return true;
        // The real setter failed, so the finished handler asks timedated to move the clock by
        // m_offset_ms instead.
        m_w->m_sync_end = SyncEnd::AskSystem;
        return false;
    }

private:
    TForm2* m_w;
    ClockSetter* m_real;
};

TForm2::TForm2(const QString& program_dir, ClockSetter* setter, QWidget* owner)
    : QDialog(owner), m_dir(program_dir), m_sync_setter(std::make_unique<SyncSetter>(this, setter)) {
    m_sync = new TimeSync(m_sync_setter.get(), this);
    setObjectName(u"TForm2"_s);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    // Every caption whole and every tab in sight: the window widens instead.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setElideMode(Qt::ElideNone);

    // Page 0: the alarm list and the fields of a new entry.
    auto* page0 = new QWidget;
    Label3 = label("Label3", page0);
    ListBox1 = named(new QListWidget(page0), "ListBox1");
    ListBox1->setSortingEnabled(true);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ComboBox1 = named(new QComboBox(page0), "ComboBox1");
    ComboBox1->addItems({u"AM"_s, u"PM"_s});
    MaskEdit1 = named(new QLineEdit(u"00"_s, page0), "MaskEdit1");
    MaskEdit2 = named(new QLineEdit(u"00"_s, page0), "MaskEdit2");
    for (QLineEdit* f : {MaskEdit1, MaskEdit2}) {
        f->setMaxLength(2);
        f->setFixedWidth(30);
        // Pasted or composed text is held to digits too; typed keys go through check_key.
        f->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,2}"_s), f));
        // eventFilter then drops non-digit keys, selects the text on focus and normalises the
        // field on leaving.
        f->installEventFilter(this);
    }
    Label11 = label("Label11", page0);
    Edit1 = named(new QLineEdit(page0), "Edit1");
    BitBtn3 = tool("BitBtn3", u"+"_s, page0);
    BitBtn4 = tool("BitBtn4", u"X"_s, page0);
    auto* time_row = new QHBoxLayout;
    time_row->addWidget(ComboBox1);
    time_row->addWidget(MaskEdit1);
    time_row->addWidget(new QLabel(u":"_s, page0));
    time_row->addWidget(MaskEdit2);
    time_row->addStretch();
    time_row->addWidget(BitBtn3);
    time_row->addWidget(BitBtn4);
    auto* memo_row = new QHBoxLayout;
    memo_row->addWidget(Label11);
    memo_row->addWidget(Edit1);
    auto* l0 = new QVBoxLayout(page0);
    l0->addWidget(Label3);
    l0->addWidget(ListBox1);
    l0->addLayout(time_row);
    l0->addLayout(memo_row);
    PageControl1->addTab(page0, QString());

    // Page 1: the alarm sound.
    auto* page1 = new QWidget;
    Label4 = label("Label4", page1);
    Edit2 = named(new QLineEdit(page1), "Edit2");
    SpeedButton1 = tool("SpeedButton1", u"..."_s, page1);
    SpeedButton2 = tool("SpeedButton2", u"▶"_s, page1);
    SpeedButton3 = tool("SpeedButton3", u"■"_s, page1);
    RadioGroup1 = named(new QGroupBox(page1), "RadioGroup1");
    m_options = new QButtonGroup(this);
    auto* radios = new QVBoxLayout(RadioGroup1);
    // Button ids 0 to 2 are the stored loop values: sound_option returns the checked id, and
    // set_sound_option checks a button by the same number.
    for (int i = 0; i < 3; ++i) {
        RadioItems[i] = new QRadioButton(RadioGroup1);
        RadioItems[i]->setObjectName(u"RadioGroup1_"_s + QString::number(i));
        m_options->addButton(RadioItems[i], i);
        radios->addWidget(RadioItems[i]);
    }
    RadioItems[0]->setChecked(true);
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(Edit2);
    file_row->addWidget(SpeedButton1);
    file_row->addWidget(SpeedButton2);
    file_row->addWidget(SpeedButton3);
    auto* l1 = new QVBoxLayout(page1);
    l1->addWidget(Label4);
    l1->addLayout(file_row);
    l1->addWidget(RadioGroup1);
    l1->addStretch();
    PageControl1->addTab(page1, QString());

    // Page 2: setting the computer's clock from a time server.
    auto* page2 = new QWidget;
    Label5 = label("Label5", page2);
    Label5->setWordWrap(true);
    Label6 = label("Label6", page2);
    ComboBox2 = named(new QComboBox(page2), "ComboBox2");
    for (const TimeServer& t : time_servers()) {
        ComboBox2->addItem(QString::fromLatin1(t.shown));
        // time_hosts runs parallel to the combo box items, so item i stands for time_hosts[i].
        time_hosts << QString::fromLatin1(t.host);
    }
    // An empty last item follows the listed servers. set_time uses EditOwnServer when the chosen
    // index is kOwnServerEntry, and a server index otherwise.
    ComboBox2->addItem(QString());
    EditOwnServer = named(new QLineEdit(page2), "EditOwnServer");
    EditOwnServer->setMaxLength(253);
    {
        QFile f(own_server_path());
        if (f.open(QIODevice::ReadOnly))
            EditOwnServer->setText(QString::fromUtf8(f.readLine(1024)).trimmed());
    }
    EditOwnServer->setEnabled(false);
    Button1 = push("Button1", QString(), page2);
    auto* l2 = new QVBoxLayout(page2);
    l2->addWidget(Label5);
    l2->addWidget(Label6);
    l2->addWidget(ComboBox2);
    l2->addWidget(EditOwnServer);
    l2->addWidget(Button1);
    l2->addStretch();
    PageControl1->addTab(page2, QString());

    BitBtn1 = push("BitBtn1", L(Text::ButtonOk), this);
    BitBtn2 = push("BitBtn2", u"Cancel"_s, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* top = new QVBoxLayout(this);
    top->addWidget(PageControl1);
    top->addLayout(buttons);
    resize(300, 340);

    connect(BitBtn3, &QToolButton::clicked, this, &TForm2::add_entry);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm2::add_entry);
    connect(BitBtn4, &QToolButton::clicked, this, &TForm2::delete_selected);
    connect(ListBox1, &QListWidget::itemClicked, this, &TForm2::fill_from_list);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::save_and_close);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm2::cancel_and_close);
    connect(Button1, &QPushButton::clicked, this, &TForm2::set_time);
    // A replaceable function that returns the chosen path, or empty on cancel, in which case Edit2
    // keeps its text.
    choose_wav = [this] {
        return QFileDialog::getOpenFileName(this, u"Wav파일선택창"_s, m_dir + u"/sound"_s, u"wav (*.wav)"_s);
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const QString path = choose_wav ? choose_wav() : QString();
        if (path.isEmpty())
            return;
        Edit2->setText(path);
        Edit2->setToolTip(path.toHtmlEscaped());
    });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { Sound::play(Edit2->text()); });
    connect(SpeedButton3, &QToolButton::clicked, this, [] { Sound::stop(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this,
            [this](int index) { EditOwnServer->setEnabled(index == kOwnServerEntry); });
    connect(EditOwnServer, &QLineEdit::editingFinished, this, &TForm2::save_own_server);
    // Three ways out, chosen by what SyncSetter recorded: NTP keeps the clock, the system must set
    // it, or TimeSync's own result stands.
    connect(m_sync, &TimeSync::finished, this, [this](bool ok, const QString& text) {
        if (m_sync_end == SyncEnd::KeptByNtp) {
            // Shows the computer's lead over the server in seconds: an m_offset_ms of 1500 (server
            // ahead) gives "-1.5".
            const QString offset = QString::asprintf("%+.1f", double(-m_offset_ms) / 1000.0);
            end_sync(false, L(Text::TimeKeptByNtp).arg(offset));
        } else if (m_sync_end == SyncEnd::AskSystem) {
            // timedated moves the clock by the offset whenever polkit lets it, so the time a
            // password takes to type does not count.
            m_local_failure = text;
            // m_local_failure is kept for system_answered, which shows it when timedated turns out
            // to be unavailable.
            m_timedated->shift_time(m_offset_ms);
        } else {
            end_sync(ok, text);
        }
    });
    use_time_bus(QDBusConnection::systemBus());

    dress();
    // Creation: the first time server, the saved list, and the sound settings (written with the
    // defaults when there are none yet).
    ComboBox2->setCurrentIndex(0);
    load_list();
    AlarmSoundSettings s{default_alarm_wav(m_dir), kAlarmOnce};
    // A missing or unreadable config takes its loop value from the radio button checked above (the
    // first) and its wav from default_alarm_wav.
    if (!read_alarm_config(config_path(), m_dir, s)) {
        s.loop = sound_option();
        write_alarm_config(config_path(), s);
    }
    apply_sound_settings(s);
}

TForm2::~TForm2() = default;

// Replaces any earlier Timedated object on the given bus and connects both of its answers. NTP
// counts as keeping the clock only when the state is known, NTP is on and the clock is
// synchronised.
void TForm2::use_time_bus(const QDBusConnection& bus) {
    delete m_timedated;
    m_timedated = new Timedated(bus, this);
    connect(m_timedated, &Timedated::ntpState, this,
            [this](const NtpState& s) { sync_after_ntp_answer(s.known && s.ntp && s.synchronized); });
    connect(m_timedated, &Timedated::setTimeFinished, this, &TForm2::system_answered);
}

// Every visible text comes from the language table. It runs on creation and at each show, so a
// language change appears the next time the window opens.
void TForm2::dress() {
    setWindowTitle(L(Text::AlarmSetupAlarmSetup));
    const Text texts[] = {Text::AlarmSetupAlarmTime, Text::AlarmSetupSoundSetup,
                          Text::AlarmSetupInternetComputerTimeSync};
    for (int i = 0; i < 3; ++i)
        PageControl1->setTabText(i, L(texts[i]));
    Label3->setText(L(Text::AlarmSetupReservedAlarmTime));
    Label11->setText(L(Text::AlarmSetupMemo));
    BitBtn4->setToolTip(L(Text::AlarmSetupDeleteSelectedTime).toHtmlEscaped());
    BitBtn3->setToolTip(L(Text::AlarmSetupInputAlarmTime).toHtmlEscaped());
    Label4->setText(L(Text::AlarmSetupAlarmWavFile));
    RadioGroup1->setTitle(L(Text::AlarmSetupAlarmSoundOption));
    const Text sounds[] = {Text::AlarmSetupOnce, Text::AlarmSetupUntilCloseAlarmWindow, Text::AlarmSetupMute};
    for (int i = 0; i < 3; ++i)
        RadioItems[i]->setText(L(sounds[i]));
    Label5->setText(L(Text::AlarmSetupSychronizePcTimeWithInternet));
    Label6->setText(L(Text::AlarmSetupTimeServer));
    Button1->setText(L(Text::AlarmSetupSetTime));
    ComboBox2->setItemText(kOwnServerEntry, L(Text::TimeOwnServer));
    ComboBox1->setItemText(0, L(Text::AlarmSetupAm));
    ComboBox1->setItemText(1, L(Text::AlarmSetupPm));
}

QString TForm2::alarm_path() const {
    return m_dir + u"/alarm.txt"_s;
}

QString TForm2::config_path() const {
    return m_dir + u"/alarm_config.txt"_s;
}

QString TForm2::own_server_path() const {
    return m_dir + u"/time_server.txt"_s;
}

// Writes only when the trimmed host differs from the file's first line. QSaveFile replaces the
// file only on commit, and any failure is reported with the path.
void TForm2::save_own_server() {
    const QString host = EditOwnServer->text().trimmed();
    QFile old(own_server_path());
    if (old.open(QIODevice::ReadOnly) && QString::fromUtf8(old.readLine(1024)).trimmed() == host)
        return;
    old.close();
    QSaveFile f(own_server_path());
    if (!f.open(QIODevice::WriteOnly) || f.write(host.toUtf8() + '\n') < 0 || !f.commit())
        Dialogs::inform(this, L(Text::CannotWrite).arg(own_server_path()));
}

// A missing or unreadable list leaves the box as it is. The encoding read here is kept so that
// save_and_close writes the file back in it.
void TForm2::load_list() {
    const std::optional<AlarmListFile> file = read_alarm_list(alarm_path());
    if (!file)
        return;
    m_encoding = file->encoding;
    ListBox1->clear();
    ListBox1->addItems(file->entries);
}

void TForm2::apply_sound_settings(const AlarmSoundSettings& s) {
    // ALARM_WAV_FILE and alarm_loop are what alarm_check plays; the widgets only show them until
    // OK saves.
    ALARM_WAV_FILE = s.wav_file;
    Edit2->setText(s.wav_file);
    Edit2->setToolTip(s.wav_file.toHtmlEscaped());
    alarm_loop = s.loop;
    set_sound_option(s.loop);
}

int TForm2::sound_option() const {
    return m_options->checkedId();
}

void TForm2::set_sound_option(int index) {
    // Out-of-range values leave the current button checked.
    if (index >= 0 && index < 3)
        RadioItems[index]->setChecked(true);
}

QStringList TForm2::entries() const {
    QStringList out;
    out.reserve(ListBox1->count());
    for (int i = 0; i < ListBox1->count(); ++i)
        out << ListBox1->item(i)->text();
    return out;
}

void TForm2::showEvent(QShowEvent* e) {
    dress();
    ComboBox1->setCurrentIndex(0);
    load_list(); // drops entries that were never saved
    // The config is applied only when it reads; otherwise the values last applied stay.
    AlarmSoundSettings s{ALARM_WAV_FILE, alarm_loop};
    if (read_alarm_config(config_path(), m_dir, s))
        apply_sound_settings(s);
    QDialog::showEvent(e);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // Only the hour and minute fields are filtered; every other event goes on unchanged.
    if (field != MaskEdit1 && field != MaskEdit2)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const QString t = static_cast<QKeyEvent*>(event)->text();
        // Keys without a printable character (arrows, Delete, Tab) keep their usual work.
        if (t.size() == 1 && t[0] >= u' ' && t[0] != QChar(0x7f) && check_key(u'0', u'9', t[0]).isNull())
            return true;
        break;
    }
    case QEvent::FocusIn:
        // After the click has placed the cursor.
        QTimer::singleShot(0, field, &QLineEdit::selectAll);
        break;
    case QEvent::MouseButtonRelease:
        field->selectAll();
        break;
    case QEvent::FocusOut:
        // Leaving a field normalises it through leave_hour_field or leave_minute_field.
        field->setText(field == MaskEdit1 ? leave_hour_field(field->text()) : leave_minute_field(field->text()));
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::add_entry() {
    // The fields may not have been left yet (Enter in the memo field right after typing a time).
    MaskEdit1->setText(leave_hour_field(MaskEdit1->text()));
    MaskEdit2->setText(leave_minute_field(MaskEdit2->text()));
    // The entries use the 12-hour clock, 01 to 12, so an hour of 00 is stored as 12.
    if (MaskEdit1->text() == u"00")
        MaskEdit1->setText(u"12"_s);
    if (ComboBox1->currentIndex() < 0 || ComboBox1->currentText().isEmpty())
        return;
    // The plain marker whatever language the choice's items are in.
    const QString marker = ComboBox1->currentIndex() == 0 ? u"AM"_s : u"PM"_s;
    ListBox1->addItem(make_alarm_entry(marker, MaskEdit1->text(), MaskEdit2->text(), Edit1->text()));
    Edit1->clear();
}

void TForm2::delete_selected() {
    // Works back to front, so taking an item does not shift the indices still to visit.
    for (int i = ListBox1->count() - 1; i >= 0; --i)
        if (ListBox1->item(i)->isSelected())
            delete ListBox1->takeItem(i);
}

// Reads an entry as two marker characters, two hour digits, two minute digits and the memo:
// "PM0730Tea" gives PM, 07, 30 and Tea.
void TForm2::fill_from_list() {
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString t = item->text();
    // Text with neither marker leaves the half-day choice as it was.
    if (t.startsWith(u"AM"))
        ComboBox1->setCurrentIndex(0);
    else if (t.startsWith(u"PM"))
        ComboBox1->setCurrentIndex(1);
    MaskEdit1->setText(t.mid(2, 2));
    MaskEdit2->setText(t.mid(4, 2));
    Edit1->setText(t.mid(6));
}

void TForm2::save_and_close() {
    write_alarm_list(alarm_path(), entries(), m_encoding);
    AlarmSoundSettings s{Edit2->text(), sound_option()};
    write_alarm_config(config_path(), s);
    // The globals change after both files are written, so alarm_check uses the saved sound from
    // now on.
    ALARM_WAV_FILE = s.wav_file;
    alarm_loop = s.loop;
    accept();
}

void TForm2::cancel_and_close() {
    // Reloading drops entries added or removed since the last save.
    load_list();
    reject();
}

void TForm2::alarm_check(const QDateTime& now) {
    // Any second of the minute will do; the check remembers what already rang. The entries keep
    // the half day and a 12-hour clock.
    const QTime t = now.time();
    // Noon and midnight give 12, and 13:05 gives 1, matching the 12-hour entries.
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const QList<AlarmFire> fired = m_check.check(entries(), am_pm(t), hour12, t.minute(), now.date());
    if (fired.isEmpty())
        return;
    // Unless muted, each file from alarm_sound_files is tried in order until one plays, looping
    // when alarm_loop is kAlarmLoop. A beep stands in when none plays.
    if (alarm_loop != kAlarmMute) {
        const QStringList files = alarm_sound_files(ALARM_WAV_FILE, m_dir, shipped_file);
        if (std::none_of(files.begin(), files.end(),
                         [this](const QString& f) { return Sound::play(f, alarm_loop == kAlarmLoop); }))
            Sound::beep();
    }
    // One notice, one line per alarm: a second notice would replace the first before it is read.
    QStringList lines;
    for (const AlarmFire& f : fired)
        lines << alarm_notice(f.entry);
    DialogScope scope;
    if (show_message)
        show_message(lines.join(u'\n'));
}

void TForm2::set_time() {
    // Takes the host from the own-server field (saving it first) or from time_hosts. An empty
    // host, or a sync already running, ends here.
    const int index = ComboBox2->currentIndex();
    if (index == kOwnServerEntry) {
        save_own_server();
        m_host = EditOwnServer->text().trimmed();
    } else if (index >= 0 && index < time_hosts.size()) {
        m_host = time_hosts[index];
    }
    if (m_host.isEmpty() || m_syncing)
        return;
    // First ask whether NTP keeps the clock; every answer comes back through the event loop, so
    // the window stays usable meanwhile.
    m_syncing = true;
    Button1->setEnabled(false);
    m_timedated->query_ntp();
}

void TForm2::sync_after_ntp_answer(bool ntp_keeps) {
    // Late answers after the chain has ended are ignored. When TimeSync does not start, the button
    // is released without a notice.
    if (!m_syncing)
        return;
    m_ntp_keeps = ntp_keeps;
    m_sync_end = SyncEnd::Normal;
    if (!m_sync->sync(m_host, daytime_port)) {
        m_syncing = false;
        Button1->setEnabled(true);
    }
}

void TForm2::system_answered(TimedatedOutcome outcome, const QString& detail) {
    if (!m_syncing)
        return;
    // Unavailable shows the failure TimeSync had met; Set reports success with the computer time
    // now; any other outcome gets its own text.
    if (outcome == TimedatedOutcome::Unavailable)
        end_sync(false, m_local_failure);
    else if (outcome == TimedatedOutcome::Set)
        end_sync(true, L(Text::TimeSetBySystem) + u"\r\r"_s + L(Text::ComputerTime) + u" : "_s +
                           sync_time_text(Clock::current()));
    else
        end_sync(false, timedated_outcome_text(outcome, detail));
}

void TForm2::end_sync(bool ok, const QString& text) {
    // Every path of the sync ends here: the guard and the button are released before the notice,
    // and the signal carries the same text.
    m_syncing = false;
    Button1->setEnabled(true);
    Dialogs::inform(this, text);
    Q_EMIT timeSyncFinished(ok, text);
}

// Wires the dialog to the main window: notices go through form.show_message, each tick runs
// alarm_check, and the alarms window button runs the dialog modally. form is captured by reference
// and must outlive alarms.
void plug_alarm_window(TForm1& form, TForm2& alarms) {
    alarms.show_message = [&form](const QString& text) { form.show_message(text); };
    QObject::connect(&form, &TForm1::ticked, &alarms, &TForm2::alarm_check);
    QObject::connect(&form, &TForm1::windowRequested, &alarms, [&alarms](TForm1::WindowButton which) {
        if (which != TForm1::WindowButton::alarms)
            return;
        DialogScope scope;
        alarms.exec();
    });
    // The button is enabled only once its handler is connected.
    form.enable_window_button(TForm1::WindowButton::alarms);
}

} // namespace cw
