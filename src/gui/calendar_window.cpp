/*
 * Shows one month as a grid of day cells (date button, memorial name line, memo box) filled from
 * rebuild_month, and lets the user edit a day's memo in Form7, save the month's memos, convert
 * dates between solar and lunar, and print the grid. open_month sets OnShowflag and runs exec;
 * showEvent then puts today's year and month into Edit38 and Edit39 and builds the grid once.
 * Later edits of those fields, or UpDown steps, call rebuild. UpDown emits changing before it
 * alters its field, so before_step can save a dirty month first. listbox1 holds the per-day memo
 * texts that save_shown writes, and m_cell_memo holds what each memo box displays; rebuild
 * replaces both, so unsaved edits must be saved before it runs.
 */
#include "gui/calendar_window.h"

#include "calendar/diary_files.h"
#include "clock.h"
#include "gui/day_memo_window.h"
#include "gui/intro_window.h"
#include "gui/memorial_window.h"
#include "gui/widgets.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "text/text_file.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace cw {

namespace {

// Left edge of each weekday column, in panel pixels. A separator 3 pixels wide sits just left of
// each edge from column 1 on.
constexpr int kColumnX[7] = {3, 96, 188, 279, 371, 462, 553};
constexpr int kCellWidth = 90;
constexpr int kPanelWidth = 646;
constexpr int kTopBar = 30;

// Top of the date button, top of the name line, top of the memo box, and memo height for one grid
// row. Button height is name - button and name height is memo - name; for normal row 0 that gives
// a 16 px button, a 21 px name line and a 63 px memo.
struct RowGeometry {
    int button, name, memo, memo_height;
};
// Six rows of seven cells: kNormalRows on screens at least 768 pixels high, kCompactRows below
// that, chosen by m_compact.
constexpr RowGeometry kNormalRows[6] = {{24, 40, 61, 63},    {123, 141, 162, 63}, {225, 243, 264, 63},
                                        {328, 346, 367, 63}, {431, 450, 471, 63}, {535, 553, 572, 62}};
constexpr RowGeometry kCompactRows[6] = {{24, 40, 61, 40},    {101, 118, 139, 40}, {179, 196, 217, 40},
                                         {257, 274, 295, 40}, {334, 352, 373, 40}, {415, 432, 449, 40}};
// Panel heights that match the last row of each table: normal 572 + 62 + 6, compact 449 + 40 + 23.
constexpr int kNormalPanelHeight = 640;
constexpr int kCompactPanelHeight = 512;

const QColor kGridBackground(125, 190, 255);
const QColor kSeparator(64, 128, 128);
const QColor kNameGray(128, 128, 128);
const QColor kNameToday(0, 0, 255);

// Column 0 (the red Sunday heading) and column 6 (the blue Saturday heading) get tinted memo
// boxes; every other column shares one pale tone.
QColor memo_background(int column) {
    if (column == 0)
        return {255, 236, 245};
    if (column == 6)
        return {236, 236, 255};
    return {245, 250, 250};
}

QColor weekday_colour(int column) {
    return column == 0 ? QColor(Qt::red) : column == 6 ? QColor(Qt::blue) : QColor(Qt::black);
}

// The memo boxes keep the system's CR and CR LF line ends; the screen wants LF.
QString display_text(const QString& memo) {
    // CR LF must be replaced before a lone CR, or each CR LF would become two line feeds;
    // "a\r\nb\rc" becomes "a\nb\nc".
    QString t = memo;
    t.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return t;
}

// Plain text, so a name or caption containing markup is shown literally.
QLabel* plain_label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QToolButton* tool(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

// The years the grid shows.
constexpr int kFirstYear = 1, kLastYear = 9999;

// Reads a whole number after trimming, so " 12 " gives 12, while "12a" or an empty string give
// nullopt. This keeps an unreadable field apart from a typed 0.
std::optional<int> number(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

// ---------------------------------------------------------------- up-down

UpDown::UpDown(QLineEdit* associate, int min, int max, QWidget* parent)
    : QWidget(parent), Min(min), Max(max), m_associate(associate) {
    // Two arrow buttons; place() stacks them in the 16x22 widget as 11 pixel halves.
    m_up = new QToolButton(this);
    m_up->setObjectName(u"up"_s);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setObjectName(u"down"_s);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

// Unreadable text counts as Min, and both the current and the next value are clamped to Min..Max.
// changing is emitted before the text is set, so listeners can save the month still shown before
// textChanged rebuilds the grid. The text is set again even at a bound when it differs: "3000"
// stepped up in 1995..2500 becomes "2500".
void UpDown::step(int delta) {
    const int position = std::clamp(number(m_associate->text()).value_or(Min), Min, Max);
    const int next = std::clamp(position + delta, Min, Max);
    Q_EMIT changing();
    if (next != position || m_associate->text() != QString::number(next))
        m_associate->setText(QString::number(next));
}

// ---------------------------------------------------------------- window

TForm6::TForm6(const QString& data_dir, const QString& lang_name, int screen_height, QWidget* parent)
    : QDialog(parent), m_data_dir(data_dir), m_lang_name(lang_name) {
    setObjectName(u"TForm6"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(u"일정 관리"_s);
    // A negative height means the caller left it to the dialog; 1024 is used when no screen is
    // known, which gives the normal layout.
    if (screen_height < 0)
        screen_height = screen() ? screen()->geometry().height() : 1024;
    // Fewer memo lines before a scroll bar on small screens; rebuild_month is given this count.
    m_compact = screen_height < 768;
    memo_scroll_lines = m_compact ? 3 : 5;
    year_change_quiet = false;
    // place() must run before dress(), because fit_month_caption reads the geometry that place()
    // sets.
    build_controls();
    place(m_compact);
    dress();
}

void TForm6::build_controls() {
    Edit38 = new QLineEdit(this);
    Edit38->setObjectName(u"Edit38"_s);
    Edit39 = new QLineEdit(this);
    Edit39->setObjectName(u"Edit39"_s);
    // UpDown2 allows 0 and 13 so that stepping past December or January reaches a value
    // month_changed turns into the next or previous year.
    UpDown1 = new UpDown(Edit38, 1995, 2500, this);
    UpDown1->setObjectName(u"UpDown1"_s);
    UpDown2 = new UpDown(Edit39, 0, 13, this);
    UpDown2->setObjectName(u"UpDown2"_s);
    Label8 = plain_label(u"Label8"_s, u"년"_s, this);
    // The clickable month caption opens the same memorial window as SpeedButton4.
    Label9 = new ClickLabel(this);
    Label9->setObjectName(u"Label9"_s);
    Label9->setTextFormat(Qt::PlainText);
    Label9->setText(u"월"_s);
    Label9->setCursor(Qt::PointingHandCursor);
    SpeedButton4 = tool(u"SpeedButton4"_s, u"MyDay "_s, this);
    SpeedButton4->setToolTip(u"My Day List"_s);
    SpeedButton5 = tool(u"SpeedButton5"_s, u"초기화면 메세지"_s, this);
    SpeedButton3 = tool(u"SpeedButton3"_s, QString(), this);
    SpeedButton3->setIcon(QIcon::fromTheme(u"document-print"_s));
    // Without a theme icon the print button would be blank, so it falls back to a caption.
    if (SpeedButton3->icon().isNull())
        SpeedButton3->setText(L(Text::ButtonPrint));
    // connect_controls comes last because it needs every control pointer set.
    build_grid();
    build_converter();
    connect_controls();
}

// The month: a header of weekday names over the day cells (button, memorial name, memo).
void TForm6::build_grid() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setAutoFillBackground(true);
    QPalette grid_palette = Panel1->palette();
    grid_palette.setColor(QPalette::Window, kGridBackground);
    Panel1->setPalette(grid_palette);
    // Separators are named so place() can find them with findChild.
    for (int c = 1; c < 7; ++c) {
        auto* sep = new QFrame(Panel1);
        sep->setObjectName(u"Separator%1"_s.arg(c));
        sep->setAutoFillBackground(true);
        QPalette p = sep->palette();
        p.setColor(QPalette::Window, kSeparator);
        sep->setPalette(p);
    }
    // Design weekday names; dress() replaces each with the language table's text when that text is
    // not empty.
    static const char* const design_days[7] = {"일", "월", "화", "수", "목", "금", "토"};
    for (int c = 0; c < 7; ++c) {
        QLabel* l = plain_label(u"Label%1"_s.arg(c + 1), QString::fromUtf8(design_days[c]), Panel1);
        l->setAlignment(Qt::AlignCenter);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, weekday_colour(c));
        l->setPalette(p);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        Label1to7[std::size_t(c)] = l;
    }
    QFont button_font = font();
    button_font.setBold(true);
    button_font.setPixelSize(13);
    QFont memo_font = font();
    memo_font.setPixelSize(12);
    // In each cell the date button opens the memo editor. The name line and the memo box are
    // read-only; the memo's viewport is filtered so that a click on the memo opens the editor too.
    for (int k = 1; k <= kGridCells; ++k) {
        const std::size_t i = std::size_t(k - 1);
        auto* b = new QToolButton(Panel1);
        b->setObjectName(u"BitBtn%1"_s.arg(k));
        b->setAutoRaise(true);
        b->setFont(button_font);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, [this, k] { edit_day_memo(k); });
        DayButton[i] = b;
        auto* e = new QLineEdit(Panel1);
        e->setObjectName(u"Edit%1"_s.arg(k));
        e->setReadOnly(true);
        e->setFrame(false);
        e->setFocusPolicy(Qt::NoFocus);
        NameLine[i] = e;
        auto* m = new cw::Memo(Panel1);
        m->setObjectName(u"Memo%1"_s.arg(k));
        m->setReadOnly(true);
        m->setFrameShape(QFrame::NoFrame);
        m->setFont(memo_font);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setToolTip(u"날짜 버튼을 누르면 내용을 입력할수 있습니다"_s);
        QPalette p = m->palette();
        // Column is (k - 1) % 7, the same column place() uses for the cell.
        p.setColor(QPalette::Base, memo_background((k - 1) % 7));
        m->setPalette(p);
        m->viewport()->installEventFilter(this);
        MemoBox[i] = m;
    }
}

// The solar and lunar date converter, Save and Cancel.
void TForm6::build_converter() {
    Panel2 = new QFrame(this);
    Panel2->setObjectName(u"Panel2"_s);
    Panel2->setFrameShape(QFrame::StyledPanel);
    Label10 = plain_label(u"Label10"_s, u"양력"_s, Panel2);
    Label14 = plain_label(u"Label14"_s, u"음력"_s, Panel2);
    Label12 = plain_label(u"Label12"_s, u"년"_s, Panel2);
    Label11 = plain_label(u"Label11"_s, u"월"_s, Panel2);
    Label13 = plain_label(u"Label13"_s, u"일"_s, Panel2);
    // Pointers to the member pointers let one loop create and store all six fields. Indexes 0 and
    // 3 are the year fields (4 characters); the others hold a month or a day (2 characters).
    QLineEdit** fields[6] = {&MaskEdit1, &MaskEdit2, &MaskEdit3, &MaskEdit4, &MaskEdit5, &MaskEdit6};
    for (int i = 0; i < 6; ++i) {
        auto* f = new QLineEdit(Panel2);
        f->setObjectName(u"MaskEdit%1"_s.arg(i + 1));
        f->setMaxLength(i % 3 == 0 ? 4 : 2);
        // The filter refuses unwanted keys and tidies a field when focus leaves it.
        f->installEventFilter(this);
        *fields[i] = f;
    }
    SpeedButton1 = tool(u"SpeedButton1"_s, u"→"_s, Panel2);
    SpeedButton2 = tool(u"SpeedButton2"_s, u"←"_s, Panel2);
    BitBtn38 = new QPushButton(u"Save"_s, this);
    BitBtn38->setObjectName(u"BitBtn38"_s);
    // Not auto-default, so Enter in a converter field does not press Save or Cancel.
    BitBtn38->setAutoDefault(false);
    BitBtn39 = new QPushButton(u"Cancel"_s, this);
    BitBtn39->setObjectName(u"BitBtn39"_s);
    BitBtn39->setAutoDefault(false);
    NoteLabel = plain_label(u"NoteLabel"_s, QString(), this);
    NoteLabel->setStyleSheet(u"color: #c00000;"_s);
    NoteLabel->setWordWrap(true);
}

void TForm6::connect_controls() {
    connect(Edit38, &QLineEdit::textChanged, this, &TForm6::year_changed);
    connect(Edit38, &QLineEdit::editingFinished, this, &TForm6::year_left);
    connect(Edit39, &QLineEdit::textChanged, this, &TForm6::month_changed);
    connect(UpDown1, &UpDown::changing, this, &TForm6::before_step);
    connect(UpDown2, &UpDown::changing, this, &TForm6::before_step);
    // The dialog closes only when the memos were written; after a failed write the message is
    // shown and the window stays open.
    connect(BitBtn38, &QPushButton::clicked, this, [this] {
        if (save_shown())
            accept();
    });
    connect(BitBtn39, &QPushButton::clicked, this, &QDialog::reject);
    // After an accepted memorial window, the shown memos are saved before the rebuild, because
    // rebuild replaces listbox1 with the memos read from disk and would drop unsaved edits.
    const auto open_memorial = [this] {
        if (!Form8)
            return;
        int result = 0;
        {
            DialogScope scope;
            result = Form8->exec();
        }
        if (result == QDialog::Accepted) {
            save_shown();
            rebuild();
        }
    };
    connect(SpeedButton4, &QToolButton::clicked, this, open_memorial);
    connect(Label9, &ClickLabel::clicked, this, open_memorial);
    connect(SpeedButton5, &QToolButton::clicked, this, [this] {
        if (!Form17)
            return;
        DialogScope scope;
        Form17->exec();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm6::convert_solar_to_lunar);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm6::convert_lunar_to_solar);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm6::print_month);
}

// Fixed pixel layout; only the grid rows and the panel height depend on compact.
void TForm6::place(bool compact) {
    const RowGeometry* rows = compact ? kCompactRows : kNormalRows;
    const int panel_height = compact ? kCompactPanelHeight : kNormalPanelHeight;

    Edit38->setGeometry(4, 4, 48, 22);
    UpDown1->setGeometry(52, 4, 16, 22);
    Label8->setGeometry(72, 4, 40, 22);
    Edit39->setGeometry(116, 4, 28, 22);
    UpDown2->setGeometry(144, 4, 16, 22);
    Label9->setGeometry(164, 4, 50, 22);
    SpeedButton4->setGeometry(230, 3, 70, 24);
    SpeedButton5->setGeometry(306, 3, 130, 24);
    SpeedButton3->setGeometry(442, 3, 50, 24);
    for (UpDown* u : {UpDown1, UpDown2}) {
        u->upButton()->setGeometry(0, 0, 16, 11);
        u->downButton()->setGeometry(0, 11, 16, 11);
    }

    Panel1->setGeometry(0, kTopBar, kPanelWidth, panel_height);
    for (int c = 1; c < 7; ++c) {
        if (auto* sep = Panel1->findChild<QFrame*>(u"Separator%1"_s.arg(c)))
            sep->setGeometry(kColumnX[c] - 3, 0, 3, panel_height);
    }
    for (int c = 0; c < 7; ++c)
        Label1to7[std::size_t(c)]->setGeometry(kColumnX[c], 2, kCellWidth, 20);
    // Cell k sits in row (k - 1) / 7 and column (k - 1) % 7. For k = 9 on the normal layout that
    // is x 96, an 18 px button at y 123, a name line at 141 and a 63 px memo at 162.
    for (int k = 1; k <= kGridCells; ++k) {
        const std::size_t i = std::size_t(k - 1);
        const RowGeometry& r = rows[(k - 1) / 7];
        const int x = kColumnX[(k - 1) % 7];
        DayButton[i]->setGeometry(x, r.button, kCellWidth, r.name - r.button);
        NameLine[i]->setGeometry(x, r.name, kCellWidth, r.memo - r.name);
        MemoBox[i]->setGeometry(x, r.memo, kCellWidth, r.memo_height);
    }

    // The window ends up 646x768 in the normal layout (frame_top 674) and 646x640 in the compact
    // one (frame_top 546).
    const int frame_top = kTopBar + panel_height + 4;
    Panel2->setGeometry(4, frame_top, 470, 58);
    Label12->setGeometry(60, 2, 48, 16);
    Label11->setGeometry(112, 2, 30, 16);
    Label13->setGeometry(146, 2, 30, 16);
    Label10->setGeometry(4, 20, 52, 22);
    MaskEdit1->setGeometry(60, 20, 48, 22);
    MaskEdit2->setGeometry(112, 20, 30, 22);
    MaskEdit3->setGeometry(146, 20, 30, 22);
    SpeedButton1->setGeometry(182, 8, 30, 20);
    SpeedButton2->setGeometry(182, 30, 30, 20);
    Label14->setGeometry(218, 20, 44, 22);
    MaskEdit4->setGeometry(266, 20, 48, 22);
    MaskEdit5->setGeometry(318, 20, 30, 22);
    MaskEdit6->setGeometry(352, 20, 30, 22);
    BitBtn38->setGeometry(kPanelWidth - 170, frame_top + 14, 80, 30);
    BitBtn39->setGeometry(kPanelWidth - 85, frame_top + 14, 80, 30);
    NoteLabel->setGeometry(4, frame_top + 60, kPanelWidth - 8, 30);
    setFixedSize(kPanelWidth, frame_top + 94);
}

// The converter's month caption has the design's 30 pixels, room for "월" but not for "Month".
// A longer caption grows to the left, over the year caption's unused room, still ending where
// the month box ends; a caption that fits keeps the design geometry.
void TForm6::fit_month_caption() {
    // Worked case: right is 112 + 30 = 142. A caption needing 20 px uses max(20, 30) = 30, so left
    // stays at 112. One needing 40 px gives left 102, unless the year caption's end (60 + its
    // width + 4) is further right, in which case that end wins.
    const int right = MaskEdit2->geometry().right() + 1;
    const int need = Label11->fontMetrics().horizontalAdvance(Label11->text()) + 2;
    const int year_end = Label12->x() + Label12->fontMetrics().horizontalAdvance(Label12->text()) + 4;
    const int left = std::max(right - std::max(need, 30), year_end);
    Label11->setGeometry(left, Label11->y(), right - left, Label11->height());
}

void TForm6::dress() {
    // An empty entry in the language table keeps the design text.
    const auto text = [](Text i, const QString& design) { return L(i).isEmpty() ? design : L(i); };
    setWindowTitle(text(Text::DiaryDiary, windowTitle()));
    SpeedButton5->setText(text(Text::DiaryIntroSplashMsg, SpeedButton5->text()));
    Label8->setText(text(Text::DiaryYear, Label8->text()));
    Label12->setText(text(Text::DiaryYear, Label12->text()));
    Label9->setText(text(Text::DiaryMonth, Label9->text()));
    Label11->setText(text(Text::DiaryMonth, Label11->text()));
    Label13->setText(text(Text::DiaryDay, Label13->text()));
    fit_month_caption();
    SpeedButton4->setText(text(Text::DiaryMyday, SpeedButton4->text()));
    const Text days[] = {Text::DiarySun, Text::DiaryMon, Text::DiaryTue, Text::DiaryWed,
                         Text::DiaryThu, Text::DiaryFri, Text::DiarySat};
    for (std::size_t c = 0; c < 7; ++c)
        Label1to7[c]->setText(text(days[c], Label1to7[c]->text()));
    BitBtn38->setText(text(Text::DiarySave, BitBtn38->text()));
    Label10->setText(text(Text::DiarySolar, Label10->text()));
    Label14->setText(text(Text::DiaryLunar, Label14->text()));
    for (cw::Memo* m : MemoBox)
        m->setToolTip(text(Text::DiaryClickDayBoxToInput, m->toolTip()).toHtmlEscaped());
}

int TForm6::open_month() {
    // The flag tells showEvent to reset to today, and keeps the year and month handlers from
    // reacting while showEvent sets the fields; listbox1 is emptied so no memos from an earlier
    // month remain.
    OnShowflag = true;
    listbox1.clear();
    return exec();
}

void TForm6::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!OnShowflag)
        return;
    // Only a show started by open_month resets the month; any other show event leaves the grid as
    // it is.
    month_dirty = false;
    const QDate today = Clock::current().date();
    // These setText calls fire textChanged, but year_changed and month_changed return early while
    // OnShowflag is set, so only the rebuild below reads the month.
    Edit38->setText(QString::number(today.year()));
    Edit39->setText(QString::number(today.month()));
    rebuild();
    OnShowflag = false;
}

// ---------------------------------------------------------------- the grid

bool TForm6::rebuild() {
    const auto year = number(Edit38->text());
    const auto month = number(Edit39->text());
    // A half-typed year is no date yet; the grid keeps the month it shows.
    if (!year || !month || *year < kFirstYear || *year > kLastYear || *month < 1 || *month > 12)
        return false;
    // Replaces the grid and listbox1 wholesale; edits in listbox1 that were not saved are lost,
    // which is why callers save before moving to another month.
    m_grid = rebuild_month(m_data_dir, m_lang_name, *year, *month, Clock::current().date(), memo_scroll_lines);
    listbox1 = m_grid.memos;
    show_grid();
    return true;
}

void TForm6::show_grid() {
    // Only what changed is set: a month move then repaints a few dozen controls, not all 111.
    const auto set_colour = [](QWidget* w, QPalette::ColorRole role, const QColor& c) {
        if (w->palette().color(role) == c)
            return;
        QPalette p = w->palette();
        p.setColor(role, c);
        w->setPalette(p);
    };
    for (int k = 1; k <= kGridCells; ++k) {
        const std::size_t i = std::size_t(k - 1);
        const DayCell& cell = m_grid.cells[i];
        QToolButton* b = DayButton[i];
        if (b->text() != cell.caption)
            b->setText(cell.caption);
        // Escaped so the hint is shown as literal text.
        b->setToolTip(cell.hint.toHtmlEscaped());
        set_colour(b, QPalette::ButtonText, cell.caption_red ? QColor(Qt::red) : QColor(Qt::black));
        QLineEdit* e = NameLine[i];
        if (e->text() != cell.name_line) {
            e->setText(cell.name_line);
            // Cursor back to 0 so a long name shows its start rather than its end.
            e->setCursorPosition(0);
        }
        set_colour(e, QPalette::Base, cell.today ? kNameToday : kNameGray);
        set_colour(e, QPalette::Text, Qt::white);
        // m_cell_memo is the displayed form of each memo, kept apart from listbox1, which holds
        // the text that gets saved.
        m_cell_memo[i] = cell.memo;
        MemoBox[i]->setVerticalScrollBarPolicy(cell.memo_scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        show_cell_memo(k);
    }
    // Read errors from rebuild_month are listed under the grid; with none, the note is cleared.
    QStringList notes;
    for (const DiaryReadError& err : m_grid.errors)
        notes.append(err.message());
    NoteLabel->setText(notes.join(u"  "_s));
}

void TForm6::show_cell_memo(int k) {
    cw::Memo* m = MemoBox[std::size_t(k - 1)];
    const QString text = display_text(m_cell_memo[std::size_t(k - 1)]);
    // An unchanged memo is left alone, so its scroll position is not reset on every rebuild.
    if (m->toPlainText() == text)
        return;
    m->setPlainText(text);
    m->toTop();
}

void TForm6::edit_day_memo(int k) {
    if (!Form7 || k < 1 || k > kGridCells)
        return;
    // month_dirty is set before the editor runs, so a cancelled edit still makes the next step
    // save the month.
    const std::size_t i = std::size_t(k - 1);
    month_dirty = true;
    // Pads listbox1 so the index is valid even when the loaded memos have fewer than kGridCells
    // entries.
    while (listbox1.size() < kGridCells)
        listbox1.append(QString());
    Form7->set_text(listbox1[qsizetype(i)]);
    const DayCell& cell = m_grid.cells[i];
    // Cells with a solar day show "month/day (lunar day)", for example "3/5 (" + lun_d + ")";
    // cells where sol_d is 0 get an empty caption.
    Form7->Label1->setText(cell.sol_d != 0
                               ? Edit39->text() + u'/' + QString::number(cell.sol_d) + u" ("_s + cell.lun_d + u')'
                               : QString());
    int result = 0;
    {
        DialogScope scope;
        result = Form7->exec();
    }
    if (result != QDialog::Accepted)
        return;
    listbox1[qsizetype(i)] = Form7->text();
    // The displayed memo is recomputed from the previous displayed memo and the new text.
    m_cell_memo[i] = memo_after_edit(m_cell_memo[i], listbox1[qsizetype(i)]);
    show_cell_memo(k);
}

bool TForm6::save_shown() {
    // A year of 0 means no grid has been built yet.
    if (m_grid.year == 0)
        return true; // nothing was shown
    // Writes to the grid's own year and month, not to what the fields say, so saving after the
    // fields have moved on still reaches the month that was edited.
    if (save_month_memos(m_data_dir, m_grid.year, m_grid.month, listbox1))
        return true;
    Dialogs::inform(this, L(Text::CannotWrite).arg(month_memo_path(m_data_dir, m_grid.year, m_grid.month)));
    return false;
}

// ---------------------------------------------------------------- moving between months

void TForm6::before_step() {
    // month_dirty is cleared only when the write succeeds, so a failed save is tried again at the
    // next step.
    if (month_dirty && save_shown())
        month_dirty = false;
}

void TForm6::year_changed() {
    // year_change_quiet hides the programmatic year changes made by month_changed and year_left;
    // rebuild itself refuses a half-typed year.
    if (OnShowflag || year_change_quiet)
        return;
    rebuild();
}

// Typing goes on until the field is left; a year the grid cannot show is then said, and the field
// shows the grid's year again instead of keeping text that nothing follows.
void TForm6::year_left() {
    const QString typed = Edit38->text();
    const auto year = number(typed);
    // Example: the user leaves the field with "0" or with it empty; the text is set back to the
    // grid's year, and a message names the typed text and the range 1 to 9999.
    if (OnShowflag || m_grid.year == 0 || (year && *year >= kFirstYear && *year <= kLastYear))
        return;
    // Quiet, so this setText does not rebuild, which would reload the month from disk and drop
    // unsaved edits.
    year_change_quiet = true;
    Edit38->setText(QString::number(m_grid.year));
    year_change_quiet = false;
    Dialogs::inform(this, L(Text::YearRange).arg(typed).arg(kFirstYear).arg(kLastYear));
}

// Example: 2024 and month 12 stepped up gives "13"; the month becomes "1" with its signal blocked
// so month_changed is not entered again, the year quietly becomes 2025, and the rebuild shows
// January 2025. "0" goes the other way, to December of the previous year.
void TForm6::month_changed() {
    if (OnShowflag)
        return;
    year_change_quiet = false;
    const QString month = Edit39->text();
    if (month == u"13" || month == u"0") {
        // An unreadable year counts as 0, and the resulting year 1 or -1 then makes rebuild refuse
        // or show year 1.
        const int year = number(Edit38->text()).value_or(0);
        {
            const QSignalBlocker block(Edit39);
            Edit39->setText(month == u"13" ? u"1"_s : u"12"_s);
        }
        year_change_quiet = true;
        Edit38->setText(QString::number(month == u"13" ? year + 1 : year - 1));
        year_change_quiet = false;
    }
    rebuild();
}

// ---------------------------------------------------------------- converter

void TForm6::leave_field(QLineEdit* field) {
    // Tidies a field on leaving: years outside 1881..2043 are cleared, a single digit month or day
    // gains a leading zero ("7" becomes "07"), a month above 12 or a day of 32 or more is cleared,
    // and text that is not a number is left for converter_date to report.
    const QString text = field->text();
    const auto n = number(text);
    const bool year_field = field == MaskEdit1 || field == MaskEdit4;
    if (year_field) {
        if (n && (*n <= 1880 || *n > 2043))
            field->clear();
        return;
    }
    if (n && *n < 10 && !text.trimmed().isEmpty() && text.size() < 2)
        field->setText(u'0' + QString::number(*n));
    const bool day_field = field == MaskEdit3 || field == MaskEdit6;
    if (n && ((!day_field && *n > 12) || (day_field && *n >= 32)))
        field->clear();
}

// Fields are tidied first. An empty or zero value ends quietly with nullopt, while text that is
// not a number is reported before nullopt is returned; on success the three values come back as
// year, month and day.
std::optional<std::array<int, 3>> TForm6::converter_date(QLineEdit* year, QLineEdit* month, QLineEdit* day) {
    for (QLineEdit* f : {year, month, day})
        leave_field(f);
    const QString texts[3] = {year->text(), month->text(), day->text()};
    std::array<int, 3> values{};
    for (int i = 0; i < 3; ++i) {
        if (texts[i].trimmed().isEmpty())
            return std::nullopt;
        const auto n = number(texts[i]);
        if (!n) {
            Dialogs::inform(this, L(Text::NotValidInteger).arg(texts[i]));
            return std::nullopt;
        }
        if (*n == 0)
            return std::nullopt;
        values[i] = *n;
    }
    return values;
}

void TForm6::convert_solar_to_lunar() {
    const auto date = converter_date(MaskEdit1, MaskEdit2, MaskEdit3);
    if (!date)
        return;
    const std::array<int, 3>& values = *date;
    // A day past month_length for that year and month is refused with a message before conversion;
    // the checked ranges make the int16 casts below safe.
    if (values[2] > month_length(values[0], values[1])) {
        Dialogs::inform(this, L(Text::NotValidDate).arg(values[0]).arg(values[1]).arg(values[2]));
        return;
    }
    const LunarLabel l = lunar_day_label(std::int16_t(values[0]), std::int16_t(values[1]), std::int16_t(values[2]));
    MaskEdit4->setText(QString::number(l.year));
    MaskEdit5->setText(QString::asprintf("%02d", l.month));
    MaskEdit6->setText(QString::asprintf("%02d", l.day));
}

void TForm6::convert_lunar_to_solar() {
    const auto date = converter_date(MaskEdit4, MaskEdit5, MaskEdit6);
    if (!date)
        return;
    const std::array<int, 3>& values = *date;
    // When lunar_to_solar_plain gives nothing, the solar fields are left as they are and no
    // message is shown.
    const auto s = lunar_to_solar_plain(std::int16_t(values[0]), std::int16_t(values[1]), std::int16_t(values[2]));
    if (!s)
        return;
    MaskEdit1->setText(QString::number(s->year));
    MaskEdit2->setText(QString::asprintf("%02d", s->month));
    MaskEdit3->setText(QString::asprintf("%02d", s->day));
}

bool TForm6::eventFilter(QObject* watched, QEvent* event) {
    // A press on a memo's viewport opens that day's editor and is consumed, so the read-only memo
    // never handles the click itself.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int k = 1; k <= kGridCells; ++k) {
            if (watched == MemoBox[std::size_t(k - 1)]->viewport()) {
                edit_day_memo(k);
                return true;
            }
        }
    }
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && (field == MaskEdit1 || field == MaskEdit2 || field == MaskEdit3 || field == MaskEdit4 ||
                  field == MaskEdit5 || field == MaskEdit6)) {
        if (event->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(event)->text();
            // Digits and the few characters the fields always let through; anything else is refused.
            if (t.size() == 1 && t[0].unicode() >= 0x20 && !t[0].isDigit() && t != u"%" && t != u"'" && t != u".")
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            // Focus-out tidies the field but still passes the event on to the base class.
            leave_field(field);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- printing

void TForm6::render_month(QPainter& painter, const QRect& page) const {
    // Uses the same geometry tables as place(), so the print matches the grid on screen.
    const RowGeometry* rows = m_compact ? kCompactRows : kNormalRows;
    const int panel_height = m_compact ? kCompactPanelHeight : kNormalPanelHeight;
    const int w = kPanelWidth;
    const int h = kTopBar + panel_height;
    // The screen image's rule: portrait pages take the page width, landscape ones the page height.
    const double scale = page.width() < page.height() ? double(page.width()) / w : double(page.height()) / h;

    painter.save();
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    painter.fillRect(QRect(0, 0, w, h), Qt::white);

    QFont title = font();
    title.setPixelSize(16);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::black);
    painter.drawText(QRect(4, 2, 300, kTopBar - 4), Qt::AlignLeft | Qt::AlignVCenter,
                     Edit38->text() + u' ' + Label8->text() + u"  "_s + Edit39->text() + u' ' + Label9->text());

    // Moves the origin to the panel's top, so the cell rectangles below use the same numbers as on
    // screen.
    painter.translate(0, kTopBar);
    painter.fillRect(QRect(0, 0, w, panel_height), kGridBackground);
    for (int c = 1; c < 7; ++c)
        painter.fillRect(QRect(kColumnX[c] - 3, 0, 3, panel_height), kSeparator);
    QFont heading = font();
    heading.setPixelSize(13);
    heading.setBold(true);
    painter.setFont(heading);
    for (int c = 0; c < 7; ++c) {
        painter.setPen(weekday_colour(c));
        painter.drawText(QRect(kColumnX[c], 2, kCellWidth, 20), Qt::AlignCenter, Label1to7[std::size_t(c)]->text());
    }

    QFont button_font = font();
    button_font.setPixelSize(13);
    button_font.setBold(true);
    QFont small = font();
    small.setPixelSize(11);
    for (int k = 1; k <= kGridCells; ++k) {
        const std::size_t i = std::size_t(k - 1);
        const DayCell& cell = m_grid.cells[i];
        const RowGeometry& r = rows[(k - 1) / 7];
        const int x = kColumnX[(k - 1) % 7];
        const QRect button(x, r.button, kCellWidth, r.name - r.button);
        const QRect name(x, r.name, kCellWidth, r.memo - r.name);
        const QRect memo(x, r.memo, kCellWidth, r.memo_height);
        painter.fillRect(button, kGridBackground);
        painter.setFont(button_font);
        painter.setPen(cell.caption_red ? QColor(Qt::red) : QColor(Qt::black));
        painter.drawText(button, Qt::AlignCenter, cell.caption);
        // Printed on white, in black, as a screen image of the print-ready window would be.
        painter.fillRect(name, Qt::white);
        painter.setFont(small);
        painter.setPen(Qt::black);
        painter.drawText(name.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, cell.name_line);
        painter.fillRect(memo, Qt::white);
        // The clip is saved and restored for each cell, so it does not limit the next cell's
        // drawing.
        painter.save();
        painter.setClipRect(memo);
        painter.drawText(memo.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         display_text(m_cell_memo[i]));
        painter.restore();
    }
    painter.restore();
}

void TForm6::print_month() {
    // Saves first, so the memos on screen are written even when printing is then cancelled.
    save_shown();
    OnShowflag = false;
    QPrinter printer(QPrinter::HighResolution);
    // When no confirm_print callback is set, nothing is printed.
    if (!confirm_print || !confirm_print(printer))
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        Dialogs::inform(this, L(Text::PrinterUnavailable));
        return;
    }
    // The page rectangle is in the printer's device pixels, which render_month scales the design
    // coordinates to.
    render_month(painter, QRect(0, 0, printer.width(), printer.height()));
    painter.end();
}

} // namespace cw
