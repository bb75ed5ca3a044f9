/*
 * Builds the page for the popup sound, the bell and beep switches, the stored message count and
 * the log folder. fill() and take() map these to Settings; a wav_file of "0" means the bell is
 * off. The log buttons work on the data folder's "log" subfolder directly and emit close_wanted,
 * which leaves the settings untouched. Play and stop go straight to Sound, so a preview needs no
 * save.
 */
#include "gui/setup_sound_page.h"

#include "gui/setup_controls.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/sound.h"
#include "settings/language_table.h"
#include "settings/paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

SetupSoundPage::SetupSoundPage(const QString& data_dir, QWidget* parent) : QWidget(parent), m_dir(data_dir) {
    setObjectName(u"TabSheet3"_s);
    build();
    connect_buttons();
}

void SetupSoundPage::build() {
    using setup::label;
    using setup::named;
    using setup::tool;
    CheckBox6 = named(new QCheckBox(this), "CheckBox6");
    Label12 = label("Label12", this);
    Edit24 = named(new QLineEdit(this), "Edit24");
    SpeedButton2 = tool("SpeedButton2", u"..."_s, this);
    SpeedButton3 = tool("SpeedButton3", u"▶"_s, this);
    SpeedButton4 = tool("SpeedButton4", u"■"_s, this);
    CheckBox7 = named(new QCheckBox(this), "CheckBox7");
    Label8 = label("Label8", this);
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    // This offers ten choices, from 10 to 100 in steps of 10; kDefaultMaxMsg is preselected only
    // if it is one of them.
    for (int n = 10; n <= 100; n += 10)
        ComboBox1->addItem(QString::number(n));
    ComboBox1->setCurrentText(QString::number(kDefaultMaxMsg));
    BitBtn7 = named(new QPushButton(this), "BitBtn7");
    // Starts with no text; dress() supplies it.
    SpeedButton1 = tool("SpeedButton1", QString(), this);
    BitBtn8 = named(new QPushButton(this), "BitBtn8");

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
    auto* page = new QVBoxLayout(this);
    page->addWidget(CheckBox6);
    page->addWidget(Label12);
    page->addLayout(wav);
    page->addWidget(CheckBox7);
    page->addLayout(max);
    page->addLayout(logs);
    page->addStretch(1);
}

void SetupSoundPage::connect_buttons() {
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        const QString path = Dialogs::choose_open_file(this, u"Wav 파일선택창"_s, m_dir + u"sound"_s, u"wav (*.wav)"_s);
        // Cancelling returns an empty path, and the box keeps its previous text.
        if (path.isEmpty())
            return;
        Edit24->setText(path);
        // The tooltip is HTML-escaped so a path containing '<' or '&' shows literally.
        Edit24->setToolTip(path.toHtmlEscaped());
    });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] {
        QString path = Edit24->text();
        // A relative name first tries shipped_file and otherwise resolves under the data folder;
        // an absolute path plays as typed. For example, "ring.wav" plays the shipped copy if one
        // is found, otherwise the data folder's "ring.wav".
        if (QFileInfo(path).isRelative()) {
            const QString shipped = shipped_file(path);
            path = shipped.isEmpty() ? m_dir + path : shipped;
        }
        Sound::play(path);
    });
    connect(SpeedButton4, &QToolButton::clicked, this, [] { Sound::stop(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] {
        // Creating the folder first means opening it works on first use.
        QDir(m_dir).mkpath(u"log"_s);
        Desktop::open_path(m_dir + u"log"_s);
        Q_EMIT close_wanted();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &SetupSoundPage::clear_logs);
    // The desktop has no common file search to hand a folder to: the folder opens instead.
    connect(BitBtn8, &QPushButton::clicked, this, [this] {
        // The folder opens only if it exists, but the window is asked to close either way.
        if (QFileInfo(m_dir + u"log"_s).isDir())
            Desktop::open_path(m_dir + u"log"_s);
        Q_EMIT close_wanted();
    });
}

void SetupSoundPage::dress() {
    Label12->setText(L(Text::SetupMessageComingPopupWavFile));
    Label8->setText(L(Text::SetupMaxMessageSaving));
    const struct {
        QAbstractButton* b;
        Text text;
    } buttons[] = {{CheckBox6, Text::SetupDisableBellSound},
                   {CheckBox7, Text::SetupDisableBeepSound},
                   {BitBtn7, Text::SetupOpenLogFolder},
                   {SpeedButton1, Text::SetupClearAllLogs},
                   {BitBtn8, Text::SetupFindInLogFolder}};
    for (const auto& x : buttons)
        x.b->setText(L(x.text));
}

void SetupSoundPage::fill(const Settings& s) {
    const QString& wav = s.colors.wav_file;
    CheckBox6->setChecked(wav == u"0");
    // "0" keeps the last sound in the box for when the check box is cleared again.
    if (wav != u"0") {
        Edit24->setText(wav);
        Edit24->setToolTip(wav.toHtmlEscaped());
    }
    CheckBox7->setChecked(s.colors.beep_disable);
    // A count that is not one of the listed multiples of ten matches no item, so the selection
    // stays where it was.
    ComboBox1->setCurrentText(QString::number(s.config.max_msg));
}

void SetupSoundPage::take(Settings& s) const {
    // An empty box is saved as "ring.wav". A checked bell box saves "0" instead, and the box's
    // text then survives only in the widget.
    const QString wav = Edit24->text().isEmpty() ? u"ring.wav"_s : Edit24->text();
    s.colors.wav_file = CheckBox6->isChecked() ? u"0"_s : wav;
    s.colors.beep_disable = CheckBox7->isChecked();
    // The listed items are all numbers, so toInt gives 10 to 100.
    s.config.max_msg = ComboBox1->currentText().toInt();
}

// Deletes with no confirmation and ignores failed removals. A missing log folder means there is
// nothing to do.
void SetupSoundPage::clear_logs() {
    const QDir log(m_dir + u"log"_s);
    if (!log.exists())
        return;
    // Files only: folders below and what is in them stay.
    for (const QFileInfo& f : log.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QFile::remove(f.absoluteFilePath());
}

} // namespace cw
