#include "platform/window_presence.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

// X11 headers last: they define macros that clash with Qt names.
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

xcb_connection_t* x11_connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != u"xcb")
        return nullptr;
    auto* native = app->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

// Asks the window manager to activate a window as a direct user action (source 2, as a pager or
// task bar does). Qt's own request names the application as the source with the time of the last
// event Qt saw; a hot key or a tray click reaches us without such an event, and a window manager
// that prevents focus stealing then refuses.
void x11_activate(xcb_connection_t* c, xcb_window_t window) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    if (!screen || active == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = active;
    event.data.data32[0] = 2; // source: direct user action
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// Activates the window once it is exposed: a window manager ignores a request for a window it has
// not taken in yet, and a window just shown is mapped some time later.
class ActivateWhenExposed : public QObject {
public:
    explicit ActivateWhenExposed(QWindow* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }
    static void request(QWindow* window) {
        if (window->isExposed()) {
            activate(window);
            return;
        }
        for (QObject* child : window->children())
            if (dynamic_cast<ActivateWhenExposed*>(child))
                return; // already waiting
        new ActivateWhenExposed(window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
            activate(m_window);
            deleteLater();
        }
        return false;
    }

private:
    static void activate(QWindow* window) {
        window->requestActivate();
        if (xcb_connection_t* c = x11_connection())
            x11_activate(c, xcb_window_t(window->winId()));
    }
    QPointer<QWindow> m_window;
};

} // namespace

namespace WindowPresence {

void go_down(QWidget* window, bool to_tray) {
    if (!to_tray) {
        // The task bar keeps the way back; a window that is not mapped has no entry there.
        if (!window->isVisible())
            window->show();
        window->showMinimized();
        return;
    }
    window->hide();
    // Withdrawn, the window must not keep "minimised": its next map would come up iconic, and
    // the window manager's restore of an iconic window hands it the keyboard.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

void come_up(QWidget* window, bool activate) {
    if (window->isVisible() && window->isMinimized()) {
        // Restoring an iconic window makes the window manager activate it; coming up from the
        // withdrawn state maps it as a new window, which honours "without activating".
        window->hide();
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    if (!window->isVisible()) {
        // Qt hands the attribute to the native window only when it creates it; the X11 plugin
        // reads it from this property at every map (it maps with _NET_WM_USER_TIME 0, "do not
        // focus me", when set).
        window->winId();
        if (QWindow* handle = window->windowHandle())
            handle->setProperty("_q_showWithoutActivating", !activate);
        window->show();
    }
    window->raise();
    if (activate) {
        window->activateWindow();
        if (QWindow* handle = window->windowHandle())
            ActivateWhenExposed::request(handle);
    }
}

bool is_up(const QWidget* window) {
    return window->isVisible() && !window->isMinimized();
}

} // namespace WindowPresence

} // namespace cw
