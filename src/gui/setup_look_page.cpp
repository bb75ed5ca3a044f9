/*
 * Builds the set-up window's page for language, colours, message font size and character set, and
 * moves those values between its widgets and a Settings object. fill() copies the settings'
 * colours into m_colors and selects the stored language, size and charset. The four colour buttons
 * and the four scheme buttons change only m_colors and emit colors_chosen for a preview; nothing
 * reaches the settings until take(). take() reads the combo boxes and m_colors back, turning any
 * colour still left to the theme into the palette's current colour, so the saved values are always
 * numbers.
 */
#include "gui/setup_look_page.h"

#include "gui/setup_controls.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Platform colour numbers are 0x00BBGGRR.
qint64 tcolor(const QColor& c) {
    // Red goes in the low byte, green in the next and blue in the third, and alpha is dropped. For
    // example, QColor(0x12, 0x34, 0x56) gives 0x563412.
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

QColor from_tcolor(qint64 c) {
    // The inverse of tcolor: each byte is masked back out and anything above the third byte is
    // ignored. So 0x563412 gives red 0x12, green 0x34 and blue 0x56.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A colour the settings leave to the theme is the theme's.
qint64 or_theme(const std::optional<qint64>& c, QPalette::ColorRole role) {
    // An unset colour takes the application palette's colour for the role at the moment of the
    // call, so it follows whatever theme is in force when take() or the chooser runs.
    return c ? *c : tcolor(QApplication::palette().color(role));
}

// One preset in platform colour numbers. Field order matters because kSchemes fills it by
// position.
struct Scheme {
    qint64 user_bg, msg_bg, user_fg, msg_fg;
};
// Backgrounds and fonts of the user side and of the message boxes. color.txt keeps one font colour
// per side, so the schemes' own colours for the group chooser's and the typed-recipient box's
// fonts would not outlive the run: the main window shows what the next start shows.
constexpr std::array<Scheme, 4> kSchemes{{
    {16777215, 16775148, 16711680, 0},
    {15596031, 14803425, 16711680, 0},
    {16777215, 0, 16711680, 16777215},
    {16777215, 16777215, 16711680, 0},
}};

} // namespace

// Each colour button passes the number that choose_colour maps to a field: 3 is the user
// background, 4 the message background, 5 the user font and 6 the message font. Each scheme button
// passes an index into kSchemes, which must stay below its four entries.
SetupLookPage::SetupLookPage(QWidget* parent) : QWidget(parent) {
    setObjectName(u"TabSheet2"_s);
    build();
    connect(BitBtn3, &QPushButton::clicked, this, [this] { choose_colour(3); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { choose_colour(4); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { choose_colour(5); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { choose_colour(6); });
    connect(Button1, &QPushButton::clicked, this, [this] { apply_scheme(0); });
    connect(Button2, &QPushButton::clicked, this, [this] { apply_scheme(1); });
    connect(Button3, &QPushButton::clicked, this, [this] { apply_scheme(2); });
    connect(Button5, &QPushButton::clicked, this, [this] { apply_scheme(3); });
    connect(BitBtn9, &QPushButton::clicked, this, &SetupLookPage::sizes_wanted);
}

// Creates every child before the constructor connects them, so the member pointers are set by the
// time any signal can fire.
void SetupLookPage::build() {
    using setup::label;
    using setup::named;
    Label18 = label("Label18", this);
    ComboBox5 = named(new QComboBox(this), "ComboBox5");
    Label1 = label("Label1", this);
    Label2 = label("Label2", this);
    BitBtn3 = named(new QPushButton(this), "BitBtn3");
    BitBtn5 = named(new QPushButton(this), "BitBtn5");
    BitBtn4 = named(new QPushButton(this), "BitBtn4");
    BitBtn6 = named(new QPushButton(this), "BitBtn6");
    Button1 = named(new QPushButton(this), "Button1");
    Button2 = named(new QPushButton(this), "Button2");
    Button3 = named(new QPushButton(this), "Button3");
    Button5 = named(new QPushButton(this), "Button5");
    Label9 = label("Label9", this);
    ComboBox3 = named(new QComboBox(this), "ComboBox3");
    // The position in this list is what take() stores as font_index, so the list's order is part
    // of the saved format.
    for (int size : kMessageFontSizes)
        ComboBox3->addItem(QString::number(size));
    Label16 = label("Label16", this);
    ComboBox4 = named(new QComboBox(this), "ComboBox4");
    // The same holds here: the position in font_charsets() order is the saved charset_index.
    for (const FontCharset& c : font_charsets())
        ComboBox4->addItem(QString::fromLatin1(c.name));
    Label11 = label("Label11", this);
    BitBtn9 = named(new QPushButton(this), "BitBtn9");

    // Three columns: a label, then the window (background) button and the font button on each
    // colour row.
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
    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addStretch(1);
}

// Labels and buttons are paired with their language-table keys in arrays, so adding a control
// needs one entry and no new code.
void SetupLookPage::dress() {
    const struct {
        QLabel* l;
        Text text;
    } labels[] = {{Label1, Text::SetupUsersListbox},
                  {Label2, Text::SetupMessageBox},
                  {Label9, Text::SetupMessageBoxFontSize},
                  {Label16, Text::SetupFontLanguage},
                  {Label11, Text::SetupSaveSizeOfUserlistboxMain},
                  {Label18, Text::SetupLanguage}};
    for (const auto& x : labels)
        x.l->setText(L(x.text));
    const struct {
        QPushButton* b;
        Text text;
    } buttons[] = {{BitBtn3, Text::SetupWindow},    {BitBtn5, Text::SetupFont},     {BitBtn4, Text::SetupWindow_5_17},
                   {BitBtn6, Text::SetupFont_5_18}, {Button1, Text::SetupDefault1}, {Button2, Text::SetupDefault2},
                   {Button3, Text::SetupDefault3},  {Button5, Text::SetupDefault4}, {BitBtn9, Text::SetupSaveSize}};
    for (const auto& x : buttons)
        x.b->setText(L(x.text));
}

void SetupLookPage::fill(const Settings& s, const QStringList& languages) {
    // Copying keeps colours the settings leave unset as unset, so the chooser and take() still
    // resolve them from the theme.
    m_colors = s.colors;
    ComboBox5->clear();
    ComboBox5->addItems(languages);
    // An exact, case-sensitive match. An unknown or empty name falls back to index 0, the first
    // entry the caller supplies.
    const int lang = ComboBox5->findText(s.lang_name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ComboBox5->setCurrentIndex(lang >= 0 ? lang : 0);
    // Without a size of its own the list shows "9" and the fonts keep the design size.
    const int font = s.colors.font_index;
    // A stored index outside the list selects index 1; for example, -1 or a value equal to count()
    // both give the second size.
    ComboBox3->setCurrentIndex(font >= 0 && font < ComboBox3->count() ? font : 1);
    const int charset = s.config.charset_index;
    // An out-of-range charset index selects the first charset.
    ComboBox4->setCurrentIndex(charset >= 0 && charset < ComboBox4->count() ? charset : 0);
}

void SetupLookPage::take(Settings& s) const {
    s.lang_name = ComboBox5->currentText();
    // The same language name goes into three parts of the settings, so that each part carries it
    // when saved.
    s.config.lang_name = s.lang_name;
    s.colors.lang_name = s.lang_name;
    // Backgrounds resolve against the Base role and fonts against the Text role, matching the
    // roles choose_colour uses.
    s.colors.user_bg = or_theme(m_colors.user_bg, QPalette::Base);
    s.colors.msg_bg = or_theme(m_colors.msg_bg, QPalette::Base);
    s.colors.user_fg = or_theme(m_colors.user_fg, QPalette::Text);
    s.colors.msg_fg = or_theme(m_colors.msg_fg, QPalette::Text);
    // Indices are stored, not sizes; see the list order set up in build().
    s.colors.font_index = ComboBox3->currentIndex();
    s.config.charset_index = ComboBox4->currentIndex();
}

void SetupLookPage::choose_colour(int which) {
    // Any value other than 3, 4 or 5 selects the message font colour, so 6 and every unexpected
    // number land there.
    std::optional<qint64>* colour = which == 3   ? &m_colors.user_bg
                                    : which == 4 ? &m_colors.msg_bg
                                    : which == 5 ? &m_colors.user_fg
                                                 : &m_colors.msg_fg;
    // Values 3 and 4 are backgrounds and resolve against Base; 5 and 6 are fonts and resolve
    // against Text.
    const QPalette::ColorRole role = which <= 4 ? QPalette::Base : QPalette::Text;
    const auto chosen = Dialogs::choose_color(this, from_tcolor(or_theme(*colour, role)));
    // On cancel, m_colors is unchanged and no preview signal is sent.
    if (!chosen)
        return;
    *colour = tcolor(*chosen);
    // Sends all four colours, not just the changed one, so the receiver can apply the whole set at
    // once.
    Q_EMIT colors_chosen(m_colors);
}

void SetupLookPage::apply_scheme(int scheme) {
    // The index is not checked; only 0 to 3 are valid, as the constructor passes.
    const Scheme& s = kSchemes[scheme];
    // A scheme sets all four colours to explicit numbers, which also replaces any colour that was
    // left to the theme.
    m_colors.user_bg = s.user_bg;
    m_colors.msg_bg = s.msg_bg;
    m_colors.user_fg = s.user_fg;
    m_colors.msg_fg = s.msg_fg;
    Q_EMIT colors_chosen(m_colors);
}

} // namespace cw
