/*
 * Builds and runs the main window: the user list and message viewer above, the recipient list and
 * compose box below, buttons between, and a status panel. The constructor's build steps create
 * widgets in a fixed order, because later steps place widgets into, or read from, those made
 * earlier. The LockGuard made in build_menus owns the lock action, which the tray, both menus and
 * the window share. apply_language and its dress_* helpers copy language-table texts onto fixed
 * tables of widgets and actions. apply_settings compares new settings with the last ones and
 * reapplies only what changed, except on the first call, which applies everything. Flags live in a
 * ProgramState: the window's own, unless set_state hands it another.
 */
#include "gui/main_window.h"

#include "clock.h"
#include "gui/about_window.h"
#include "gui/attach_window.h"
#include "gui/button_images.h"
#include "gui/character_table_window.h"
#include "gui/group_list_window.h"
#include "gui/lock_guard.h"
#include "gui/notice_window.h"
#include "gui/status_panel.h"
#include "gui/tray_control.h"
#include "gui/user_panel.h"
#include "messaging/groups.h"
#include "messaging/message_text.h"
#include "net/messenger.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/hotkey.h"
#include "platform/sound.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "settings/paths.h"
#include "text/text_file.h"
#include "text/timestamp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Width and height in pixels of every button made by button(), and so by std_button and
// icon_button; BitBtn1 and BitBtn6 later widen themselves to 40 by 32.
constexpr int kButton = 21;

// Each widget gets an object name, so it can be found by name like the menus below.
QFrame* panel(const char* name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

// Plain text, so a name or message containing markup characters is shown as typed rather than
// rendered as rich text.
QLabel* label(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

ClickLabel* click_label(const char* name, QWidget* parent) {
    auto* l = new ClickLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The theme's icon by name, or the style's standard pixmap when the theme has none; the picture is
// size pixels square, 18 by default.
QPixmap theme_pixmap(const char* icon, QStyle::StandardPixmap fallback, int size = 18) {
    QIcon i = QIcon::fromTheme(QString::fromLatin1(icon));
    if (i.isNull())
        i = QApplication::style()->standardIcon(fallback);
    return i.pixmap(size, size);
}

} // namespace

// The order matters. build creates every widget before the connections refer to them. mark_unbuilt
// runs before apply_language, so the first hints already carry the "not available yet" suffix. The
// 368 by 494 size holds until apply_settings resizes to the stored form size.
TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(u"TForm1"_s);
    setWindowTitle(u"Chimewick II"_s);
    build();
    build_compose();
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    // The about window gets two callbacks: one pushes this window down, the other shows a notice
    // through show_message.
    connect(BitBtn12, &QToolButton::clicked, this, [this] {
        show_about(
            this, lang_name, [this] { push_down(); }, [this](const QString& notice) { show_message(notice); });
    });
    // Each of the three window buttons only emits windowRequested with its kind; the receiver
    // decides what opens.
    for (const WindowButton w : {WindowButton::setup, WindowButton::diary, WindowButton::alarms})
        connect(window_button(w), &QToolButton::clicked, this, [this, w] { Q_EMIT windowRequested(w); });
    connect_viewer();
    connect_users();
    connect_tray();
    connect_compose_menus();
    connect_layout();
    // Restarting a single-shot QTimer before it fires pushes its timeout back, so a burst of
    // starts within 100 ms ends in one timeout.
    m_view_refresh = new QTimer(this);
    m_view_refresh->setSingleShot(true);
    m_view_refresh->setInterval(100);
    wear_skin();
    mark_unbuilt();
    apply_language();
    resize(368, 494);
}

// Windows still to come: their buttons say so instead of doing nothing.
void TForm1::mark_unbuilt() {
    // Disabled and marked "unbuilt". dress_hints appends the not-available text only when both
    // hold, so a button disabled for another reason keeps its plain hint.
    for (QToolButton* b : {BitBtn31, BitBtn14, BitBtn13}) {
        b->setEnabled(false);
        b->setProperty("unbuilt", true);
    }
}

// Maps each kind to its button; nullptr only for a value outside the enum, which
// enable_window_button would then dereference.
QToolButton* TForm1::window_button(WindowButton which) const {
    switch (which) {
    case WindowButton::setup:
        return BitBtn31;
    case WindowButton::diary:
        return BitBtn13;
    case WindowButton::alarms:
        return BitBtn14;
    }
    return nullptr;
}

// Clearing the mark and enabling comes before apply_language, so the hint is rebuilt without the
// not-available suffix.
void TForm1::enable_window_button(WindowButton which) {
    QToolButton* button = window_button(which);
    button->setProperty("unbuilt", false);
    button->setEnabled(true);
    apply_language();
}

TForm1::~TForm1() = default;

// A null pointer falls back to the window's own state. The same pointer goes to the lock guard, so
// both read and write one set of flags (pw_locked, popup_blocked).
void TForm1::set_state(ProgramState* state) {
    m_state = state ? state : &m_own_state;
    m_lock->set_state(m_state);
}

// The theme icon by name, else the style's generic file icon. NoFocus means a click does not take
// the keyboard focus from the widget that has it.
QToolButton* TForm1::button(const char* name, const char* icon, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setFixedSize(kButton, kButton);
    b->setIconSize(QSize(16, 16));
    QIcon i = QIcon::fromTheme(QString::fromLatin1(icon));
    if (i.isNull())
        i = style()->standardIcon(QStyle::SP_FileIcon);
    b->setIcon(i);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Passes an empty theme name, so button() sets the generic file icon first; it is then replaced by
// the standard pixmap sp.
QToolButton* TForm1::std_button(const char* name, QStyle::StandardPixmap sp, QWidget* parent) {
    QToolButton* b = button(name, "", parent);
    b->setIcon(style()->standardIcon(sp));
    return b;
}

// Starts from the standard pixmap and switches to the theme icon only when the theme has one, so
// the button always shows some icon.
QToolButton* TForm1::icon_button(const char* name, const char* icon, QStyle::StandardPixmap sp, QWidget* parent) {
    QToolButton* b = std_button(name, sp, parent);
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon));
    if (!themed.isNull())
        b->setIcon(themed);
    return b;
}

// Each step uses widgets from earlier ones. build_viewer adds into UpperSplit, and build_menus
// needs Memo-side widgets. build_tray_and_timer writes labels made by the viewer and middle steps
// and filters every child made so far, so it must stay last.
void TForm1::build() {
    build_user_panel();
    build_viewer();
    build_middle();
    build_compose_panel();
    build_bottom();
    build_hidden();
    build_menus();
    build_tray_and_timer();
}

// Panel2 is the UserPanel itself. BitBtn8 and BitBtn31 are made with it as parent and handed over
// through add_top_buttons.
void TForm1::build_user_panel() {
    // Upper part: user list beside the viewer.
    Panel1 = panel("Panel1", this);
    UpperSplit = new QSplitter(Qt::Horizontal, Panel1);
    UpperSplit->setObjectName(u"UpperSplit"_s);
    UpperSplit->setChildrenCollapsible(false);
    UpperSplit->setHandleWidth(3);
    m_users = new UserPanel(UpperSplit);
    Panel2 = m_users;
    BitBtn8 = icon_button("BitBtn8", "view-refresh", QStyle::SP_BrowserReload, Panel2);
    BitBtn31 = icon_button("BitBtn31", "preferences-system", QStyle::SP_FileDialogDetailedView, Panel2);
    m_users->add_top_buttons(BitBtn8, BitBtn31);
}

// Panel11 is the header strip and gets no layout of its own; place_viewer_strip positions its two
// groups by hand. Panel12 stacks the header, the read-only viewer Memo1 and the one-line "To" row.
void TForm1::build_viewer() {
    Panel12 = panel("Panel12", UpperSplit);
    Panel11 = panel("Panel11", Panel12);
    BitBtn39 = std_button("BitBtn39", QStyle::SP_MediaSkipBackward, Panel11);
    BitBtn3 = std_button("BitBtn3", QStyle::SP_ArrowBack, Panel11);
    Label11 = label("Label11", Panel11);
    Label4 = label("Label4", Panel11);
    BitBtn4 = std_button("BitBtn4", QStyle::SP_ArrowForward, Panel11);
    BitBtn40 = std_button("BitBtn40", QStyle::SP_MediaSkipForward, Panel11);
    BitBtn7 = icon_button("BitBtn7", "emblem-important", QStyle::SP_DialogApplyButton, Panel11);
    BitBtn7->setCheckable(true);
    BitBtn5 = icon_button("BitBtn5", "edit-delete", QStyle::SP_TrashIcon, Panel11);
    BitBtn38 = icon_button("BitBtn38", "edit-clear", QStyle::SP_DialogResetButton, Panel11);
    Label3 = click_label("Label3", Panel11);
    Label3->setStyleSheet(u"color: red; font-weight: bold;"_s);
    Image6 = click_label("Image6", Panel11);
    Image6->setPixmap(theme_pixmap("mail-message", QStyle::SP_FileDialogContentsView));
    Image7 = click_label("Image7", Panel11);
    Image7->setPixmap(theme_pixmap("mail-message-new", QStyle::SP_MessageBoxWarning));
    Image3 = click_label("Image3", Panel11);
    Image3->setPixmap(theme_pixmap("mail-read", QStyle::SP_DialogYesButton));
    BitBtn37 = icon_button("BitBtn37", "mail-forward", QStyle::SP_ArrowRight, Panel11);
    BitBtn36 = icon_button("BitBtn36", "user-away", QStyle::SP_MessageBoxInformation, Panel11);
    Image4 = click_label("Image4", Panel11);
    Image4->setPixmap(theme_pixmap("audio-volume-high", QStyle::SP_MediaVolume, 16));
    // Label1 is a child of the speaker picture Image4, drawn at x 4 over it as a red X; it starts
    // hidden.
    Label1 = click_label("Label1", Image4);
    Label1->setText(u"X"_s);
    Label1->setStyleSheet(u"color: red; font-weight: bold;"_s);
    Label1->setGeometry(4, 0, 12, 16);
    // A click on the mark is a click on the speaker under it, which toggles once.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1->hide();
    BitBtn12 = icon_button("BitBtn12", "help-about", QStyle::SP_MessageBoxQuestion, Panel11);
    Image10 = click_label("Image10", Panel11);
    Image10->setPixmap(theme_pixmap("mail-attachment", QStyle::SP_FileLinkIcon));
    Image11 = click_label("Image11", Panel11);
    Image11->setPixmap(theme_pixmap("folder-download", QStyle::SP_DirOpenIcon));
    Image5 = click_label("Image5", Panel11);
    Image5->setPixmap(theme_pixmap("go-home", QStyle::SP_DirHomeIcon));
    build_viewer_header();
    Memo1 = new Memo(Panel12);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    // CustomContextMenu makes a right click emit customContextMenuRequested instead of showing
    // Qt's default editing menu.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    ToLabel = label("ToLabel", Panel12);
    ToLabel->setText(L(Text::MainTo));
    Memo4 = new Memo(Panel12);
    Memo4->setObjectName(u"Memo4"_s);
    Memo4->setReadOnly(true);
    // The "To" box is a single 20-pixel line with no wrap and no scroll bars; a text longer than
    // the box is cut at its right edge.
    Memo4->setFixedHeight(20);
    Memo4->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MarkLabel = label("MarkLabel", Panel12);
    MarkLabel->hide();
    {
        auto* to = new QHBoxLayout;
        to->setSpacing(2);
        to->addWidget(ToLabel);
        to->addWidget(Memo4, 1);
        to->addWidget(MarkLabel);
        auto* v = new QVBoxLayout(Panel12);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(1);
        v->addWidget(Panel11);
        v->addWidget(Memo1, 1);
        v->addLayout(to);
    }
    // Stretch index 1 is Panel12, the second pane added after the user panel, so extra width goes
    // to the viewer.
    UpperSplit->setStretchFactor(1, 1);
    // The viewer's button strip may be clipped on a narrow window; the user list keeps its width.
    Panel12->setMinimumWidth(120);
}

void TForm1::build_viewer_header() {
    // Two groups of natural width: navigation on the left, modes and tools on the right. A panel
    // too narrow for both puts the tools on a second row; squeezed by one layout, fixed-size buttons
    // would be drawn over each other.
    const auto group = [this](const char* name) {
        auto* g = new QWidget(Panel11);
        g->setObjectName(QString::fromLatin1(name));
        auto* h = new QHBoxLayout(g);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        return std::pair{g, h};
    };
    auto [strip, h] = group("ViewerStrip");
    m_viewer_strip = strip;
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn39, BitBtn3, Label11})
        h->addWidget(w);
    h->addWidget(new QLabel(u"/"_s, strip));
    for (QWidget* w : std::initializer_list<QWidget*>{Label4, BitBtn4, BitBtn40, BitBtn7, BitBtn5, BitBtn38})
        h->addWidget(w);
    h->addSpacing(3);
    for (QWidget* w : std::initializer_list<QWidget*>{Image6, Label3, Image7, Image3})
        h->addWidget(w);
    auto [tools, t] = group("ViewerTools");
    m_viewer_tools = tools;
    for (QWidget* w : std::initializer_list<QWidget*>{Image10, Image11, Image5, BitBtn37, BitBtn36, Image4, BitBtn12})
        t->addWidget(w);
    // Starts one row high, the strip's hint height; place_viewer_strip doubles it when the tools
    // need a second row.
    Panel11->setFixedHeight(m_viewer_strip->sizeHint().height());
}

// Example: strip hint 250, tools hint 160, panel 368 wide. 410 exceeds 368, so the tools go to the
// second row at x 208 and the panel grows to two rows. At 420 wide they share one row. The tools
// are right-aligned; qMax keeps x at 0 when the panel is narrower than the tools.
void TForm1::place_viewer_strip() {
    const QSize left = m_viewer_strip->sizeHint();
    const QSize right = m_viewer_tools->sizeHint();
    const int row = qMax(left.height(), right.height());
    const int W = Panel11->width();
    const bool one_row = left.width() + right.width() <= W;
    m_viewer_strip->setGeometry(0, 0, left.width(), row);
    m_viewer_tools->setGeometry(qMax(W - right.width(), 0), one_row ? 0 : row, right.width(), row);
    const int height = one_row ? row : 2 * row;
    // Only a changed height touches the layout, so a resize that keeps the row count does not
    // activate it again.
    if (Panel11->height() != height) {
        Panel11->setFixedHeight(height);
        // The viewer below moves now, not at the next pass of the event loop.
        if (Panel12->layout())
            Panel12->layout()->activate();
    }
}

// These widgets get the window as parent and no layout in this step.
void TForm1::build_middle() {
    // Buttons between the two halves.
    BitBtn15 = icon_button("BitBtn15", "go-down", QStyle::SP_ArrowDown, this);
    BitBtn34 = icon_button("BitBtn34", "go-bottom", QStyle::SP_ToolBarVerticalExtensionButton, this);
    BitBtn2 = icon_button("BitBtn2", "system-search", QStyle::SP_FileDialogContentsView, this);
    BitBtn22 = icon_button("BitBtn22", "network-server", QStyle::SP_DriveNetIcon, this);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(u"Edit3"_s);
    BitBtn10 = icon_button("BitBtn10", "list-add", QStyle::SP_ArrowDown, this);
    BitBtn9 = icon_button("BitBtn9", "mail-reply-sender", QStyle::SP_ArrowLeft, this);
    BitBtn44 = icon_button("BitBtn44", "mail-reply-all", QStyle::SP_ArrowUp, this);
    BitBtn20 = icon_button("BitBtn20", "mail-forward", QStyle::SP_ArrowRight, this);
    BitBtn23 = icon_button("BitBtn23", "mail-attachment", QStyle::SP_FileLinkIcon, this);
    BitBtn41 = std_button("BitBtn41", QStyle::SP_MediaSkipBackward, this);
    BitBtn16 = std_button("BitBtn16", QStyle::SP_ArrowBack, this);
    BitBtn17 = std_button("BitBtn17", QStyle::SP_ArrowForward, this);
    BitBtn42 = std_button("BitBtn42", QStyle::SP_MediaSkipForward, this);
    BitBtn18 = icon_button("BitBtn18", "edit-delete", QStyle::SP_TrashIcon, this);
    BitBtn19 = icon_button("BitBtn19", "edit-clear", QStyle::SP_DialogResetButton, this);
    BitBtn13 = icon_button("BitBtn13", "x-office-calendar", QStyle::SP_FileDialogInfoView, this);
    BitBtn14 = icon_button("BitBtn14", "alarm-symbolic", QStyle::SP_MessageBoxWarning, this);
    BitBtn45 = icon_button("BitBtn45", "address-book-new", QStyle::SP_FileDialogListView, this);
    Label8 = label("Label8", this);
    Label10 = label("Label10", this);
    Label7 = click_label("Label7", this);
    Label7->setText(u"."_s);
}

void TForm1::build_compose_panel() {
    // Lower part: recipients beside the compose box.
    Panel3 = panel("Panel3", this);
    LowerSplit = new QSplitter(Qt::Horizontal, Panel3);
    LowerSplit->setObjectName(u"LowerSplit"_s);
    LowerSplit->setChildrenCollapsible(false);
    LowerSplit->setHandleWidth(3);
    Panel4 = panel("Panel4", LowerSplit);
    ListBox2 = new QListWidget(Panel4);
    ListBox2->setObjectName(u"ListBox2"_s);
    // ExtendedSelection lets Shift and Ctrl pick several recipients, which a deletion of the
    // selected ones can then remove together.
    ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Panel14 = panel("Panel14", LowerSplit);
    Memo2 = new Memo(Panel14);
    Memo2->setObjectName(u"Memo2"_s);
    Memo2->setContextMenuPolicy(Qt::CustomContextMenu);
    BitBtn24 = icon_button("BitBtn24", "face-smile", QStyle::SP_DialogYesButton, Panel14);
    BitBtn25 = icon_button("BitBtn25", "face-smile-big", QStyle::SP_DialogApplyButton, Panel14);
    BitBtn26 = icon_button("BitBtn26", "dialog-ok", QStyle::SP_DialogYesButton, Panel14);
    BitBtn27 = icon_button("BitBtn27", "dialog-cancel", QStyle::SP_DialogNoButton, Panel14);
    BitBtn28 = icon_button("BitBtn28", "dialog-ok-apply", QStyle::SP_DialogOkButton, Panel14);
    BitBtn29 = icon_button("BitBtn29", "appointment-soon", QStyle::SP_BrowserStop, Panel14);
    BitBtn30 = icon_button("BitBtn30", "accessories-text-editor", QStyle::SP_FileDialogDetailedView, Panel14);
    BitBtn35 = icon_button("BitBtn35", "accessories-character-map", QStyle::SP_FileDialogInfoView, Panel14);
    BitBtn21 = icon_button("BitBtn21", "document-save", QStyle::SP_DialogSaveButton, Panel14);
    BitBtn11 = icon_button("BitBtn11", "document-open", QStyle::SP_DialogOpenButton, Panel14);
    {
        auto* bar = new QHBoxLayout;
        bar->setSpacing(0);
        for (QWidget* w : std::initializer_list<QWidget*>{BitBtn24, BitBtn25, BitBtn26, BitBtn27, BitBtn28, BitBtn29,
                                                          BitBtn30, BitBtn35})
            bar->addWidget(w);
        bar->addStretch(1);
        bar->addWidget(BitBtn21);
        bar->addWidget(BitBtn11);
        // The same 42 pixels are kept in the body row below, so the bar's last button and the memo
        // end at the same x.
        bar->addSpacing(42); // room for the send and new buttons
        auto* v = new QVBoxLayout(Panel14);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(1);
        v->addLayout(bar);
        auto* body = new QHBoxLayout;
        body->setSpacing(0);
        body->addWidget(Memo2, 1);
        body->addSpacing(42);
        v->addLayout(body, 1);
    }
    // Index 1 is Panel14, so the compose box takes extra width and the recipient list keeps its
    // own.
    LowerSplit->setStretchFactor(1, 1);
    Panel14->setMinimumWidth(120);
    // With collapsing off, these minimums are the narrowest each pane can be dragged to.
    Panel4->setMinimumWidth(40);
    Panel2->setMinimumWidth(40);
    BitBtn43 = icon_button("BitBtn43", "edit-paste", QStyle::SP_DialogNoButton, this);
    // Checkable: its checked state follows no_clear_on in apply_settings.
    BitBtn43->setCheckable(true);
    BitBtn32 = icon_button("BitBtn32", "list-remove", QStyle::SP_DialogDiscardButton, this);
    BitBtn33 = icon_button("BitBtn33", "edit-clear-all", QStyle::SP_DialogResetButton, this);
    StaticText2 = label("StaticText2", this);
    StaticText2->setText(u"0"_s);
    // The send and new buttons are larger than kButton, 40 by 32 with 24-pixel icons, and belong
    // to the window, not to Panel14's layout.
    BitBtn1 = icon_button("BitBtn1", "mail-send", QStyle::SP_ArrowRight, this);
    BitBtn1->setFixedSize(40, 32);
    BitBtn1->setIconSize(QSize(24, 24));
    BitBtn6 = icon_button("BitBtn6", "document-new", QStyle::SP_FileIcon, this);
    BitBtn6->setFixedSize(40, 32);
    BitBtn6->setIconSize(QSize(24, 24));
}

void TForm1::build_bottom() {
    // Bottom rows: the send result and the status bar.
    m_status = new StatusPanel(this);
}

void TForm1::build_hidden() {
    // The user directory and the file-transfer lists, hidden until the diagnostic view shows them.
    const auto hidden_list = [this](const char* name) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        l->hide();
        return l;
    };
    // Six lists and a button made with the window as parent and hidden at once; they take part in
    // no layout here.
    ListBox1 = hidden_list("ListBox1");
    ListBox3 = hidden_list("ListBox3");
    ListBox4 = hidden_list("ListBox4");
    ListBox5 = hidden_list("ListBox5");
    ListBox6 = hidden_list("ListBox6");
    ListBox8 = hidden_list("ListBox8");
    Button2 = new QPushButton(L(Text::MainSearchThread), this);
    Button2->setObjectName(u"Button2"_s);
    Button2->hide();
}

void TForm1::build_menus() {
    // Menus and their items carry their names too: tests and the assembly find them by name.
    const auto menu = [this](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    const auto item = [](QMenu* m, const char* name, const QString& text = QString()) {
        QAction* a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // The guard gets whatever m_state holds now; a later set_state on the window forwards the new
    // pointer to it.
    m_lock = new LockGuard(this);
    m_lock->set_state(m_state);
    N1 = m_lock->action();
    // N1, the guard's lock action, is shared. The tray gets it here and both menus and the window
    // below, so all show the same checked state.
    m_tray = new TrayControl(N1, this);
    ViewerMenu = menu("ViewerMenu");
    OpenExplorer2 = item(ViewerMenu, "OpenExplorer2");
    OpenAttachent1 = item(ViewerMenu, "OpenAttachent1");
    OpenAttachent1->setShortcut(QKeySequence(u"Ctrl+T"_s));
    Print2 = item(ViewerMenu, "Print2");
    Print2->setShortcut(QKeySequence(u"Ctrl+P"_s));
    N16 = item(ViewerMenu, "N16");
    Copy2 = item(ViewerMenu, "Copy2");
    Copy2->setShortcut(QKeySequence::Copy);
    SelectAll2 = item(ViewerMenu, "SelectAll2");
    SelectAll2->setShortcut(QKeySequence::SelectAll);
    ComposeMenu = menu("ComposeMenu");
    N15 = item(ComposeMenu, "N15");
    // Pointers to the member pointers paired with names, so one loop creates all seventeen actions
    // in menu order. Their texts are set later by dress_menus.
    const std::pair<QAction**, const char*> compose[] = {{&Openexplorer1, "Openexplorer1"},
                                                         {&Print1, "Print1"},
                                                         {&N17, "N17"},
                                                         {&Copy1, "Copy1"},
                                                         {&Paste1, "Paste1"},
                                                         {&Cut1, "Cut1"},
                                                         {&Delete1, "Delete1"},
                                                         {&SelectAll1, "SelectAll1"},
                                                         {&Undo1, "Undo1"},
                                                         {&MyMsg1, "MyMsg1"},
                                                         {&Reply1, "Reply1"},
                                                         {&ReplyAll1, "ReplyAll1"},
                                                         {&Forward1, "Forward1"},
                                                         {&UploadFile1, "UploadFile1"},
                                                         {&Send1, "Send1"},
                                                         {&New1, "New1"},
                                                         {&EnterSend1, "EnterSend1"}};
    for (const auto& [a, name] : compose)
        *a = item(ComposeMenu, name);
    EnterSend1->setCheckable(true);
    Reply1->setShortcut(QKeySequence(u"Ctrl+R"_s));
    // Ctrl+L belongs to reply-all here, which is why the lock action uses Ctrl+Shift+L.
    ReplyAll1->setShortcut(QKeySequence(u"Ctrl+L"_s));
    Forward1->setShortcut(QKeySequence(u"Ctrl+F"_s));
    UploadFile1->setShortcut(QKeySequence(u"Ctrl+U"_s));
    Send1->setShortcut(QKeySequence(u"Ctrl+S"_s));
    New1->setShortcut(QKeySequence(u"Ctrl+N"_s));
    EnterSend1->setShortcut(QKeySequence(u"Ctrl+E"_s));
    // The lock from the window as well as from the tray; its shortcut works anywhere in it.
    ViewerMenu->addSeparator();
    ViewerMenu->addAction(N1);
    ComposeMenu->addSeparator();
    ComposeMenu->addAction(N1);
    // Added to the window itself, so the lock shortcut fires while no menu is open.
    addAction(N1);
}

void TForm1::build_tray_and_timer() {
    // A one-second tick, started only by start_ticking.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(1000);

    m_hotkey = new GlobalHotkey(this);

    Label3->setText(u"0"_s);
    Label11->setText(u"0"_s);
    Label4->setText(u"0"_s);
    Label8->setText(u"0"_s);
    Label10->setText(u"0"_s);
    Image7->hide();
    // Defaults that sum to the window's starting width: 81 + 287 and 79 + 289 both make 368.
    panel2_Width = 81;
    panel4_Width = 79;
    UpperSplit->setSizes({panel2_Width, 287});
    LowerSplit->setSizes({panel4_Width, 289});

    // Only widgets that exist at this moment get the window's event filter; a widget created later
    // does not.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TForm1::set_identity(const QString& identity) {
    m_identity = identity;
    // The user panel learns the own identity together with local_address.
    m_users->set_own(identity, local_address);
    Edit3->setText(identity);
    // A box narrower than the text would otherwise show its end and cut the group's first letters.
    Edit3->setCursorPosition(0);
}

void TForm1::set_tray_tooltip(const QString& tip) {
    m_tray->set_tooltip(tip);
}

void TForm1::start_ticking() {
    Timer1->start();
}

// Added to the window as well as to the menu, so the action's shortcut works without the menu
// open.
void TForm1::add_viewer_action(QAction* action) {
    ViewerMenu->addSeparator();
    ViewerMenu->addAction(action);
    addAction(action);
}

// Runs on every language change and after enable_window_button. It rewrites hints, menu texts, the
// panels, the compose texts and the lock guard's texts.
void TForm1::apply_language() {
    dress_hints();
    dress_menus();
    ToLabel->setText(L(Text::MainTo));
    Button2->setText(L(Text::MainSearchThread));
    m_users->dress();
    m_status->dress();
    BitBtn36->setToolTip(L(Text::OnAbsent));
    BitBtn37->setToolTip(L(Text::OnAutoForward));
    dress_compose();
    m_lock->apply_language();
    // The pictures depend on the language too; before the first tick the tick puts them on.
    if (Skin && !state().first_tick)
        skin_buttons();
}

// Each widget's hint is a language-table text. The table is the one place where a widget is tied
// to its hint, so a new button needs an entry here.
void TForm1::dress_hints() {
    const struct {
        QWidget* w;
        Text text;
    } hints[] = {
        {BitBtn31, Text::MainSetup},
        {BitBtn8, Text::MainRefreshCurrentConnectedUsers},
        {BitBtn7, Text::MainFixThisMessage},
        {BitBtn39, Text::MainFirstMessage},
        {BitBtn3, Text::MainPreviousMessage},
        {BitBtn4, Text::MainNextMessage},
        {BitBtn40, Text::MainLastMessage},
        {BitBtn5, Text::MainDeleteThisMessage},
        {BitBtn38, Text::MainDeleteAllMessages},
        {BitBtn37, Text::MainOnAutoForward},
        {BitBtn36, Text::MainOnAbsent},
        {BitBtn12, Text::MainChimewickIi},
        {BitBtn15, Text::MainAddUpperSellectedUsersTo},
        {BitBtn34, Text::MainAllUsersToRecipients},
        {BitBtn2, Text::MainFindRecvComName},
        {BitBtn22, Text::MainMyIpRecipients},
        {Edit3, Text::MainRecipientName},
        {BitBtn10, Text::MainAddToRecepients},
        {BitBtn9, Text::MainReplyToAnUpperMessage},
        {BitBtn44, Text::MainReplyToAllRecipientsOf},
        {BitBtn20, Text::MainForwardUpperMessageCtlF},
        {BitBtn23, Text::MainAttachAFileCtlU},
        {BitBtn41, Text::MainFirstMessage_1_26},
        {BitBtn16, Text::MainPreviousMessage_1_27},
        {BitBtn17, Text::MainNextMessage_1_28},
        {BitBtn42, Text::MainLastMessage_1_29},
        {BitBtn18, Text::MainDeleteThisMessage_1_30},
        {BitBtn19, Text::MainDeleteAllMessage},
        {BitBtn13, Text::MainMyDiary},
        {BitBtn14, Text::MainAlarm},
        {BitBtn43, Text::MainAfterSendAMessageDo},
        {BitBtn32, Text::MainDeleteSelectedRecipients},
        {BitBtn33, Text::MainDeleteAllMessage_1_36},
        {ListBox2, Text::MainYouCanDeleteSelectedRecipients},
        {BitBtn21, Text::MainSaveUpperRecipientsToMy},
        {BitBtn11, Text::MainRecallMyGroup},
        {StaticText2, Text::MainRecipientsNumber},
        {BitBtn45, Text::MainAddRecipientsFromSentMessage},
        {BitBtn1, Text::MainSendThisMessageToSelected},
        {BitBtn6, Text::MainNewMessageClearCtlN},
        {BitBtn24, Text::MainHello},
        {BitBtn25, Text::MainThankYou},
        {BitBtn26, Text::MainYes},
        {BitBtn27, Text::MainNo},
        {BitBtn28, Text::MainOk},
        {BitBtn29, Text::MainWait},
        {BitBtn30, Text::MainMyMessages},
        {BitBtn35, Text::MainSpecialCharactersTable},
        {Image11, Text::MainOpenDownFolder},
        {Image5, Text::MainRightClickToChangeInternet},
        {Image10, Text::MainClickToOpenAttachedFile},
    };
    for (const auto& h : hints) {
        QString hint = L(h.text);
        if (h.w->property("unbuilt").toBool() && !h.w->isEnabled())
            hint += L(Text::NotAvailableYet);
        // Escaped so a hint containing "<" or "&" is shown literally rather than taken as rich
        // text by the tool tip.
        h.w->setToolTip(hint.toHtmlEscaped());
    }
}

// N1 is set here and also by LockGuard::apply_language, both to MainPasswordLock. m_tray then
// redresses its own menu.
void TForm1::dress_menus() {
    const struct {
        QAction* action;
        Text text;
    } items[] = {
        {N1, Text::MainPasswordLock},
        {OpenExplorer2, Text::MainOpenExplorer},
        {OpenAttachent1, Text::MainOpenAttachment},
        {Print2, Text::MainPrint},
        {N16, Text::MainSaveListboxesMainWidth},
        {Copy2, Text::MainCopy},
        {SelectAll2, Text::MainSelectAll},
        {N15, Text::MainSpecialCharactersTable_1_69},
        {Openexplorer1, Text::MainOpenExplorer_1_70},
        {Print1, Text::MainPrint_1_71},
        {N17, Text::MainSaveListboxesMainWidth_1_72},
        {Copy1, Text::MainCopy_1_73},
        {Paste1, Text::MainPaste},
        {Cut1, Text::MainCut},
        {Delete1, Text::MainDelete},
        {SelectAll1, Text::MainSelectAll_1_77},
        {Undo1, Text::MainUndo},
        {MyMsg1, Text::MainMyMsg},
        {Reply1, Text::MainReply},
        {ReplyAll1, Text::MainReplyAll},
        {Forward1, Text::MainForward},
        {UploadFile1, Text::MainUploadFile},
        {Send1, Text::MainSend},
        {New1, Text::MainNew},
        {EnterSend1, Text::MainEnterSend},
    };
    for (const auto& x : items)
        x.action->setText(L(x.text));
    m_tray->dress();
}

// The user colours go to the recipient list, the recipient-name box and the user panel. The
// message colours go to both memos and their panels.
void TForm1::dress_colors(const ColorSettings& c) {
    for (QWidget* w : std::initializer_list<QWidget*>{ListBox2, Edit3})
        set_colors(w, c.user_bg, c.user_fg);
    m_users->dress_colors(c.user_bg, c.user_fg);
    for (QWidget* w : std::initializer_list<QWidget*>{Memo1, Memo2})
        set_colors(w, c.msg_bg, c.msg_fg);
    // The panels' labels and the "To :" box sit on the message background: they take its text
    // colour, or a dark scheme hides them.
    for (QWidget* w : std::initializer_list<QWidget*>{Panel12, Panel14})
        set_colors(w, c.msg_bg, c.msg_fg);
}

// Applies every field unconditionally, unlike apply_settings. The second splitter pane is never
// under 100: width 368 with panel2 81 gives 287, and width 150 gives 100.
void TForm1::apply_colors(const ColorSettings& c) {
    dress_colors(c);
    state().WAV_FILE = c.wav_file;
    state().beep_disable = c.beep_disable;
    font_index = c.font_index;
    panel2_Width = c.panel2_width;
    panel4_Width = c.panel4_width;
    UpperSplit->setSizes({panel2_Width, qMax(width() - panel2_Width, 100)});
    LowerSplit->setSizes({panel4_Width, qMax(width() - panel4_Width, 100)});
    resize(c.form_width, c.form_height);
}

// Returns the widths the user set. m_laid_out decides between the stored values and the splitters'
// own, and value(0, ...) falls back to the stored width when a splitter reports no sizes.
PanelSizes TForm1::sizes_in_force() const {
    // Before the first layout the splitters report sizes of their own making, not the user's.
    if (!m_laid_out)
        return {panel2_Width, panel4_Width, width(), height()};
    return {UpperSplit->sizes().value(0, panel2_Width), LowerSplit->sizes().value(0, panel4_Width), width(), height()};
}

void TForm1::apply_settings(const Settings& s) {
    // On the first call there is no earlier Settings, so `before` is a default one and each "first
    // ||" branch applies whatever it compares.
    const bool first = !m_settings;
    const Settings before = first ? Settings{} : *m_settings;
    m_settings = s;
    const AppConfig& c = s.config;
    const AppConfig& was = before.config;
    // An empty identity never replaces the current one, and an unchanged one does not reset the
    // box's cursor.
    if (!s.networks.identity.isEmpty() && s.networks.identity != identity())
        set_identity(s.networks.identity);
    home_str = s.home;
    ProgramState& st = state();
    st.Max_msg = c.max_msg;
    st.udp_port = s.udp_port();
    st.down_dir = s.down_dir;
    // Form10 gets the download folder only when it exists at this moment.
    if (Form10)
        Form10->down_dir = s.down_dir;
    if (first || s.colors.wav_file != before.colors.wav_file || s.colors.beep_disable != before.colors.beep_disable) {
        st.WAV_FILE = s.colors.wav_file;
        st.beep_disable = s.colors.beep_disable;
        // The speaker picture shows unless the sound file setting is the string "0". The X mark is
        // hidden whenever the sound settings change.
        Image4->setVisible(s.colors.wav_file != u"0");
        Label1->hide();
    }
    const ColorSettings& k = s.colors;
    const ColorSettings& old = before.colors;
    if (first || k.user_bg != old.user_bg || k.msg_bg != old.msg_bg || k.user_fg != old.user_fg ||
        k.msg_fg != old.msg_fg)
        dress_colors(k);
    // The split uses the stored form width rather than the current one, because the resize to that
    // width follows in the same step.
    if (first || s.panel_sizes() != before.panel_sizes()) {
        panel2_Width = k.panel2_width;
        panel4_Width = k.panel4_width;
        form1_Width = k.form_width;
        form1_Height = k.form_height;
        UpperSplit->setSizes({panel2_Width, qMax(k.form_width - panel2_Width, 100)});
        LowerSplit->setSizes({panel4_Width, qMax(k.form_width - panel4_Width, 100)});
        resize(k.form_width, k.form_height);
    }
    if (first || k.font_index != old.font_index) {
        font_index = k.font_index;
        apply_message_font();
    }
    startup = c.startup;
    hotkey = c.hotkey;
    no_wmtest = c.no_wmtest;
    on_noclr = c.on_noclr;
    // The charset code is only stored; set_font_charset below changes nothing.
    mycharset = charset_code(c.charset_index);
    set_font_charset();
    // Ticked exactly when the setting is 1; any other value unticks it.
    if (first || c.enter_send != was.enter_send)
        EnterSend1->setChecked(c.enter_send == 1);
    // At start the first tick registers the key and switches no-clear on.
    if (!first && (c.hotkey != was.hotkey || c.no_wmtest != was.no_wmtest) && m_hotkey) {
        m_hotkey->unregister();
        if (c.no_wmtest == 0)
            register_hotkey(); // tells the user when the key is taken
    }
    if (!first && c.on_noclr != was.on_noclr) {
        // Only later changes touch it; at start no_clear_on is set by the first tick. The button's
        // check and its Skin picture follow the new value.
        st.no_clear_on = c.on_noclr == 1;
        BitBtn43->setChecked(st.no_clear_on);
        if (Skin)
            Skin->btnImage(BitBtn43, st.no_clear_on ? 9 : 8);
    }
    // The language goes last, so the hints and skin pictures it rebuilds see all the settings
    // above already in force.
    if (first || s.lang_name != before.lang_name) {
        lang_name = s.lang_name;
        apply_language();
    }
}

void TForm1::set_font_charset() {
    // Qt picks glyphs per character, so the charset code has nothing to switch here; it is kept for
    // the settings file and the notice popup.
}

// message_font_pixel_height gives a pixel height for the index. Zero or less leaves both memos as
// they are; otherwise only the size changes and the family is kept.
void TForm1::apply_message_font() {
    const int px = message_font_pixel_height(font_index);
    if (px <= 0)
        return;
    for (Memo* m : {Memo1, Memo2}) {
        QFont f = m->font();
        f.setPixelSize(px);
        m->setFont(f);
    }
}

} // namespace cw
