#include "gui/setup_window.h"

#include "gui/address_chooser.h"
#include "gui/attach_window.h"
#include "gui/main_window.h"
#include "gui/setup_password_page.h"
#include "net/messenger.h"
#include "platform/autostart.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/hotkey.h"
#include "platform/sound.h"
#include "settings/config_files.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "settings/paths.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* label(const char* name, QWidget* parent) {
    auto* l = named(new QLabel(parent), name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QToolButton* tool(const char* name, const QString& text, QWidget* parent) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(text);
    return b;
}

// Platform colour numbers are 0x00BBGGRR.
qint64 tcolor(const QColor& c) {
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

QColor from_tcolor(qint64 c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The same palette roles the main window's colours use when it reads color.txt.
void set_background(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void set_foreground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

struct Scheme {
    qint64 user_bg, msg_bg, list_fg, combo_fg, edit_fg, memo_fg;
};
constexpr std::array<Scheme, 4> kSchemes{{
    {16777215, 16775148, 16711680, 16711680, 0, 0},
    {15596031, 14803425, 16711680, 16711680, 0, 0},
    {16777215, 0, 16711680, 0, 0, 16777215},
    {16777215, 16777215, 16711680, 16711680, 0, 0},
}};

const char* const kHotkeys[] = {"CTL+Shift", "ESC", "F9", "F10", "F11"};

bool all_digits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

std::optional<QString> network_entry_prefix(const QString& entry) {
    QString t = entry;
    t.remove(u' ');
    t.chop(4); // ".xxx", the host part the search fills in
    const QStringList groups = t.split(u'.');
    if (groups.size() != 3)
        return std::nullopt;
    for (const QString& g : groups)
        if (!all_digits(g))
            return std::nullopt;
    return groups.join(u'.') + u'.';
}

TForm5::TForm5(TForm1& form, const QString& data_dir) : QDialog(&form), m_form(form) {
    setObjectName(u"TForm5"_s);
    m_dir = data_dir.endsWith(u'/') ? data_dir : data_dir + u'/';
    for (const QString& base : shipped_bases())
        lang_dirs << base + u"/lang"_s;
    program_path = QCoreApplication::applicationFilePath();
    build();
    connect_network_page();
    connect_look_page();
    connect_sound_page();
    connect_other_pages();
    dress();
}

// ---------------------------------------------------------------- building

void TForm5::build() {
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->setUsesScrollButtons(false); // all six pages in sight: the window widens instead
    build_network_page();
    build_look_page();
    build_sound_page();
    build_password_page();
    build_startup_page();
    build_folder_page();
    BitBtn1 = named(new QPushButton(this), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = named(new QPushButton(this), "BitBtn2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(600, 400);
}

void TForm5::build_network_page() {
    TabSheet1 = named(new QWidget, "TabSheet1");
    PageControl1->addTab(TabSheet1, QString());
    Label3 = label("Label3", TabSheet1);
    Label14 = label("Label14", TabSheet1);
    Label13 = label("Label13", TabSheet1);
    Edit22 = named(new QLineEdit(TabSheet1), "Edit22");
    Edit25 = named(new QLineEdit(TabSheet1), "Edit25");
    auto* who = new QGridLayout;
    who->addWidget(Label3, 0, 0);
    who->addWidget(Edit22, 0, 1);
    who->addWidget(Label14, 1, 0);
    who->addWidget(Edit25, 1, 1);
    who->addWidget(Label13, 2, 1);

    GroupBox3 = named(new QGroupBox(TabSheet1), "GroupBox3");
    m_groups = new QButtonGroup(this);
    auto* letters = new QHBoxLayout(GroupBox3);
    for (int i = 0; i < 6; ++i) {
        R[i] = new QRadioButton(QString(QChar(u'A' + i)), GroupBox3);
        R[i]->setObjectName(u"R"_s + QString::number(i + 1));
        m_groups->addButton(R[i], i);
        letters->addWidget(R[i]);
    }
    R[0]->setChecked(true);

    Label5 = label("Label5", TabSheet1);
    Label6 = label("Label6", TabSheet1);
    Label7 = label("Label7", TabSheet1);
    Label4 = label("Label4", TabSheet1);
    ListBox1 = named(new QListWidget(TabSheet1), "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    MaskEdit1 = named(new QLineEdit(TabSheet1), "MaskEdit1");
    // Three groups of up to three digits, blanks for the missing ones, and the host part the
    // search fills in.
    MaskEdit1->setInputMask(u"000.000.000.\\x\\x\\x; "_s);
    BitBtn10 = named(new QPushButton(u"+"_s, TabSheet1), "BitBtn10");
    SpeedButton5 = tool("SpeedButton5", u"CLR"_s, TabSheet1);
    SpeedButton6 = tool("SpeedButton6", u"X"_s, TabSheet1);
    auto* own = new QHBoxLayout;
    own->addWidget(Label5);
    own->addWidget(Label6);
    own->addWidget(Label7, 1);
    auto* entry = new QHBoxLayout;
    entry->addWidget(MaskEdit1, 1);
    entry->addWidget(BitBtn10);
    entry->addWidget(SpeedButton5);
    entry->addWidget(SpeedButton6);
    auto* page = new QVBoxLayout(TabSheet1);
    page->addLayout(who);
    page->addWidget(GroupBox3);
    page->addLayout(own);
    page->addWidget(AddressBox1 = new AddressChooser(TabSheet1));
    page->addWidget(Label4);
    page->addWidget(ListBox1, 1);
    page->addLayout(entry);
}

void TForm5::build_look_page() {
    TabSheet2 = named(new QWidget, "TabSheet2");
    PageControl1->addTab(TabSheet2, QString());
    Label18 = label("Label18", TabSheet2);
    ComboBox5 = named(new QComboBox(TabSheet2), "ComboBox5");
    Label1 = label("Label1", TabSheet2);
    Label2 = label("Label2", TabSheet2);
    BitBtn3 = named(new QPushButton(TabSheet2), "BitBtn3");
    BitBtn5 = named(new QPushButton(TabSheet2), "BitBtn5");
    BitBtn4 = named(new QPushButton(TabSheet2), "BitBtn4");
    BitBtn6 = named(new QPushButton(TabSheet2), "BitBtn6");
    Button1 = named(new QPushButton(TabSheet2), "Button1");
    Button2 = named(new QPushButton(TabSheet2), "Button2");
    Button3 = named(new QPushButton(TabSheet2), "Button3");
    Button5 = named(new QPushButton(TabSheet2), "Button5");
    Label9 = label("Label9", TabSheet2);
    ComboBox3 = named(new QComboBox(TabSheet2), "ComboBox3");
    for (int size : kMessageFontSizes)
        ComboBox3->addItem(QString::number(size));
    Label16 = label("Label16", TabSheet2);
    ComboBox4 = named(new QComboBox(TabSheet2), "ComboBox4");
    for (const FontCharset& c : font_charsets())
        ComboBox4->addItem(QString::fromLatin1(c.name));
    Label11 = label("Label11", TabSheet2);
    BitBtn9 = named(new QPushButton(TabSheet2), "BitBtn9");

    auto* grid = new QGridLayout;
    grid->addWidget(Label18, 0, 0);
    grid->addWidget(ComboBox5, 0, 1, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(BitBtn3, 1, 1);
    grid->addWidget(BitBtn5, 1, 2);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(BitBtn4, 2, 1);
    grid->addWidget(BitBtn6, 2, 2);
    auto* schemes = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3, Button5})
        schemes->addWidget(b);
    grid->addLayout(schemes, 3, 0, 1, 3);
    grid->addWidget(Label9, 4, 0);
    grid->addWidget(ComboBox3, 4, 1);
    grid->addWidget(Label16, 5, 0);
    grid->addWidget(ComboBox4, 5, 1, 1, 2);
    grid->addWidget(Label11, 6, 0, 1, 2);
    grid->addWidget(BitBtn9, 6, 2);
    auto* page = new QVBoxLayout(TabSheet2);
    page->addLayout(grid);
    page->addStretch(1);
}

void TForm5::build_sound_page() {
    TabSheet3 = named(new QWidget, "TabSheet3");
    PageControl1->addTab(TabSheet3, QString());
    CheckBox6 = named(new QCheckBox(TabSheet3), "CheckBox6");
    Label12 = label("Label12", TabSheet3);
    Edit24 = named(new QLineEdit(TabSheet3), "Edit24");
    SpeedButton2 = tool("SpeedButton2", u"..."_s, TabSheet3);
    SpeedButton3 = tool("SpeedButton3", u"▶"_s, TabSheet3);
    SpeedButton4 = tool("SpeedButton4", u"■"_s, TabSheet3);
    CheckBox7 = named(new QCheckBox(TabSheet3), "CheckBox7");
    Label8 = label("Label8", TabSheet3);
    ComboBox1 = named(new QComboBox(TabSheet3), "ComboBox1");
    for (int n = 10; n <= 100; n += 10)
        ComboBox1->addItem(QString::number(n));
    ComboBox1->setCurrentText(QString::number(kDefaultMaxMsg));
    BitBtn7 = named(new QPushButton(TabSheet3), "BitBtn7");
    SpeedButton1 = tool("SpeedButton1", QString(), TabSheet3);
    BitBtn8 = named(new QPushButton(TabSheet3), "BitBtn8");

    auto* wav = new QHBoxLayout;
    wav->addWidget(Edit24, 1);
    wav->addWidget(SpeedButton2);
    wav->addWidget(SpeedButton3);
    wav->addWidget(SpeedButton4);
    auto* max = new QHBoxLayout;
    max->addWidget(Label8);
    max->addWidget(ComboBox1);
    max->addStretch(1);
    auto* logs = new QHBoxLayout;
    logs->addWidget(BitBtn7);
    logs->addWidget(SpeedButton1);
    logs->addWidget(BitBtn8);
    auto* page = new QVBoxLayout(TabSheet3);
    page->addWidget(CheckBox6);
    page->addWidget(Label12);
    page->addLayout(wav);
    page->addWidget(CheckBox7);
    page->addLayout(max);
    page->addLayout(logs);
    page->addStretch(1);
}

void TForm5::build_password_page() {
    m_password = new SetupPasswordPage(m_dir);
    TabSheet4 = m_password;
    PageControl1->addTab(TabSheet4, QString());
}

void TForm5::build_startup_page() {
    TabSheet5 = named(new QWidget, "TabSheet5");
    PageControl1->addTab(TabSheet5, QString());
    RadioGroup1 = named(new QGroupBox(TabSheet5), "RadioGroup1");
    m_startup = new QButtonGroup(this);
    auto* radios = new QVBoxLayout(RadioGroup1);
    for (int i = 0; i < 3; ++i) {
        RadioItems[i] = new QRadioButton(RadioGroup1);
        RadioItems[i]->setObjectName(u"RadioGroup1_"_s + QString::number(i));
        m_startup->addButton(RadioItems[i], i);
        radios->addWidget(RadioItems[i]);
    }
    RadioItems[0]->setChecked(true);
    GroupBox1 = named(new QGroupBox(TabSheet5), "GroupBox1");
    CheckBox8 = named(new QCheckBox(GroupBox1), "CheckBox8");
    ComboBox2 = named(new QComboBox(GroupBox1), "ComboBox2");
    for (const char* k : kHotkeys)
        ComboBox2->addItem(QString::fromLatin1(k));
    auto* keys = new QHBoxLayout(GroupBox1);
    keys->addWidget(CheckBox8);
    keys->addWidget(ComboBox2);
    CheckBox9 = named(new QCheckBox(TabSheet5), "CheckBox9");
    Label10 = label("Label10", TabSheet5);
    CheckBox10 = named(new QCheckBox(TabSheet5), "CheckBox10");
    ArrivalLabel = label("ArrivalLabel", TabSheet5);
    ArrivalNoticeBox = named(new QComboBox(TabSheet5), "ArrivalNoticeBox");
    // In ArrivalNotice order.
    ArrivalNoticeBox->addItems(
        {own(Own::SetupArrivalBoth), own(Own::SetupArrivalPopup), own(Own::SetupArrivalDesktop)});
    AutoStartBox = named(new QCheckBox(TabSheet5), "AutoStartBox");
    auto* arrival = new QHBoxLayout;
    arrival->addWidget(ArrivalLabel);
    arrival->addWidget(ArrivalNoticeBox, 1);
    auto* page = new QVBoxLayout(TabSheet5);
    page->addWidget(RadioGroup1);
    page->addWidget(GroupBox1);
    page->addWidget(CheckBox9);
    page->addWidget(Label10);
    page->addWidget(CheckBox10);
    page->addLayout(arrival);
    page->addWidget(AutoStartBox);
    page->addStretch(1);
}

void TForm5::build_folder_page() {
    TabSheet6 = named(new QWidget, "TabSheet6");
    PageControl1->addTab(TabSheet6, QString());
    Label19 = label("Label19", TabSheet6);
    Edit1 = named(new QLineEdit(TabSheet6), "Edit1");
    BitBtn11 = named(new QPushButton(TabSheet6), "BitBtn11");
    auto* row = new QHBoxLayout;
    row->addWidget(Edit1, 1);
    row->addWidget(BitBtn11);
    auto* page = new QVBoxLayout(TabSheet6);
    page->addWidget(Label19);
    page->addLayout(row);
    page->addStretch(1);
}

void TForm5::dress() {
    setWindowTitle(L(5, 1));
    for (int i = 0; i < 5; ++i)
        PageControl1->setTabText(i, L(5, 2 + i));
    PageControl1->setTabText(5, L(5, 46));
    const struct {
        QLabel* l;
        int index;
    } labels[] = {{Label4, 7},   {Label5, 8},  {Label14, 9},  {Label3, 10},  {Label13, 11},
                  {Label1, 13},  {Label2, 14}, {Label9, 23},  {Label16, 24}, {Label11, 25},
                  {Label12, 29}, {Label8, 30}, {Label10, 43}, {Label18, 45}, {Label19, 48}};
    for (const auto& x : labels)
        x.l->setText(L(5, x.index));
    GroupBox3->setTitle(L(5, 12));
    const struct {
        QAbstractButton* b;
        int index;
    } buttons[] = {{BitBtn3, 15},    {BitBtn5, 16},  {BitBtn4, 17}, {BitBtn6, 18},     {Button1, 19},
                   {Button2, 20},    {Button3, 21},  {Button5, 22}, {BitBtn9, 26},     {CheckBox6, 27},
                   {CheckBox7, 28},  {BitBtn7, 31},  {BitBtn8, 33}, {CheckBox8, 41},   {CheckBox9, 42},
                   {CheckBox10, 44}, {BitBtn11, 47}, {BitBtn1, 49}, {SpeedButton1, 32}};
    for (const auto& x : buttons)
        x.b->setText(L(5, x.index));
    RadioGroup1->setTitle(L(5, 36));
    for (int i = 0; i < 3; ++i)
        RadioItems[i]->setText(L(5, 37 + i));
    GroupBox1->setTitle(L(5, 40));
    // Not in the language table: this system's own options.
    BitBtn2->setText(own(Own::SetupCancel));
    ArrivalLabel->setText(own(Own::SetupOnArrival));
    AutoStartBox->setText(own(Own::SetupAutostart));
    const Own arrival[] = {Own::SetupArrivalBoth, Own::SetupArrivalPopup, Own::SetupArrivalDesktop};
    for (int i = 0; i < ArrivalNoticeBox->count() && i < 3; ++i)
        ArrivalNoticeBox->setItemText(i, own(arrival[i]));
    m_password->dress();
}

// ---------------------------------------------------------------- creation

void TForm5::create() {
    ProgramState& s = m_form.state();
    Messenger* m = m_form.messenger();
    // 1. The message font size.
    if (m_form.font_index < 0 || m_form.font_index >= ComboBox3->count()) {
        ComboBox3->setCurrentIndex(1);
    } else {
        ComboBox3->setCurrentIndex(m_form.font_index);
        m_form.apply_message_font();
    }
    // 2. config.txt.
    const QString config_path = m_dir + u"config.txt"_s;
    AppConfig c;
    c.max_msg = s.Max_msg;
    c.startup = m_form.startup;
    c.no_wmtest = m_form.no_wmtest;
    c.hotkey = m_form.hotkey;
    c.on_noclr = m_form.on_noclr;
    c.enter_send = m_form.EnterSend1->isChecked() ? 1 : 0;
    c.lang_name = m_form.lang_name;
    if (QFileInfo::exists(config_path)) {
        c = read_config(config_path);
        s.Max_msg = c.max_msg;
        m_form.startup = c.startup;
        m_form.no_wmtest = c.no_wmtest;
        m_form.hotkey = c.hotkey;
        m_form.on_noclr = c.on_noclr;
        m_form.lang_name = c.lang_name;
        load_language(language(), m_form.lang_name, lang_dirs, system_language());
    }
    // 3. The font language.
    ComboBox4->setCurrentIndex(0);
    if (c.charset_index >= 0 && c.charset_index < ComboBox4->count())
        ComboBox4->setCurrentIndex(c.charset_index);
    m_form.mycharset = charset_code(ComboBox4->currentIndex());
    // 4., 5. Enter-and-send and the hot key switched off.
    if (c.enter_send == 1) {
        m_form.EnterSend1->setChecked(true);
        CheckBox10->setChecked(true);
    }
    if (m_form.no_wmtest == 1) {
        if (m_form.hotkeys())
            m_form.hotkeys()->unregister();
        CheckBox8->setChecked(true);
    }
    CheckBox9->setChecked(m_form.on_noclr == 1);
    // 6.
    ComboBox2->setCurrentIndex(qBound(0, m_form.hotkey, ComboBox2->count() - 1));
    RadioItems[qBound(0, m_form.startup, 2)]->setChecked(true);
    // 7. The maximum message count (config.txt keeps it within the list).
    ComboBox1->setCurrentText(QString::number(s.Max_msg));
    // 8. Sound and beep.
    if (s.WAV_FILE != u"0") {
        Edit24->setText(s.WAV_FILE);
        Edit24->setToolTip(s.WAV_FILE.toHtmlEscaped());
    } else {
        CheckBox6->setChecked(true);
        m_form.Image4->hide();
    }
    CheckBox7->setChecked(s.beep_disable);
    // 9., 10. networks.txt, or the questions when the main window's gave no name.
    if (QFileInfo::exists(m_dir + u"networks.txt"_s)) {
        read_networks_file(true);
    } else {
        const QString computer = m_form.identity();
        const QString name = Dialogs::input(this, L(0, 8), L(0, 9) + u" :   "_s, computer).value_or(computer);
        const QString group = Dialogs::input(this, L(0, 10), L(0, 11), QString()).value_or(QString());
        const QString identity = make_identity(group, name);
        // An empty name writes nothing, also with a group: "Sales:" would name nobody.
        if (!name.isEmpty()) {
            m_form.set_identity(identity);
            if (m)
                m->set_own_identity(identity);
            Edit22->setText(name);
            Edit25->setText(group);
            NetworkSettings n;
            n.identity = identity;
            n.group_letter = u"A"_s;
            for (int i = 0; i < ListBox1->count(); ++i)
                n.other_networks << ListBox1->item(i)->text();
            write_networks(m_dir + u"networks.txt"_s, n);
        } else {
            Edit22->setText(m_form.identity());
        }
        R[0]->setChecked(true);
        s.udp_port = kBaseUdpPort;
    }
    // 11. The languages offered.
    ComboBox5->clear();
    ComboBox5->addItems(language_list(lang_dirs));
    const int lang = ComboBox5->findText(m_form.lang_name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ComboBox5->setCurrentIndex(lang >= 0 ? lang : 0);
    // 12.
    m_form.apply_language();
    dress();
    if (dress_windows)
        dress_windows();
    // The own desktop options.
    const ArrivalNotice mode = read_arrival_notice(m_dir + u"desktop.txt"_s);
    ArrivalNoticeBox->setCurrentIndex(int(mode));
}

void TForm5::show_identity(const QString& identity) {
    QString group, name;
    split_identity(identity, &group, &name);
    Edit25->setText(group);
    Edit22->setText(name);
}

void TForm5::read_networks_file(bool first_creation) {
    const auto n = read_networks(m_dir + u"networks.txt"_s);
    if (!n)
        return;
    Messenger* m = m_form.messenger();
    ListBox1->clear();
    if (!n->identity.isEmpty()) {
        m_form.set_identity(n->identity);
        if (m)
            m->set_own_identity(n->identity);
        show_identity(n->identity);
    }
    if (first_creation && Edit22->text().isEmpty())
        Edit22->setText(m_form.identity());
    select_group(n->udp_port);
    m_form.state().udp_port = n->udp_port;
    ListBox1->addItems(n->other_networks);
    // Each reading replaces the list, so no network is searched twice.
    if (m)
        m->set_other_networks(n->other_networks);
}

int TForm5::group_index() const {
    return qMax(0, m_groups->checkedId());
}

void TForm5::select_group(int port) {
    const int i = port - kBaseUdpPort;
    R[i >= 0 && i < 6 ? i : 0]->setChecked(true);
}

// ---------------------------------------------------------------- showing

void TForm5::showEvent(QShowEvent* e) {
    if (!e->spontaneous())
        refresh_on_show();
    QDialog::showEvent(e);
}

void TForm5::refresh_on_show() {
    const QString address = m_form.messenger() ? m_form.messenger()->own_address() : m_form.local_address;
    const QString prefix = address.left(address.lastIndexOf(u'.') + 1);
    Label6->setText(prefix + u"255"_s);
    Label7->setText(u"("_s + address + u")"_s);
    name_changed = false;
    udp_port_changed = address_changed = false;
    list_size_changed = false;
    show_identity(m_form.identity());
    m_password->refresh();
    read_networks_file(false);
    m_old_port = m_form.state().udp_port;
    Edit1->setText(m_form.state().down_dir);
    Edit1->setToolTip(m_form.state().down_dir.toHtmlEscaped());
    AutoStartBox->setChecked(autostart_enabled());
    AddressBox1->load(m_dir, m_form.messenger() ? m_form.messenger()->bind_address().toString() : QString());
}

// ---------------------------------------------------------------- network page

void TForm5::connect_network_page() {
    connect(BitBtn10, &QPushButton::clicked, this, &TForm5::add_network);
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item && item->isSelected())
            MaskEdit1->setText(item->text());
    });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] {
        MaskEdit1->clear();
        MaskEdit1->setFocus();
    });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] {
        for (int i = ListBox1->count() - 1; i >= 0; --i)
            if (ListBox1->item(i)->isSelected())
                delete ListBox1->takeItem(i);
    });
    connect(Edit22, &QLineEdit::editingFinished, this, [this] { check_identity(Edit22); });
    connect(Edit25, &QLineEdit::editingFinished, this, [this] { check_identity(Edit25); });
}

void TForm5::add_network() {
    const auto prefix = network_entry_prefix(MaskEdit1->text());
    if (!prefix) {
        Dialogs::inform(this, u"invalid IP"_s);
        return;
    }
    if (!ListBox1->findItems(*prefix, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        Dialogs::inform(this, L(0, 68));
        return;
    }
    ListBox1->addItem(*prefix);
}

void TForm5::check_identity(QLineEdit* left) {
    const QString identity = make_identity(Edit25->text(), Edit22->text());
    if (Edit22->text().isEmpty() || identity == m_form.identity())
        return;
    const Messenger* m = m_form.messenger();
    if (m ? m->directory().find_identity(identity) < 0
          : m_form.ListBox3->findItems(identity, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        return;
    Dialogs::inform(this, L(0, 29));
    left->clear();
}

// ---------------------------------------------------------------- language, colour, font page

void TForm5::connect_look_page() {
    connect(BitBtn3, &QPushButton::clicked, this, [this] { choose_colour(3); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { choose_colour(4); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { choose_colour(5); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { choose_colour(6); });
    connect(Button1, &QPushButton::clicked, this, [this] { apply_scheme(0); });
    connect(Button2, &QPushButton::clicked, this, [this] { apply_scheme(1); });
    connect(Button3, &QPushButton::clicked, this, [this] { apply_scheme(2); });
    connect(Button5, &QPushButton::clicked, this, [this] { apply_scheme(3); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { list_size_changed = true; });
}

void TForm5::choose_colour(int which) {
    TForm1& f = m_form;
    const QList<QWidget*> user_side{f.ListBox2, f.ListBox9, f.ComboBox1, f.Edit3};
    const QList<QWidget*> messages{f.Memo1, f.Memo2};
    QColor initial;
    switch (which) {
    case 3:
        initial = f.ListBox2->palette().color(QPalette::Base);
        break;
    case 4:
        initial = f.Memo1->palette().color(QPalette::Base);
        break;
    case 5:
        initial = f.ListBox2->palette().color(QPalette::Text);
        break;
    default:
        initial = f.Memo1->palette().color(QPalette::Text);
        break;
    }
    const auto chosen = Dialogs::choose_color(this, initial);
    if (!chosen)
        return;
    switch (which) {
    case 3:
        for (QWidget* w : user_side)
            set_background(w, *chosen);
        break;
    case 4:
        for (QWidget* w : messages + QList<QWidget*>{f.Panel12, f.Panel14})
            set_background(w, *chosen);
        break;
    case 5:
        for (QWidget* w : user_side)
            set_foreground(w, *chosen);
        break;
    default:
        for (QWidget* w : messages)
            set_foreground(w, *chosen);
        break;
    }
}

void TForm5::apply_scheme(int scheme) {
    TForm1& f = m_form;
    const Scheme& s = kSchemes[scheme];
    for (QWidget* w : {static_cast<QWidget*>(f.ListBox2), static_cast<QWidget*>(f.ListBox9),
                       static_cast<QWidget*>(f.ComboBox1), static_cast<QWidget*>(f.Edit3)})
        set_background(w, from_tcolor(s.user_bg));
    for (QWidget* w : {static_cast<QWidget*>(f.Memo1), static_cast<QWidget*>(f.Memo2), static_cast<QWidget*>(f.Panel12),
                       static_cast<QWidget*>(f.Panel14)})
        set_background(w, from_tcolor(s.msg_bg));
    set_foreground(f.ListBox2, from_tcolor(s.list_fg));
    set_foreground(f.ListBox9, from_tcolor(s.list_fg));
    set_foreground(f.ComboBox1, from_tcolor(s.combo_fg));
    set_foreground(f.Edit3, from_tcolor(s.edit_fg));
    set_foreground(f.Memo1, from_tcolor(s.memo_fg));
    set_foreground(f.Memo2, from_tcolor(s.memo_fg));
}

// ---------------------------------------------------------------- sound and log page

void TForm5::connect_sound_page() {
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        const QString path = Dialogs::choose_open_file(this, u"Wav 파일선택창"_s, m_dir + u"sound"_s, u"wav (*.wav)"_s);
        if (path.isEmpty())
            return;
        Edit24->setText(path);
        Edit24->setToolTip(path.toHtmlEscaped());
    });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] {
        QString path = Edit24->text();
        if (QFileInfo(path).isRelative()) {
            const QString shipped = shipped_file(path);
            path = shipped.isEmpty() ? m_dir + path : shipped;
        }
        Sound::play(path);
    });
    connect(SpeedButton4, &QToolButton::clicked, this, [] { Sound::stop(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] {
        QDir(m_dir).mkpath(u"log"_s);
        Desktop::open_path(m_dir + u"log"_s);
        reject();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm5::clear_logs);
    // The desktop has no common file search to hand a folder to: the folder opens instead.
    connect(BitBtn8, &QPushButton::clicked, this, [this] {
        if (QFileInfo(m_dir + u"log"_s).isDir())
            Desktop::open_path(m_dir + u"log"_s);
        reject();
    });
}

void TForm5::clear_logs() {
    const QDir log(m_dir + u"log"_s);
    if (!log.exists())
        return;
    // Files only: folders below and what is in them stay.
    for (const QFileInfo& f : log.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QFile::remove(f.absoluteFilePath());
}

void TForm5::done(int result) {
    m_password->forget_typed(); // the typed password goes with the window
    QDialog::done(result);
}

// ---------------------------------------------------------------- the other pages

void TForm5::connect_other_pages() {
    connect(BitBtn11, &QPushButton::clicked, this, [this] {
        m_form.ensure_compose_windows();
        QString folder;
        {
            DialogScope scope;
            folder = m_form.Form10->choose_folder();
        }
        if (folder.isEmpty())
            return;
        if (!folder.endsWith(u'/'))
            folder += u'/';
        Edit1->setText(folder);
        Edit1->setToolTip(folder.toHtmlEscaped());
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// ---------------------------------------------------------------- save

void TForm5::save() {
    ProgramState& s = m_form.state();
    // 1.
    s.Max_msg = ComboBox1->currentText().toInt();
    m_form.hotkey = ComboBox2->currentIndex();
    // 2. to 4.
    save_config();
    load_language(language(), m_form.lang_name, lang_dirs, system_language());
    m_form.apply_language();
    dress();
    if (dress_windows)
        dress_windows();
    if (Initbutton)
        Initbutton();
    m_form.font_index = ComboBox3->currentIndex();
    m_form.apply_message_font();
    // 5. to 8.
    save_colors();
    save_networks();
    const DownDirChoice down = write_down_dir(m_dir, Edit1->text());
    if (down.typed_missing)
        Dialogs::inform(this, Edit1->text() + u' ' + L(0, 70));
    s.down_dir = down.down_dir;
    if (m_form.Form10)
        m_form.Form10->down_dir = down.down_dir;
    save_desktop_options();
    address_changed = AddressBox1->save();
}

void TForm5::save_config() {
    TForm1& f = m_form;
    AppConfig c;
    c.max_msg = f.state().Max_msg;
    c.startup = qMax(0, m_startup->checkedId());
    f.startup = c.startup;
    c.no_wmtest = CheckBox8->isChecked() ? 1 : 0;
    f.no_wmtest = c.no_wmtest;
    if (f.hotkeys())
        f.hotkeys()->unregister();
    if (f.hotkeys() && c.no_wmtest == 0)
        f.register_hotkey(); // tells the user when the key is taken; the save goes on
    c.hotkey = f.hotkey;
    c.on_noclr = CheckBox9->isChecked() ? 1 : 0;
    f.on_noclr = c.on_noclr;
    f.state().no_clear_on = c.on_noclr == 1;
    f.BitBtn43->setChecked(c.on_noclr == 1);
    c.enter_send = CheckBox10->isChecked() ? 1 : 0;
    f.EnterSend1->setChecked(c.enter_send == 1);
    c.charset_index = ComboBox4->currentIndex();
    f.mycharset = charset_code(c.charset_index);
    f.set_font_charset();
    c.lang_name = ComboBox5->currentText();
    f.lang_name = c.lang_name;
    write_config(m_dir + u"config.txt"_s, c);
}

void TForm5::save_colors() {
    TForm1& f = m_form;
    ProgramState& s = f.state();
    ColorSettings c;
    c.user_bg = tcolor(f.ListBox2->palette().color(QPalette::Base));
    c.msg_bg = tcolor(f.Memo1->palette().color(QPalette::Base));
    c.user_fg = tcolor(f.ListBox2->palette().color(QPalette::Text));
    c.msg_fg = tcolor(f.Memo1->palette().color(QPalette::Text));
    if (Edit24->text().isEmpty())
        Edit24->setText(u"ring.wav"_s);
    c.wav_file = CheckBox6->isChecked() ? u"0"_s : Edit24->text();
    s.WAV_FILE = c.wav_file;
    f.Image4->setVisible(c.wav_file != u"0");
    c.beep_disable = CheckBox7->isChecked();
    s.beep_disable = c.beep_disable;
    c.font_index = f.font_index;
    if (list_size_changed) {
        f.panel2_Width = f.UpperSplit->sizes().value(0, f.panel2_Width);
        f.panel4_Width = f.LowerSplit->sizes().value(0, f.panel4_Width);
        f.form1_Width = f.width();
        f.form1_Height = f.height();
        list_size_changed = false;
    }
    c.panel2_width = f.panel2_Width;
    c.panel4_width = f.panel4_Width;
    c.form_width = f.form1_Width;
    c.form_height = f.form1_Height;
    c.lang_name = ComboBox5->currentText();
    write_color(m_dir + u"color.txt"_s, c);
}

void TForm5::save_networks() {
    TForm1& f = m_form;
    Messenger* m = f.messenger();
    NetworkSettings n;
    for (int i = 0; i < ListBox1->count(); ++i)
        n.other_networks << ListBox1->item(i)->text();
    if (m)
        m->set_other_networks(n.other_networks);
    const QString identity = make_identity(Edit25->text(), Edit22->text());
    // With the name box empty the identity stays what it was: "Sales:" would name nobody.
    n.identity = Edit22->text().isEmpty() ? f.identity() : identity;
    n.group_letter = QString(QChar(u'A' + group_index()));
    n.udp_port = udp_port_for_letter(n.group_letter);
    write_networks(m_dir + u"networks.txt"_s, n);
    // The messenger keeps the old port until the leave datagram has gone (see open()).
    udp_port_changed = n.udp_port != m_old_port;
    f.state().udp_port = n.udp_port;
    if (!Edit22->text().isEmpty() && identity != f.identity()) {
        name_changed = true;
        f.set_identity(identity);
        if (m)
            m->set_own_identity(identity);
    }
}

void TForm5::save_desktop_options() {
    const auto mode = ArrivalNotice(qBound(0, ArrivalNoticeBox->currentIndex(), 2));
    write_arrival_notice(m_dir + u"desktop.txt"_s, mode);
    if (arrival_notice_changed)
        arrival_notice_changed(mode);
    if (AutoStartBox->isChecked() != autostart_enabled()) {
        QString error;
        const bool ok = AutoStartBox->isChecked()
                            ? write_autostart(autostart_command(program_path, QDir(m_dir).absolutePath()), &error)
                            : remove_autostart(&error);
        if (!ok)
            Dialogs::inform(this, error);
    }
}

// ---------------------------------------------------------------- opening

void TForm5::open() {
    {
        DialogScope scope;
        exec();
    }
    if (!name_changed && !udp_port_changed && !address_changed)
        return;
    Messenger* m = m_form.messenger();
    if (!m)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (udp_port_changed) {
        // The leave goes to the old group's port: the new one is switched only afterwards.
        const int new_port = m->udp_port();
        m->set_udp_port(m_old_port);
        m->broadcast_leave();
        m->set_udp_port(new_port);
    }
    m->search_network();
    QApplication::restoreOverrideCursor();
}

} // namespace cw
