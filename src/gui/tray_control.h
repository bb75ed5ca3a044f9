#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QPoint;
class QSystemTrayIcon;
class QWidget;

namespace cw {

class TForm13;

// The ways back to a window that is down: the bell in the notification area with its menu, and
// the icon window of icon mode. It shows what it is told and reports clicks; when the window goes
// down or comes up is the window's to decide.
class TrayControl : public QObject {
    Q_OBJECT

public:
    // lock: the lock action, first in the menu. owner: the window the menu belongs to.
    TrayControl(QAction* lock, QWidget* owner);
    ~TrayControl() override;

    // The bell is in a notification area (false on desktops without one, and before the first tick).
    bool in_use() const;
    // Into the notification area, when the desktop has one.
    void show_icon();
    void hide_all(); // the program is leaving
    // Clicks count from the first tick on; before it the window is not ready to come up.
    void enable_clicks();
    void set_tooltip(const QString& tip);
    // The bell with a message waiting, or the plain one.
    void set_ringing(bool ringing);
    // The icon window's picture, blinking while a message waits.
    void set_icon_window_ringing(bool ringing);

    void show_icon_window(); // placed again in the work area, which may have changed
    void hide_icon_window();
    TForm13* icon_window() const { return m_icon_window; }

    // The menu's check marks follow the modes; they never decide them.
    void show_no_popup(bool on);
    void show_icon_mode(bool on);
    void dress(); // the language table onto the menu

Q_SIGNALS:
    void clicked();           // a single click on the bell
    void iconWindowClicked(); // a click on the icon window
    void noPopupToggled();    // "no pop-up" (N10)
    void iconModeToggled();   // "icon window" (N2)
    void exitRequested();     // "exit" (close1)

private:
    void on_menu_about_to_show();

    QSystemTrayIcon* CoolTrayIcon1;
    QMenu* PopupMenu1;
    QAction *N10, *N2, *close1;
    TForm13* m_icon_window;
    bool m_clicks_enabled = false;
};

} // namespace cw
