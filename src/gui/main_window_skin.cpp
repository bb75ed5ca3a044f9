// The main window wears the button skin: the picture engine reads the window's states, and the
// state pictures follow every change of a mode.
#include "gui/attach_window.h"
#include "gui/button_images.h"
#include "gui/main_window.h"
#include "settings/paths.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace cw {

void TForm1::wear_skin() {
    Skin = new ButtonImages(this, shipped_bases(), this);
    ButtonImages::States states;
    states.attached = [this] { return Form10 && !Form10->attach_name().isEmpty(); };
    // The toggle buttons' checked state follows their modes, whoever switches them.
    states.absent = [this] { return BitBtn36->isChecked(); };
    states.autoforward = [this] { return BitBtn37->isChecked(); };
    states.pinned = [this] { return BitBtn7->isChecked(); };
    states.no_clear = [this] { return BitBtn43->isChecked(); };
    Skin->set_states(states);
    Skin->watch_hover();
    connect(BitBtn36, &QToolButton::toggled, this, [this](bool on) { Skin->btnImage(BitBtn36, on ? 3 : 2); });
    connect(BitBtn37, &QToolButton::toggled, this, [this](bool on) { Skin->btnImage(BitBtn37, on ? 5 : 4); });
    connect(BitBtn43, &QToolButton::toggled, this, [this](bool on) { Skin->btnImage(BitBtn43, on ? 9 : 8); });
    connect(BitBtn7, &QToolButton::toggled, this, &TForm1::show_pin_pictures);
}

void TForm1::show_pin_pictures(bool pinned) {
    Skin->btnImage(BitBtn7, pinned ? 7 : 6);
    // While a message is pinned the received side's navigation shows its two-cell pictures.
    const struct {
        QToolButton* b;
        int n;
    } navigation[] = {{BitBtn3, 23}, {BitBtn4, 25}, {BitBtn5, 27}, {BitBtn38, 29}, {BitBtn39, 84}, {BitBtn40, 86}};
    for (const auto& [b, n] : navigation)
        Skin->MakeImageDouble(b, u"img"_s + QString::number(n) + (pinned ? u"d"_s : QString()), pinned ? 1 : 0);
}

void TForm1::skin_buttons() {
    Skin->set_language(lang_name);
    Skin->Initbutton();
    // The initial pictures are the "off" ones; a mode already on keeps showing so.
    if (BitBtn36->isChecked())
        Skin->btnImage(BitBtn36, 3);
    if (BitBtn37->isChecked())
        Skin->btnImage(BitBtn37, 5);
    if (BitBtn43->isChecked())
        Skin->btnImage(BitBtn43, 9);
    if (Form10 && !Form10->attach_name().isEmpty())
        Skin->btnImage(BitBtn23, 1);
    if (BitBtn7->isChecked())
        show_pin_pictures(true);
    if (!BitBtn8->isEnabled())
        Skin->MakeImageDouble(BitBtn8, u"img37"_s, 1);
}

} // namespace cw
