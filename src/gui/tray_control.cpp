#include "gui/tray_control.h"

#include "gui/icon_window.h"
#include "platform/dialogs.h"
#include "settings/text_names.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cw {

namespace {

// The program's own bell in every size a tray host may ask for; a theme icon would make it look
// like any other mail program, or be missing.
QIcon bell(bool ringing) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128})
        icon.addFile(u":/tray/bell%1-%2.png"_s.arg(ringing ? u"-new"_s : QString()).arg(size), QSize(size, size));
    return icon;
}

} // namespace

TrayControl::TrayControl(QAction* lock, QWidget* owner) : QObject(owner) {
    setObjectName(u"TrayControl"_s);
    // The menu and its items carry their names: tests and the assembly find them by name.
    PopupMenu1 = new QMenu(owner);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    PopupMenu1->addAction(lock);
    const auto item = [this](const char* name, const QString& text) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    N10 = item("N10", u"팝업않기"_s);
    N10->setCheckable(true);
    N2 = item("N2", u"최소아이콘화"_s);
    N2->setCheckable(true);
    close1 = item("close1", u"종료하기"_s);

    CoolTrayIcon1 = new QSystemTrayIcon(this);
    CoolTrayIcon1->setObjectName(u"CoolTrayIcon1"_s);
    CoolTrayIcon1->setToolTip(u"Chimewick II"_s);
    CoolTrayIcon1->setContextMenu(PopupMenu1);
    set_ringing(false);

    // No parent: it must stay on screen while the main window is minimised.
    m_icon_window = new TForm13(nullptr);

    connect(CoolTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click also delivers a single click first; acting on both would toggle twice.
        if (m_clicks_enabled && reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked();
    });
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TrayControl::on_menu_about_to_show);
    connect(N10, &QAction::triggered, this, &TrayControl::noPopupToggled);
    connect(N2, &QAction::triggered, this, &TrayControl::iconModeToggled);
    connect(close1, &QAction::triggered, this, &TrayControl::exitRequested);
    connect(m_icon_window, &TForm13::clicked, this, &TrayControl::iconWindowClicked);
    connect(m_icon_window, &TForm13::menuRequested, this, [this](const QPoint& p) { PopupMenu1->popup(p); });
}

TrayControl::~TrayControl() {
    delete m_icon_window;
}

bool TrayControl::in_use() const {
    return CoolTrayIcon1->isVisible();
}

void TrayControl::show_icon() {
    if (QSystemTrayIcon::isSystemTrayAvailable())
        CoolTrayIcon1->show();
}

void TrayControl::hide_all() {
    CoolTrayIcon1->hide();
    m_icon_window->hide();
}

void TrayControl::enable_clicks() {
    m_clicks_enabled = true;
}

void TrayControl::set_tooltip(const QString& tip) {
    CoolTrayIcon1->setToolTip(tip);
}

void TrayControl::set_ringing(bool ringing) {
    CoolTrayIcon1->setIcon(bell(ringing));
    CoolTrayIcon1->setProperty("alternate", ringing);
}

void TrayControl::set_icon_window_ringing(bool ringing) {
    m_icon_window->showNewMessage(ringing);
}

void TrayControl::show_icon_window() {
    m_icon_window->hide();
    m_icon_window->placeInWorkArea();
    m_icon_window->show();
}

void TrayControl::hide_icon_window() {
    m_icon_window->hide();
}

void TrayControl::show_no_popup(bool on) {
    N10->setChecked(on);
}

void TrayControl::show_icon_mode(bool on) {
    N2->setChecked(on);
}

void TrayControl::dress() {
    N10->setText(L(Text::MainNopopupOnReceiving));
    N2->setText(L(Text::MainIconWindow));
    close1->setText(L(Text::MainExit));
}

void TrayControl::on_menu_about_to_show() {
    // While a modal window is open the menu must not act; it stays attached for later openings.
    const bool usable = !Dialogs::dialog_open();
    for (QAction* a : PopupMenu1->actions())
        a->setEnabled(usable && !a->property("unbuilt").toBool());
    if (!usable)
        QTimer::singleShot(0, PopupMenu1, &QMenu::close);
}

} // namespace cw
