/*
 * Builds the start-up page: the start mode radios, a hotkey with a disable box, the no-clear and
 * Enter-sends boxes, the arrival notice choice and the autostart box. fill() clamps stored values
 * into each control's range, and take() writes them back as integer flags and indices. Autostart
 * is not part of Settings: fill() receives it as a separate argument, and the owner reads it back
 * through autostart().
 */
#include "gui/setup_startup_page.h"

#include "gui/setup_controls.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// The saved hotkey is an index into this list, so its order is part of the stored format.
const char* const kHotkeys[] = {"CTL+Shift", "ESC", "F9", "F10", "F11"};
// In ArrivalNotice order.
const Text kArrival[] = {Text::SetupArrivalBoth, Text::SetupArrivalPopup, Text::SetupArrivalDesktop};

} // namespace

SetupStartupPage::SetupStartupPage(QWidget* parent) : QWidget(parent) {
    setObjectName(u"TabSheet5"_s);
    build();
}

void SetupStartupPage::build() {
    using setup::label;
    using setup::named;
    RadioGroup1 = named(new QGroupBox(this), "RadioGroup1");
    m_startup = new QButtonGroup(this);
    auto* radios = new QVBoxLayout(RadioGroup1);
    // Button ids 0 to 2 are the config.startup values.
    for (int i = 0; i < 3; ++i) {
        RadioItems[i] = new QRadioButton(RadioGroup1);
        RadioItems[i]->setObjectName(u"RadioGroup1_"_s + QString::number(i));
        m_startup->addButton(RadioItems[i], i);
        radios->addWidget(RadioItems[i]);
    }
    RadioItems[0]->setChecked(true);
    GroupBox1 = named(new QGroupBox(this), "GroupBox1");
    CheckBox8 = named(new QCheckBox(GroupBox1), "CheckBox8");
    ComboBox2 = named(new QComboBox(GroupBox1), "ComboBox2");
    for (const char* k : kHotkeys)
        ComboBox2->addItem(QString::fromLatin1(k));
    auto* keys = new QHBoxLayout(GroupBox1);
    keys->addWidget(CheckBox8);
    keys->addWidget(ComboBox2);
    CheckBox9 = named(new QCheckBox(this), "CheckBox9");
    Label10 = label("Label10", this);
    CheckBox10 = named(new QCheckBox(this), "CheckBox10");
    ArrivalLabel = label("ArrivalLabel", this);
    ArrivalNoticeBox = named(new QComboBox(this), "ArrivalNoticeBox");
    // Texts are set once here so the box has items before dress(), which later rewrites them.
    for (Text text : kArrival)
        ArrivalNoticeBox->addItem(L(text));
    AutoStartBox = named(new QCheckBox(this), "AutoStartBox");
    auto* arrival = new QHBoxLayout;
    arrival->addWidget(ArrivalLabel);
    arrival->addWidget(ArrivalNoticeBox, 1);
    auto* page = new QVBoxLayout(this);
    page->addWidget(RadioGroup1);
    page->addWidget(GroupBox1);
    page->addWidget(CheckBox9);
    page->addWidget(Label10);
    page->addWidget(CheckBox10);
    page->addLayout(arrival);
    page->addWidget(AutoStartBox);
    page->addStretch(1);
}

void SetupStartupPage::dress() {
    RadioGroup1->setTitle(L(Text::SetupStartupOption));
    const Text texts[] = {Text::SetupMinimizedOnStarting, Text::SetupEnableNopopupOnStarting,
                          Text::SetupIconWindowOnStarting};
    for (int i = 0; i < 3; ++i)
        RadioItems[i]->setText(L(texts[i]));
    GroupBox1->setTitle(L(Text::SetupHotKey));
    CheckBox8->setText(L(Text::SetupDisablePopUpDownKey));
    CheckBox9->setText(L(Text::SetupNoClrEnableOnStarting));
    Label10->setText(L(Text::SetupAfterSendingItWillNot));
    CheckBox10->setText(L(Text::SetupEnableEnterSendOnStarting));
    // Not in the language table: this system's own options.
    ArrivalLabel->setText(L(Text::SetupOnArrival));
    AutoStartBox->setText(L(Text::SetupAutostart));
    // The bound of 3 matches the size of kArrival and stops the indexing from going past it.
    for (int i = 0; i < ArrivalNoticeBox->count() && i < 3; ++i)
        ArrivalNoticeBox->setItemText(i, L(kArrival[i]));
}

void SetupStartupPage::fill(const Settings& s, bool autostart) {
    const AppConfig& c = s.config;
    // Out-of-range values are clamped; for example, 5 selects the last option and -1 the first.
    RadioItems[qBound(0, c.startup, 2)]->setChecked(true);
    // Only a stored 1 checks the box; 2 or any other value leaves it unchecked.
    CheckBox8->setChecked(c.no_wmtest == 1);
    // Clamped to the list's range, so a stored 7 selects "F11".
    ComboBox2->setCurrentIndex(qBound(0, c.hotkey, ComboBox2->count() - 1));
    CheckBox9->setChecked(c.on_noclr == 1);
    CheckBox10->setChecked(c.enter_send == 1);
    // The stored value is not clamped here; take() clamps whatever the box reports.
    ArrivalNoticeBox->setCurrentIndex(int(s.arrival));
    AutoStartBox->setChecked(autostart);
}

void SetupStartupPage::take(Settings& s) const {
    AppConfig& c = s.config;
    // qMax turns -1, which means no radio is checked, into 0.
    c.startup = qMax(0, m_startup->checkedId());
    c.no_wmtest = CheckBox8->isChecked() ? 1 : 0;
    c.hotkey = ComboBox2->currentIndex();
    c.on_noclr = CheckBox9->isChecked() ? 1 : 0;
    c.enter_send = CheckBox10->isChecked() ? 1 : 0;
    // Clamping maps an empty box's -1 to the first notice option.
    s.arrival = ArrivalNotice(qBound(0, ArrivalNoticeBox->currentIndex(), 2));
}

// take() never writes this; the owner applies it separately.
bool SetupStartupPage::autostart() const {
    return AutoStartBox->isChecked();
}

} // namespace cw
