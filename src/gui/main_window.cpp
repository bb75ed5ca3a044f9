#include "gui/main_window.h"

#include "clock.h"
#include "gui/about_window.h"
#include "gui/character_table_window.h"
#include "gui/group_list_window.h"
#include "gui/icon_window.h"
#include "gui/notice_window.h"
#include "messaging/firewall_help.h"
#include "messaging/groups.h"
#include "messaging/message_text.h"
#include "net/messenger.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/hotkey.h"
#include "platform/sound.h"
#include "program_flags.h"
#include "settings/language_table.h"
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
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

constexpr int kButton = 21;

QColor from_tcolor(qint64 c) {
    // Platform colour numbers are 0x00BBGGRR; negative ones name system colours, which keep the design look.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void set_colors(QWidget* w, const std::optional<qint64>& bg, const std::optional<qint64>& fg) {
    QPalette p = w->palette();
    if (bg && *bg >= 0) {
        p.setColor(QPalette::Base, from_tcolor(*bg));
        p.setColor(QPalette::Window, from_tcolor(*bg));
        p.setColor(QPalette::Button, from_tcolor(*bg));
    }
    if (fg && *fg >= 0) {
        p.setColor(QPalette::Text, from_tcolor(*fg));
        p.setColor(QPalette::WindowText, from_tcolor(*fg));
        p.setColor(QPalette::ButtonText, from_tcolor(*fg));
    }
    w->setPalette(p);
    w->setAutoFillBackground(bg.has_value());
}

QFrame* panel(const char* name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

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

QPixmap theme_pixmap(const char* icon, QStyle::StandardPixmap fallback, int size = 18) {
    QIcon i = QIcon::fromTheme(QString::fromLatin1(icon));
    if (i.isNull())
        i = QApplication::style()->standardIcon(fallback);
    return i.pixmap(size, size);
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(u"TForm1"_s);
    setWindowTitle(u"Chimewick II"_s);
    build();
    connect_actions();
    build_compose();
    apply_language();
    resize(368, 494);
}

// The icon window has no parent (it must outlive a minimised main window), so it is ours to free.
TForm1::~TForm1() {
    delete Form13;
}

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

void TForm1::build() {
    const auto std_button = [this](const char* name, QStyle::StandardPixmap sp, QWidget* parent) {
        QToolButton* b = button(name, "", parent);
        b->setIcon(style()->standardIcon(sp));
        return b;
    };
    const auto icon_button = [this, &std_button](const char* name, const char* icon, QStyle::StandardPixmap sp,
                                                 QWidget* parent) {
        QToolButton* b = std_button(name, sp, parent);
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon));
        if (!themed.isNull())
            b->setIcon(themed);
        return b;
    };

    // Upper part: user list beside the viewer.
    Panel1 = panel("Panel1", this);
    UpperSplit = new QSplitter(Qt::Horizontal, Panel1);
    UpperSplit->setObjectName(u"UpperSplit"_s);
    UpperSplit->setChildrenCollapsible(false);
    UpperSplit->setHandleWidth(3);
    Panel2 = panel("Panel2", UpperSplit);
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    StaticText1 = label("StaticText1", Panel2);
    StaticText1->setText(u"0"_s);
    BitBtn8 = icon_button("BitBtn8", "view-refresh", QStyle::SP_BrowserReload, Panel2);
    BitBtn31 = icon_button("BitBtn31", "preferences-system", QStyle::SP_FileDialogDetailedView, Panel2);
    ListBox9 = new QListWidget(Panel2);
    ListBox9->setObjectName(u"ListBox9"_s);
    ListBox9->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox9->setContextMenuPolicy(Qt::CustomContextMenu);
    {
        auto* top = new QHBoxLayout;
        top->setSpacing(0);
        top->addWidget(StaticText1, 1);
        top->addWidget(BitBtn8);
        top->addWidget(BitBtn31);
        auto* v = new QVBoxLayout(Panel2);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(1);
        v->addWidget(ComboBox1);
        v->addLayout(top);
        v->addWidget(ListBox9, 1);
    }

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
    Label1 = click_label("Label1", Image4);
    Label1->setText(u"X"_s);
    Label1->setStyleSheet(u"color: red; font-weight: bold;"_s);
    Label1->setGeometry(4, 0, 12, 16);
    Label1->hide();
    BitBtn12 = icon_button("BitBtn12", "help-about", QStyle::SP_MessageBoxQuestion, Panel11);
    {
        auto* h = new QHBoxLayout(Panel11);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        for (QWidget* w : std::initializer_list<QWidget*>{BitBtn39, BitBtn3, Label11})
            h->addWidget(w);
        auto* slash = new QLabel(u"/"_s, Panel11);
        h->addWidget(slash);
        for (QWidget* w : std::initializer_list<QWidget*>{Label4, BitBtn4, BitBtn40, BitBtn7, BitBtn5, BitBtn38})
            h->addWidget(w);
        h->addSpacing(3);
        for (QWidget* w : std::initializer_list<QWidget*>{Image6, Label3, Image7, Image3})
            h->addWidget(w);
        h->addStretch(1);
        for (QWidget* w : std::initializer_list<QWidget*>{BitBtn37, BitBtn36, Image4, BitBtn12})
            h->addWidget(w);
    }
    Memo1 = new Memo(Panel12);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    ToLabel = label("ToLabel", Panel12);
    ToLabel->setText(u"To :"_s);
    Memo4 = new Memo(Panel12);
    Memo4->setObjectName(u"Memo4"_s);
    Memo4->setReadOnly(true);
    Memo4->setFixedHeight(20);
    Memo4->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        auto* to = new QHBoxLayout;
        to->setSpacing(2);
        to->addWidget(ToLabel);
        to->addWidget(Memo4, 1);
        auto* v = new QVBoxLayout(Panel12);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(1);
        v->addWidget(Panel11);
        v->addWidget(Memo1, 1);
        v->addLayout(to);
    }
    UpperSplit->setStretchFactor(1, 1);
    // The viewer's button strip may be clipped on a narrow window; the user list keeps its width.
    Panel12->setMinimumWidth(120);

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

    // Lower part: recipients beside the compose box.
    Panel3 = panel("Panel3", this);
    LowerSplit = new QSplitter(Qt::Horizontal, Panel3);
    LowerSplit->setObjectName(u"LowerSplit"_s);
    LowerSplit->setChildrenCollapsible(false);
    LowerSplit->setHandleWidth(3);
    Panel4 = panel("Panel4", LowerSplit);
    ListBox2 = new QListWidget(Panel4);
    ListBox2->setObjectName(u"ListBox2"_s);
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
    LowerSplit->setStretchFactor(1, 1);
    Panel14->setMinimumWidth(120);
    Panel4->setMinimumWidth(40);
    Panel2->setMinimumWidth(40);
    BitBtn43 = icon_button("BitBtn43", "edit-paste", QStyle::SP_DialogNoButton, this);
    BitBtn43->setCheckable(true);
    BitBtn32 = icon_button("BitBtn32", "list-remove", QStyle::SP_DialogDiscardButton, this);
    BitBtn33 = icon_button("BitBtn33", "edit-clear-all", QStyle::SP_DialogResetButton, this);
    StaticText2 = label("StaticText2", this);
    StaticText2->setText(u"0"_s);
    BitBtn1 = icon_button("BitBtn1", "mail-send", QStyle::SP_ArrowRight, this);
    BitBtn1->setFixedSize(40, 32);
    BitBtn1->setIconSize(QSize(24, 24));
    BitBtn6 = icon_button("BitBtn6", "document-new", QStyle::SP_FileIcon, this);
    BitBtn6->setFixedSize(40, 32);
    BitBtn6->setIconSize(QSize(24, 24));

    // Bottom row and status bar.
    Memo3 = new Memo(this);
    Memo3->setObjectName(u"Memo3"_s);
    Memo3->setReadOnly(true);
    Memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Image10 = click_label("Image10", this);
    Image10->setPixmap(theme_pixmap("mail-attachment", QStyle::SP_FileLinkIcon));
    Image11 = click_label("Image11", this);
    Image11->setPixmap(theme_pixmap("folder-download", QStyle::SP_DirOpenIcon));
    Image13 = click_label("Image13", this);
    Image13->setPixmap(theme_pixmap("folder", QStyle::SP_DirIcon));
    Image5 = click_label("Image5", this);
    Image5->setPixmap(theme_pixmap("go-home", QStyle::SP_DirHomeIcon));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    StatusBar1 = new StatusPanels({40, 150, 155}, this);
    StatusBar1->setObjectName(u"StatusBar1"_s);

    // The user directory, hidden until the diagnostic view shows it.
    ListBox3 = new QListWidget(this);
    ListBox3->setObjectName(u"ListBox3"_s);
    ListBox6 = new QListWidget(this);
    ListBox6->setObjectName(u"ListBox6"_s);
    ListBox3->hide();
    ListBox6->hide();
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->hide();

    // Menus.
    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(u"암호걸기"_s);
    N10 = PopupMenu1->addAction(u"팝업않기"_s);
    N10->setCheckable(true);
    N2 = PopupMenu1->addAction(u"최소아이콘화"_s);
    N2->setCheckable(true);
    close1 = PopupMenu1->addAction(u"종료하기"_s);
    PopupMenu4 = new QMenu(this);
    SelectAll3 = PopupMenu4->addAction(u"모두->받는이목록"_s);
    N12 = PopupMenu4->addAction(u"선택-> 받는이목록"_s);
    N13 = PopupMenu4->addAction(u"목록창폭,전체크기 저장"_s);
    ip1 = PopupMenu4->addAction(u"IP"_s);
    ViewerMenu = new QMenu(this);
    OpenExplorer2 = ViewerMenu->addAction(QString());
    OpenAttachent1 = ViewerMenu->addAction(QString());
    OpenAttachent1->setShortcut(QKeySequence(u"Ctrl+T"_s));
    Print2 = ViewerMenu->addAction(QString());
    Print2->setShortcut(QKeySequence(u"Ctrl+P"_s));
    N16 = ViewerMenu->addAction(QString());
    Copy2 = ViewerMenu->addAction(QString());
    Copy2->setShortcut(QKeySequence::Copy);
    SelectAll2 = ViewerMenu->addAction(QString());
    SelectAll2->setShortcut(QKeySequence::SelectAll);
    N15 = ViewerMenu->addAction(QString());
    ComposeMenu = new QMenu(this);
    for (QAction** a : {&Openexplorer1, &Print1, &N17, &Copy1, &Paste1, &Cut1, &Delete1, &SelectAll1, &Undo1, &MyMsg1,
                        &Reply1, &ReplyAll1, &Forward1, &UploadFile1, &Send1, &New1, &EnterSend1})
        *a = ComposeMenu->addAction(QString());
    EnterSend1->setCheckable(true);
    Reply1->setShortcut(QKeySequence(u"Ctrl+R"_s));
    ReplyAll1->setShortcut(QKeySequence(u"Ctrl+L"_s));
    Forward1->setShortcut(QKeySequence(u"Ctrl+F"_s));
    UploadFile1->setShortcut(QKeySequence(u"Ctrl+U"_s));
    Send1->setShortcut(QKeySequence(u"Ctrl+S"_s));
    New1->setShortcut(QKeySequence(u"Ctrl+N"_s));
    EnterSend1->setShortcut(QKeySequence(u"Ctrl+E"_s));

    CoolTrayIcon1 = new QSystemTrayIcon(this);
    CoolTrayIcon1->setObjectName(u"CoolTrayIcon1"_s);
    CoolTrayIcon1->setToolTip(u"Chimewick II"_s);
    set_tray_icon(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(1000);

    Form13 = new TForm13(nullptr);
    m_hotkey = new GlobalHotkey(this);

    Label3->setText(u"0"_s);
    Label11->setText(u"0"_s);
    Label4->setText(u"0"_s);
    Label8->setText(u"0"_s);
    Label10->setText(u"0"_s);
    Image7->hide();
    panel2_Width = 81;
    panel4_Width = 79;
    UpperSplit->setSizes({panel2_Width, 287});
    LowerSplit->setSizes({panel4_Width, 289});

    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TForm1::set_tray_icon(bool alternate) {
    const QIcon icon =
        alternate ? QIcon::fromTheme(u"mail-message-new"_s, style()->standardIcon(QStyle::SP_MessageBoxWarning))
                  : QIcon::fromTheme(u"mail-unread"_s, style()->standardIcon(QStyle::SP_ComputerIcon));
    CoolTrayIcon1->setIcon(icon);
    CoolTrayIcon1->setProperty("alternate", alternate);
}

void TForm1::apply_language() {
    const struct {
        QWidget* w;
        int index;
    } hints[] = {
        {BitBtn31, 1},  {BitBtn8, 2},   {StaticText1, 3}, {ComboBox1, 4},    {ListBox9, 5},  {BitBtn7, 6},
        {BitBtn39, 7},  {BitBtn3, 8},   {BitBtn4, 9},     {BitBtn40, 10},    {BitBtn5, 11},  {BitBtn38, 12},
        {BitBtn37, 13}, {BitBtn36, 14}, {BitBtn12, 15},   {BitBtn15, 16},    {BitBtn34, 17}, {BitBtn2, 18},
        {BitBtn22, 19}, {Edit3, 20},    {BitBtn10, 21},   {BitBtn9, 22},     {BitBtn44, 23}, {BitBtn20, 24},
        {BitBtn23, 25}, {BitBtn41, 26}, {BitBtn16, 27},   {BitBtn17, 28},    {BitBtn42, 29}, {BitBtn18, 30},
        {BitBtn19, 31}, {BitBtn13, 32}, {BitBtn14, 33},   {BitBtn43, 34},    {BitBtn32, 35}, {BitBtn33, 36},
        {ListBox2, 37}, {BitBtn21, 38}, {BitBtn11, 39},   {StaticText2, 40}, {BitBtn45, 41}, {BitBtn1, 42},
        {BitBtn6, 43},  {BitBtn24, 44}, {BitBtn25, 45},   {BitBtn26, 46},    {BitBtn27, 47}, {BitBtn28, 48},
        {BitBtn29, 49}, {BitBtn30, 50}, {BitBtn35, 51},   {Image13, 88},     {Image11, 88},  {Image5, 89},
        {Image10, 90},
    };
    for (const auto& h : hints)
        h.w->setToolTip(L(1, h.index).toHtmlEscaped());
    QAction* const actions[] = {N1,     N10,       N2,        close1,        OpenExplorer2, OpenAttachent1,
                                Print2, N16,       Copy2,     SelectAll2,    SelectAll3,    N12,
                                N13,    ip1,       N15,       Openexplorer1, Print1,        N17,
                                Copy1,  Paste1,    Cut1,      Delete1,       SelectAll1,    Undo1,
                                MyMsg1, Reply1,    ReplyAll1, Forward1,      UploadFile1,   Send1,
                                New1,   EnterSend1};
    for (int i = 0; i < int(std::size(actions)); ++i)
        actions[i]->setText(L(1, 55 + i));
    Memo3->setLines({L(1, 87)});
    // Status panel captions until the first events replace them.
    StatusBar1->setPanelText(0, L(1, 52));
    StatusBar1->setPanelText(1, L(1, 53));
    StatusBar1->setPanelText(2, L(1, 54));
    BitBtn36->setToolTip(L(0, 47));
    BitBtn37->setToolTip(L(0, 49));
    dress_compose();
}

void TForm1::apply_colors(const ColorSettings& c) {
    for (QWidget* w : std::initializer_list<QWidget*>{ListBox2, ListBox9, Edit3, ComboBox1})
        set_colors(w, c.user_bg, c.user_fg);
    for (QWidget* w : std::initializer_list<QWidget*>{Memo1, Memo2})
        set_colors(w, c.msg_bg, c.msg_fg);
    for (QWidget* w : std::initializer_list<QWidget*>{Panel12, Panel14})
        set_colors(w, c.msg_bg, std::nullopt);
    WAV_FILE = c.wav_file;
    beep_disable = c.beep_disable;
    font_index = c.font_index;
    panel2_Width = c.panel2_width;
    panel4_Width = c.panel4_width;
    UpperSplit->setSizes({panel2_Width, qMax(width() - panel2_Width, 100)});
    LowerSplit->setSizes({panel4_Width, qMax(width() - panel4_Width, 100)});
    resize(c.form_width, c.form_height);
    Image4->setVisible(WAV_FILE != u"0");
}

void TForm1::set_font_charset() {
    // Qt picks glyphs per character, so the charset code has nothing to switch here; it is kept for
    // the settings file and the notice popup.
}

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

// ---------------------------------------------------------------- viewer

void TForm1::attach_store(MessageStore* store) {
    m_store = store;
    refresh_counters();
}

void TForm1::refresh_counters() {
    if (!m_store)
        return;
    Label4->setText(QString::number(m_store->List1().size()));
    if (!flags().msg_pinned)
        Label11->setText(QString::number(m_store->recv_index + 1));
    Label10->setText(QString::number(m_store->List2().size()));
    Label8->setText(QString::number(m_store->sent_index + 1));
    Label3->setText(QString::number(flags().new_msg_count));
}

void TForm1::Set_Recv_Memo(const QStringList& mylist1) {
    QStringList copy = mylist1;
    if (copy.size() > 4) {
        for (const QString& word : {u"[첨부]"_s, u"[Attachment]"_s}) {
            const qsizetype at = copy[4].indexOf(word, 0, Qt::CaseInsensitive);
            if (at >= 0)
                copy[4].replace(at, word.size(), u"[FILE]"_s);
        }
    }
    if (copy.size() < 3 || copy.size() < 4 || !copy[3].startsWith(u"-----")) {
        Memo4->clear();
    } else {
        const QString line = copy[2];
        const qsizetype colon = line.indexOf(u':');
        Memo4->setPlainText(colon > 0 ? line.mid(colon + 1) : QString());
        copy.removeAt(2);
        Memo4->toTop();
    }
    Memo1->setLines(copy);
}

void TForm1::top_scroll_memo() {
    Memo1->toTop();
}

void TForm1::show_received(int index) {
    if (!m_store || index < 0 || index >= m_store->List1().size())
        return;
    Set_Recv_Memo(decode_stored(m_store->List1()[index]));
}

void TForm1::show_sent(int index) {
    if (!m_store || index < 0 || index >= m_store->List2().size())
        return;
    QStringList lines = decode_stored(m_store->List2()[index]);
    Memo3->clear();
    if (!lines.isEmpty() && !lines.last().isEmpty() && lines.last().startsWith(QChar(3))) {
        Memo3->setPlainText(lines.takeLast().mid(1));
        Memo3->toTop();
    }
    Memo2->setLines(lines);
}

void TForm1::mark_read() {
    if (flags().new_msg_count == 1 && !flags().msg_pinned) {
        flags().new_msg_count = 0;
        Label3->setText(u"0"_s);
        Image7->hide();
        Image3->show();
    }
}

void TForm1::clear_msg() {
    flags().new_msg_pending = false;
    mark_read();
}

void TForm1::set_pinned(bool pinned) {
    flags().msg_pinned = pinned;
    BitBtn7->setChecked(pinned);
    for (QToolButton* b : {BitBtn3, BitBtn4, BitBtn5, BitBtn38, BitBtn39, BitBtn40})
        b->setEnabled(!pinned);
    if (!pinned && m_store) {
        m_store->recv_index = int(m_store->List1().size()) - 1;
        refresh_counters();
        if (m_store->List1().isEmpty())
            Set_Recv_Memo({});
        else
            show_received(m_store->recv_index);
    }
}

void TForm1::toggle_mute() {
    if (Label1->isHidden()) {
        pre_WAV_FILE = WAV_FILE;
        WAV_FILE = u"0"_s;
        Label1->show();
        beep_disable = true;
    } else {
        WAV_FILE = pre_WAV_FILE;
        Label1->hide();
        beep_disable = false;
    }
    if (m_messenger)
        m_messenger->set_sound(WAV_FILE, beep_disable);
}

// ---------------------------------------------------------------- users and recipients

void TForm1::set_directory(const QStringList& identities, const QStringList& addresses) {
    ListBox3->clear();
    ListBox3->addItems(identities);
    ListBox6->clear();
    ListBox6->addItems(addresses);
    run_group_filter();
}

static QStringList items_of(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

void TForm1::run_group_filter() {
    const QStringList identities = items_of(ListBox3);
    const GroupFilter f = group_filter(identities, ComboBox1->currentText());
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(f.choices);
    ComboBox1->setCurrentIndex(f.selected);
    ListBox9->clear();
    ListBox9->addItems(f.users);
    StatusBar1->setPanelText(0, u"All "_s + QString::number(identities.size()));
    StaticText1->setText(QString::number(ListBox9->count()));
}

void TForm1::refresh_recipient_count() {
    StaticText2->setText(QString::number(ListBox2->count()));
}

void TForm1::check_item(const QString& text) {
    if (!ListBox2->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        Dialogs::inform(this, L(0, 29));
        return;
    }
    if (!text.isEmpty() && text != u"@")
        ListBox2->addItem(text);
    refresh_recipient_count();
}

void TForm1::add_selected_users(bool skip_own, bool blank_result) {
    if (blank_result && Memo3->toPlainText().startsWith(u'[')) {
        QStringList lines = Memo3->lines();
        if (!lines.isEmpty())
            lines[0].clear();
        Memo3->setLines(lines);
    }
    const QString chosen = ComboBox1->currentText();
    for (int i = 0; i < ListBox9->count(); ++i) {
        if (!ListBox9->item(i)->isSelected())
            continue;
        const QString id = identity_of_entry(ListBox9->item(i)->text(), chosen);
        if (skip_own && id == Edit2->text())
            continue;
        if (ListBox2->findItems(id, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            ListBox2->addItem(id);
    }
    refresh_recipient_count();
}

void TForm1::remove_recipients(bool selected_only, bool clear_result_first) {
    if (clear_result_first && Memo3->toPlainText().startsWith(u'['))
        Memo3->clear();
    if (!selected_only) {
        ListBox2->clear();
    } else {
        for (int i = ListBox2->count() - 1; i >= 0; --i)
            if (ListBox2->item(i)->isSelected())
                delete ListBox2->takeItem(i);
    }
    refresh_recipient_count();
}

QString TForm1::address_of(const QString& identity) const {
    if (identity.startsWith(u'@'))
        return internet_address_of ? internet_address_of(identity) : QString();
    if (identity == Edit2->text())
        return local_address;
    const QStringList ids = items_of(ListBox3);
    const qsizetype i = ids.indexOf(identity);
    return i >= 0 && i < ListBox6->count() ? ListBox6->item(int(i))->text() : QString();
}

// ---------------------------------------------------------------- life cycle

void TForm1::push_down() {
    showMinimized();
    // Into the notification area when there is one; otherwise the taskbar keeps the way back.
    if (CoolTrayIcon1->isVisible())
        hide();
    if (flags().icon_mode) {
        Form13->hide();
        Form13->placeInWorkArea();
        Form13->show();
    }
}

void TForm1::pop_up() {
    if (flags().pw_locked)
        return; // the password check arrives with the lock window
    flags().new_msg_pending = false;
    Form13->hide();
    showNormal();
    if (!Dialogs::dialog_open()) {
        raise();
        activateWindow();
    }
    show();
    Memo2->setFocus();
}

void TForm1::on_hotkey() {
    if (isVisible() && !isMinimized()) {
        flags().new_msg_pending = false;
        push_down();
    } else {
        pop_up();
    }
}

void TForm1::on_tray_click() {
    if (today_window_open && today_window_open())
        return;
    if (!flags().pw_locked && isVisible() && !isMinimized())
        push_down();
    else
        pop_up();
}

void TForm1::toggle_icon_window() {
    ProgramFlags& f = flags();
    if (f.pw_locked)
        return;
    if (f.icon_mode) {
        f.popup_blocked = false;
        f.icon_mode = false;
        N2->setChecked(false);
        showNormal();
        show();
        Form13->hide();
    } else {
        showMinimized();
        hide();
        f.popup_blocked = true;
        f.icon_mode = true;
        N2->setChecked(true);
        N10->setChecked(false);
        f.no_popup_on = false;
        Form13->showNewMessage(false);
        Form13->placeInWorkArea();
        Form13->show();
    }
}

void TForm1::close_request(int parameter) {
    flags().new_msg_pending = false;
    if (parameter == 1) {
        exit_program();
        return;
    }
    if (parameter == 2)
        pop_up();
    else
        push_down();
}

void TForm1::exit_program() {
    if (m_exiting)
        return;
    m_exiting = true;
    Timer1->stop();
    m_hotkey->unregister();
    if (leave_network)
        leave_network();
    CoolTrayIcon1->hide();
    Form13->hide();
    Q_EMIT exitRequested();
}

void TForm1::show_message(const QString& str) {
    if (!Form12) {
        Form12 = new TForm12(this);
        form12_close = false;
        connect(Form12, &TForm12::closeRequested, this, [this] { form12_close = true; });
    }
    Form12->setText(str, mycharset);
    const QScreen* s = screen();
    Form12->place_beside(frameGeometry(), s ? s->availableGeometry() : QRect());
    Form12->show();
}

void TForm1::play_arrival_sound(bool beep, const QString& wav_file) {
    if (beep)
        Sound::beep();
    if (wav_file.isEmpty())
        return;
    QString path = wav_file;
    if (QFileInfo(path).isRelative()) {
        const QString shipped = shipped_file(path);
        if (!shipped.isEmpty())
            path = shipped;
    }
    Sound::play(path);
}

void TForm1::attach_messenger(Messenger* m) {
    m_messenger = m;
    attach_store(&m->store());
    local_address = m->own_address();
    internet_address_of = [m](const QString& name) { return m->ip_names().address_of(name); };
    search_network = [m] { m->search_network(); };
    m->set_sound(WAV_FILE, beep_disable);

    connect(m, &Messenger::status_text, this, [this](const QString& t) { StatusBar1->setPanelText(1, t); });
    connect(m, &Messenger::result_text_changed, this, [this](const QString& t) {
        Memo3->setPlainText(t);
        Memo3->setToolTip(split_lines(t).value(0).toHtmlEscaped());
        Memo3->toTop();
    });
    connect(m, &Messenger::notice, this, [this](const QString& t) { show_message(t); });
    connect(m, &Messenger::popup_requested, this, [this] {
        if (arrival_pops_up && !arrival_pops_up())
            return;
        Form13->hide();
        showNormal();
        show();
    });
    connect(m, &Messenger::foreground_requested, this, [this] {
        if (arrival_pops_up && !arrival_pops_up())
            return;
        raise();
        activateWindow();
    });
    connect(m, &Messenger::message_arrived, this, &TForm1::on_message_arrived);
    connect(m, &Messenger::sound_requested, this, &TForm1::play_arrival_sound);
    connect(m, &Messenger::counters_changed, this, [this] {
        refresh_counters();
        Image7->setVisible(flags().new_msg_count > 0);
        Image3->setVisible(flags().new_msg_count == 0);
    });
    connect(m, &Messenger::directory_changed, this,
            [this, m] { set_directory(m->directory().identities(), m->directory().addresses()); });
    connect(m, &Messenger::search_started, this, [this] { BitBtn8->setEnabled(false); });
    connect(m, &Messenger::search_finished, this, [this] { BitBtn8->setEnabled(true); });
    connect(m, &Messenger::send_started, this, [this] {
        BitBtn1->setEnabled(false);
        Send1->setEnabled(false);
    });
    connect(m, &Messenger::send_finished, this, &TForm1::on_send_finished);
    connect(m, &Messenger::listen_failed, this, [this](int port, const QString& reason) {
        // Told once the window is up; the rest of the program works without that port.
        QTimer::singleShot(0, this, [this, port, reason] {
            Dialogs::inform(this, u"Cannot listen on port %1: %2\n\n"_s.arg(port).arg(reason) + firewall_help());
        });
    });
    connect(BitBtn8, &QToolButton::clicked, m, &Messenger::search_network);

    if (m_store && !m_store->List1().isEmpty())
        show_received(m_store->recv_index);
    flags().sent_view_fresh = m_store && !m_store->List2().isEmpty();
    attach_compose(m);
}

void TForm1::on_message_arrived(const ArrivedMessage& message) {
    if (!message.pinned) {
        Set_Recv_Memo(message.lines);
        Label11->setText(QString::number(m_store ? m_store->recv_index + 1 : 0));
    }
    if (m_store)
        Label4->setText(QString::number(m_store->List1().size()));
    top_scroll_memo();
}

void TForm1::send_action() {
    if (!m_messenger || m_messenger->sending())
        return;
    QStringList recipients;
    for (int i = 0; i < ListBox2->count(); ++i)
        recipients << ListBox2->item(i)->text();
    m_messenger->send_message(recipients, Memo2->toPlainText(), attachment_path ? attachment_path() : QString());
}

void TForm1::on_send_finished(const SendOutcome& outcome) {
    BitBtn1->setEnabled(true);
    Send1->setEnabled(true);
    refresh_counters();
    if (outcome.recipients == 0)
        return;
    if (outcome.all_failed) {
        flags().sent_view_fresh = false;
        return;
    }
    Memo2->clear();
    Memo2->setFocus();
    flags().sent_view_fresh = true;
    if (!flags().no_clear_on)
        ListBox2->clear();
    refresh_recipient_count();
}

void TForm1::register_hotkey() {
    if (no_wmtest == 1)
        return;
    if (!m_hotkey->register_hotkey(hotkey)) {
        const QString msg = GlobalHotkey::failure_message(hotkey);
        if (!msg.isEmpty())
            Dialogs::inform(this, msg);
    }
}

// The once-a-second heartbeat.
void TForm1::Timer1Timer() {
    ProgramFlags& f = flags();
    if (f.first_tick) {
        if (local_address.isEmpty()) {
            Timer1->stop();
            Dialogs::inform(this, L(0, 73) + u'\r' + L(0, 74));
        } else if (search_network) {
            search_network();
        }
        ProgressBar1->hide();
        f.first_tick = false;
        const bool today = today_window_open && today_window_open();
        if (!today) {
            if (startup == 2) {
                showMinimized();
                hide();
                f.popup_blocked = true;
                f.icon_mode = true;
                N2->setChecked(true);
                Form13->showNewMessage(false);
                Form13->placeInWorkArea();
                Form13->show();
            } else if (startup == 0) {
                push_down();
            } else if (startup == 1) {
                push_down();
                N10->setChecked(true);
                N10->trigger();
            }
        } else {
            hide();
        }
        register_hotkey();
        if (on_noclr == 1) {
            f.no_clear_on = true;
            BitBtn43->setChecked(true);
        }
        set_font_charset();
        if (QSystemTrayIcon::isSystemTrayAvailable())
            CoolTrayIcon1->show();
        CoolTrayIcon1->setProperty("enabled", true);
    }

    if (Form14 && form14_close) {
        form14_close = false;
        Form14->hide();
        Form14->deleteLater();
        Form14 = nullptr;
    }
    if (Form12 && form12_close) {
        form12_close = false;
        Form12->deleteLater();
    }
    if (Form16 && form16_close) {
        form16_close = false;
        Form16->deleteLater();
    }

    const QDateTime now = Clock::current();
    const QString marker = am_pm(now.time());
    const QString word = marker == u"AM" ? L(0, 25) : L(0, 26);
    const QString time = clock_time(now.time());
    StatusBar1->setPanelText(2, clock_date(now.date()) + u' ' + word + time);
    const int hour = time.left(2).toInt();
    const int minute = time.mid(3, 2).toInt();
    const int second = time.mid(6, 2).toInt();

    if (Form13) {
        if (f.new_msg_pending && second != f.last_blink_second) {
            Form13->showNewMessage(true);
            set_tray_icon(second % 2 == 1);
        }
        f.last_blink_second = second;
        if (f.popup_blocked && !f.new_msg_pending) {
            Form13->showNewMessage(false);
            set_tray_icon(true);
        } else if (!f.popup_blocked && !f.new_msg_pending) {
            Form13->showNewMessage(false);
            set_tray_icon(false);
        }
    }
    if (alarm_check)
        alarm_check(marker, hour, minute, second);
    if (marker == u"AM" && hour == 12 && minute == 0 && second == 0 && midnight_refresh)
        midnight_refresh();
}

// ---------------------------------------------------------------- layout

void TForm1::place_rows() {
    const bool c = small_h;
    const int W = width();
    Panel1->setGeometry(0, 0, W, c ? 145 : 183);
    UpperSplit->setGeometry(0, 0, W, Panel1->height() - 1);
    const int rowA = c ? 144 : 182;
    const int x0 = 0;
    int x = x0;
    for (QToolButton* b : {BitBtn15, BitBtn34, BitBtn2, BitBtn22}) {
        b->move(x, rowA);
        x += 20;
    }
    Label8->setGeometry(W - 70, rowA + 3, 24, 16);
    Label10->setGeometry(W - 44, rowA + 3, 24, 16);
    Label7->setGeometry(W - 4, rowA, 4, 8);
    const int rowB = c ? 167 : 205;
    Edit3->setGeometry(0, c ? 169 : 207, 60, 20);
    BitBtn10->move(60, c ? 169 : 207);
    x = 84;
    for (QToolButton* b : {BitBtn9, BitBtn44, BitBtn20, BitBtn23}) {
        b->move(x, rowB);
        x += kButton;
    }
    x += 4;
    for (QToolButton* b : {BitBtn41, BitBtn16, BitBtn17, BitBtn42, BitBtn18, BitBtn19}) {
        b->move(x, rowB);
        x += kButton;
    }
    x += 4;
    for (QToolButton* b : {BitBtn13, BitBtn14, BitBtn45}) {
        b->move(x, rowB);
        x += kButton;
    }
    const int p3top = c ? 191 : 227;
    const int p3h = c ? 98 : 198;
    Panel3->setGeometry(0, p3top, W, p3h);
    LowerSplit->setGeometry(0, 0, W, p3h);
    const int listTop = c ? 25 : 40;
    ListBox2->setGeometry(0, listTop, Panel4->width(), c ? 72 : 157);
    const int row3 = c ? 191 : 242;
    x = 0;
    for (QToolButton* b : {BitBtn43, BitBtn32, BitBtn33}) {
        b->move(x, row3);
        b->raise();
        x += 20;
    }
    StaticText2->setGeometry(62, row3 + 3, 16, 16);
    StaticText2->raise();
    BitBtn1->move(W - 41, c ? 190 : 230);
    BitBtn6->move(W - 41, c ? 225 : 264);
    BitBtn1->raise();
    BitBtn6->raise();

    const int bottom = p3top + p3h + 2;
    Memo3->setGeometry(0, bottom, qMax(Image13->x() - 48, 60), 22);
    ProgressBar1->setGeometry(Memo3->geometry());
    Image10->setGeometry(Image13->x() - 46, bottom, 22, 22);
    Image11->setGeometry(Image13->x() - 24, bottom, 22, 22);
    Image13->move(Image13->x(), bottom);
    Image5->move(Image5->x(), bottom);
    StatusBar1->setGeometry(0, height() - 22, W, 22);
}

void TForm1::layout_for_size() {
    if (m_in_layout)
        return;
    m_in_layout = true;
    Memo1->toTop();
    Memo2->toTop();
    for (Memo* m : {Memo1, Memo2})
        m->setInset(4, 4);

    int w = width();
    int h = height();
    if (w <= 332) {
        w = 293;
        StatusBar1->setPanelWidth(1, 0);
        Image13->move(176, Image13->y());
        Image5->hide();
    } else if (w <= 374) {
        w = 376;
        StatusBar1->setPanelWidth(1, 150);
        Image13->move(226, Image13->y());
        Image5->show();
    } else {
        StatusBar1->setPanelWidth(1, 150);
        Image5->show();
    }
    if (h < 436) {
        h = 376;
        small_h = true;
    } else if (small_h) {
        h = 506;
        small_h = false;
    }
    if (w != width() || h != height())
        resize(w, h);
    if (w > 332) {
        Image5->move(w - 122, Image5->y());
        if (w >= 375)
            Image13->move(Image5->x() - 28, Image13->y());
    }
    place_rows();
    m_in_layout = false;
}

void TForm1::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layout_for_size();
}

void TForm1::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
}

void TForm1::closeEvent(QCloseEvent* e) {
    if (m_exiting) {
        e->accept();
        return;
    }
    // The close box only minimises; the tray menu's exit ends the program.
    e->ignore();
    close_request(0);
}

// ---------------------------------------------------------------- actions and keys

void TForm1::connect_actions() {
    ProgramFlags& f = flags();
    Q_UNUSED(f);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(BitBtn12, &QToolButton::clicked, this, [this] {
        show_about(
            this, lang_name, [this] { push_down(); }, [this](const QString& notice) { show_message(notice); });
    });

    // Received side.
    connect(BitBtn39, &QToolButton::clicked, this, [this] {
        flags().new_msg_pending = false;
        flags().new_msg_count = 0;
        Image7->hide();
        Image3->show();
        if (m_store && !m_store->List1().isEmpty() && m_store->recv_index != 0) {
            m_store->recv_index = 0;
            show_received(0);
        }
        refresh_counters();
        top_scroll_memo();
    });
    connect(BitBtn3, &QToolButton::clicked, this, [this] {
        flags().new_msg_pending = false;
        if (flags().new_msg_count > 2) {
            --flags().new_msg_count;
        } else {
            flags().new_msg_count = 0;
            Image7->hide();
            Image3->show();
        }
        if (m_store && !m_store->List1().isEmpty() && m_store->recv_index > 0)
            show_received(--m_store->recv_index);
        refresh_counters();
        top_scroll_memo();
    });
    connect(BitBtn4, &QToolButton::clicked, this, [this] {
        flags().new_msg_pending = false;
        if (flags().new_msg_count != 0 && Label4->text() != Label11->text())
            ++flags().new_msg_count;
        if (m_store && !m_store->List1().isEmpty() && m_store->recv_index < m_store->List1().size() - 1)
            show_received(++m_store->recv_index);
        refresh_counters();
        top_scroll_memo();
    });
    connect(BitBtn40, &QToolButton::clicked, this, [this] {
        flags().new_msg_pending = false;
        if (m_store && !m_store->List1().isEmpty() && m_store->recv_index < m_store->List1().size() - 1) {
            m_store->recv_index = int(m_store->List1().size()) - 1;
            show_received(m_store->recv_index);
        }
        refresh_counters();
        top_scroll_memo();
    });
    connect(BitBtn5, &QToolButton::clicked, this, [this] {
        flags().new_msg_pending = false;
        flags().new_msg_count = qMax(flags().new_msg_count - 1, 0);
        if (m_store && !m_store->List1().isEmpty()) {
            m_store->remove_received(m_store->recv_index);
            m_store->recv_index = qMax(m_store->recv_index - 1, 0);
            if (!m_store->List1().isEmpty()) {
                show_received(m_store->recv_index);
            } else {
                m_store->recv_index = -1;
                Memo1->clear();
                Memo4->clear();
            }
        }
        if (flags().new_msg_count == 0) {
            Image7->hide();
            Image3->show();
        }
        refresh_counters();
        top_scroll_memo();
        if (m_store)
            m_store->save_recv_file();
    });
    connect(BitBtn38, &QToolButton::clicked, this, [this] {
        if (!Dialogs::ask_yes_no(this, L(0, 28)))
            return;
        flags().new_msg_pending = false;
        flags().new_msg_count = 0;
        if (m_store) {
            m_store->clear_received();
            m_store->recv_index = -1;
        }
        Memo1->clear();
        Image7->hide();
        Image3->show();
        Set_Recv_Memo({});
        refresh_counters();
        if (m_store)
            m_store->save_recv_file();
    });
    connect(BitBtn7, &QToolButton::clicked, this, [this] { set_pinned(!flags().msg_pinned); });

    // Sent side.
    connect(BitBtn41, &QToolButton::clicked, this, [this] {
        flags().new_msg_pending = false;
        if (m_store && !m_store->List2().isEmpty()) {
            m_store->sent_index = 0;
            show_sent(0);
            refresh_counters();
        }
    });
    connect(BitBtn16, &QToolButton::clicked, this, [this] {
        flags().new_msg_pending = false;
        if (!m_store || m_store->List2().isEmpty())
            return;
        if (Label8->text() == QString::number(m_store->List2().size()) && flags().sent_view_fresh)
            flags().sent_view_fresh = false;
        else if (m_store->sent_index > 0)
            --m_store->sent_index;
        show_sent(m_store->sent_index);
        refresh_counters();
    });
    connect(BitBtn17, &QToolButton::clicked, this, [this] {
        flags().new_msg_pending = false;
        if (m_store && !m_store->List2().isEmpty() && m_store->sent_index < m_store->List2().size() - 1) {
            ++m_store->sent_index;
            flags().sent_view_fresh = false;
            show_sent(m_store->sent_index);
            refresh_counters();
        }
    });
    connect(BitBtn42, &QToolButton::clicked, this, [this] {
        flags().new_msg_pending = false;
        if (m_store && !m_store->List2().isEmpty()) {
            m_store->sent_index = int(m_store->List2().size()) - 1;
            flags().sent_view_fresh = false;
            show_sent(m_store->sent_index);
            refresh_counters();
        }
    });
    connect(BitBtn18, &QToolButton::clicked, this, [this] {
        flags().new_msg_pending = false;
        if (!m_store)
            return;
        if (!flags().sent_view_fresh && !m_store->List2().isEmpty()) {
            m_store->remove_sent(m_store->sent_index);
            m_store->sent_index = qMax(m_store->sent_index - 1, 0);
        }
        flags().sent_view_fresh = false;
        if (m_store->List2().isEmpty()) {
            m_store->sent_index = -1;
            Memo2->clear();
            Memo3->clear();
        } else {
            show_sent(m_store->sent_index);
        }
        refresh_counters();
        m_store->save_send_file();
    });
    connect(BitBtn19, &QToolButton::clicked, this, [this] {
        flags().new_msg_pending = false;
        if (!Dialogs::ask_yes_no(this, L(0, 28) + u"  "_s))
            return;
        if (m_store) {
            m_store->clear_sent();
            m_store->sent_index = -1;
            m_store->save_send_file();
        }
        Memo3->clear();
        Memo2->clear();
        refresh_counters();
    });

    // New-message indicator and speaker.
    for (ClickLabel* l : {Label3, Image7, Image6})
        connect(l, &ClickLabel::clicked, this, &TForm1::clear_msg);
    connect(Image4, &ClickLabel::clicked, this, &TForm1::toggle_mute);
    connect(Label1, &ClickLabel::clicked, this, &TForm1::toggle_mute);

    // Users and recipients.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { run_group_filter(); });
    connect(ListBox9, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        check_item(identity_of_entry(item->text(), ComboBox1->currentText()));
        if (Memo3->toPlainText().startsWith(u'['))
            Memo3->clear();
    });
    connect(ListBox9, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        StatusBar1->setPanelText(1, identity_of_entry(item->text(), ComboBox1->currentText()));
    });
    connect(ListBox2, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { StatusBar1->setPanelText(1, item->text()); });
    connect(BitBtn15, &QToolButton::clicked, this, [this] { add_selected_users(false, true); });
    connect(N12, &QAction::triggered, this, [this] { add_selected_users(false, true); });
    connect(ip1, &QAction::triggered, this, [this] { add_selected_users(false, true); });
    const auto add_all = [this] {
        for (int i = 0; i < ListBox9->count(); ++i) {
            const QString id = identity_of_entry(ListBox9->item(i)->text(), ComboBox1->currentText());
            ListBox9->item(i)->setSelected(id != Edit2->text());
        }
        add_selected_users(false, true);
        ListBox9->clearSelection();
    };
    connect(BitBtn34, &QToolButton::clicked, this, add_all);
    connect(SelectAll3, &QAction::triggered, this, add_all);
    connect(BitBtn10, &QToolButton::clicked, this, [this] {
        check_item(Edit3->text());
        Edit3->clear();
    });
    connect(Edit3, &QLineEdit::returnPressed, this, [this] {
        check_item(Edit3->text());
        Edit3->clear();
    });
    connect(BitBtn32, &QToolButton::clicked, this, [this] {
        if (Memo3->toPlainText().startsWith(u'[')) {
            QStringList lines = Memo3->lines();
            lines[0].clear();
            Memo3->setLines(lines);
        }
        remove_recipients(true, false);
    });
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        delete ListBox2->takeItem(ListBox2->row(item));
        refresh_recipient_count();
        if (Memo3->toPlainText().startsWith(u'['))
            Memo3->clear();
    });
    connect(BitBtn33, &QToolButton::clicked, this, [this] {
        remove_recipients(false, false);
        if (Memo3->toPlainText().startsWith(u'['))
            Memo3->clear();
    });
    connect(ListBox9, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        ip1->setText(u"IP"_s);
        QListWidgetItem* item = ListBox9->currentItem();
        if (ListBox9->count() > 0 && item && item->isSelected()) {
            const QString id = identity_of_entry(item->text(), ComboBox1->currentText());
            const QString addr = address_of(id);
            StatusBar1->setPanelText(1, id);
            ip1->setText(addr.isEmpty() ? id : id + u'[' + addr + u']');
        }
        PopupMenu4->popup(ListBox9->mapToGlobal(pos));
    });
    connect(Label7, &ClickLabel::doubleClicked, this, [this] {
        const bool show = ListBox6->isHidden();
        ListBox3->setGeometry(width() - 170, 20, 90, 150);
        ListBox6->setGeometry(width() - 80, 20, 80, 150);
        ListBox3->setVisible(show);
        ListBox6->setVisible(show);
        ListBox3->raise();
        ListBox6->raise();
    });
    connect(ListBox3, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = ListBox3->row(item);
        ListBox3->setToolTip((item->text() + u'=' + (row < ListBox6->count() ? ListBox6->item(row)->text() : QString()))
                                 .toHtmlEscaped());
    });
    connect(ListBox6, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = ListBox6->row(item);
        ListBox6->setToolTip((item->text() + u'=' + (row < ListBox3->count() ? ListBox3->item(row)->text() : QString()))
                                 .toHtmlEscaped());
    });
    connect(ListBox6, &QListWidget::itemDoubleClicked, this, [this] {
        write_lines(u"listname.txt"_s, items_of(ListBox3));
        write_lines(u"listip.txt"_s, items_of(ListBox6));
    });

    // Groups.
    connect(BitBtn21, &QToolButton::clicked, this, [this] {
        GroupFiles files(data_dir + u"/group"_s);
        const auto typed = Dialogs::input(this, L(0, 35), L(0, 36) + u" :    "_s, QString());
        if (!typed)
            return;
        const auto name = GroupFiles::normalise_name(*typed);
        if (!name)
            return;
        QString error;
        if (!files.save(*name, items_of(ListBox2), &error))
            Dialogs::inform(this, error);
        run_group_filter();
        if (Form4)
            Form4->reload();
    });
    connect(BitBtn11, &QToolButton::clicked, this, [this] {
        if (!Form4) {
            Form4 = new TForm4(GroupFiles(data_dir + u"/group"_s), this);
            connect(Form4, &TForm4::groupLoaded, this, [this](const QStringList& recipients) {
                ListBox2->clear();
                ListBox2->addItems(recipients);
                refresh_recipient_count();
            });
            connect(Form4, &TForm4::groupDeleted, this, &TForm1::run_group_filter);
        }
        {
            DialogScope scope;
            Form4->exec();
        }
        Form4->reload();
        refresh_recipient_count();
    });

    // Tray, icon window and exit.
    connect(CoolTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (!CoolTrayIcon1->property("enabled").toBool())
            return;
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
            on_tray_click();
    });
    CoolTrayIcon1->setContextMenu(PopupMenu1);
    connect(PopupMenu1, &QMenu::aboutToShow, this,
            [this] { CoolTrayIcon1->setContextMenu(Dialogs::dialog_open() ? nullptr : PopupMenu1); });
    connect(N2, &QAction::triggered, this, [this] {
        N2->setChecked(flags().icon_mode); // the toggle decides, not the click
        toggle_icon_window();
    });
    connect(close1, &QAction::triggered, this, &TForm1::exit_program);
    connect(Form13, &TForm13::clicked, this, &TForm1::pop_up);
    connect(Form13, &TForm13::menuRequested, this, [this](const QPoint& p) { PopupMenu1->popup(p); });
    connect(m_hotkey, &GlobalHotkey::activated, this, &TForm1::on_hotkey);

    // Composing shortcuts that the window owns here.
    connect(BitBtn6, &QToolButton::clicked, this, [this] {
        flags().new_msg_pending = false;
        Memo2->clear();
        Memo2->setFocus();
        if (m_store)
            m_store->sent_index = int(m_store->List2().size()) - 1;
        flags().sent_view_fresh = true;
        refresh_counters();
        Memo3->clear();
        Q_EMIT newMessageRequested();
    });
    connect(New1, &QAction::triggered, BitBtn6, &QToolButton::click);
    connect(BitBtn1, &QToolButton::clicked, this, &TForm1::send_action);
    connect(Send1, &QAction::triggered, this, &TForm1::send_action);
    connect(BitBtn43, &QToolButton::clicked, this, [this](bool on) { flags().no_clear_on = on; });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { ViewerMenu->popup(Memo1->mapToGlobal(p)); });
    connect(Memo2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { ComposeMenu->popup(Memo2->mapToGlobal(p)); });
    connect(Copy2, &QAction::triggered, Memo1, &QPlainTextEdit::copy);
    connect(SelectAll2, &QAction::triggered, Memo1, &QPlainTextEdit::selectAll);
    connect(Copy1, &QAction::triggered, Memo2, &QPlainTextEdit::copy);
    connect(Paste1, &QAction::triggered, Memo2, &QPlainTextEdit::paste);
    connect(Cut1, &QAction::triggered, Memo2, &QPlainTextEdit::cut);
    connect(Delete1, &QAction::triggered, Memo2, [this] { Memo2->textCursor().removeSelectedText(); });
    connect(SelectAll1, &QAction::triggered, Memo2, &QPlainTextEdit::selectAll);
    connect(Undo1, &QAction::triggered, Memo2, &QPlainTextEdit::undo);

    // Splitter minimums: the user list at least 81, the recipients at least 79.
    connect(UpperSplit, &QSplitter::splitterMoved, this, [this] {
        const QList<int> s = UpperSplit->sizes();
        if (s.size() == 2 && s[0] <= 80)
            UpperSplit->setSizes({81, qMax(s[0] + s[1] - 81, 1)});
    });
    connect(LowerSplit, &QSplitter::splitterMoved, this, [this] {
        const QList<int> s = LowerSplit->sizes();
        if (s.size() == 2 && s[0] < 79)
            LowerSplit->setSizes({79, s[0] + s[1] - 79});
        ListBox2->setGeometry(0, ListBox2->y(), Panel4->width(), ListBox2->height());
    });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (compose_event(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The window sees keys before its controls.
        if (watched == ListBox9 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            add_selected_users(true, true);
            return true;
        }
        if (watched == ListBox2 &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Delete)) {
            remove_recipients(true, true);
            return true;
        }
        if (watched == Memo1) {
            mark_read();
            if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_A) {
                Memo1->setFocus();
                Memo1->selectAll();
                return true;
            }
        }
        if (key->key() == Qt::Key_Escape) {
            if (watched == Memo1 || watched == Memo2) {
                flags().new_msg_pending = false;
                push_down();
            } else {
                BitBtn6->click();
            }
            return true;
        }
        if (key->key() == Qt::Key_F1) {
            push_down();
            open_help(lang_name, this, [this](const QString& notice) { show_message(notice); });
            return true;
        }
        if (key->modifiers() & Qt::ControlModifier) {
            switch (key->key()) {
            case Qt::Key_S:
                send_action();
                return true;
            case Qt::Key_N:
                BitBtn6->click();
                return true;
            case Qt::Key_E:
                EnterSend1->toggle();
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent* e) {
    if (!eventFilter(this, e))
        QWidget::keyPressEvent(e);
}

} // namespace cw
