#include "platform/hotkey.h"

#include <QCoreApplication>
#include <QGuiApplication>

// X11 headers last: they define macros that clash with Qt names.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Grabs must also match with Caps Lock and Num Lock on.
constexpr unsigned kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr unsigned kRelevantMods = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

struct X11 {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

std::optional<X11> x11() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return std::nullopt;
    auto* native = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!native || !native->display() || !native->connection())
        return std::nullopt;
    X11 x{native->display(), native->connection(), 0};
    x.root = DefaultRootWindow(x.display);
    return x;
}

} // namespace

GlobalHotkey::GlobalHotkey(QObject* parent) : QObject(parent) {}

GlobalHotkey::~GlobalHotkey() {
    unregister();
    if (m_filter_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

QString GlobalHotkey::failure_message(int index) {
    switch (index) {
    case 0:
        return u"Unable to assign CTL+Shift as hotkey."_s;
    case 1:
        return u"Unable to assign ESC as hotkey."_s;
    case 2:
        return u"Unable to assign F9 as hotkey."_s;
    case 3:
        return u"Unable to assign F10 as hotkey."_s;
    case 4:
        return u"Unable to assign F11 as hotkey."_s;
    default:
        return {};
    }
}

bool GlobalHotkey::register_hotkey(int index) {
    unregister();
    if (index < 0 || index > 4)
        return true;
    const auto x = x11();
    if (!x)
        return false;

    // Ctrl+Shift has no key of its own: pressing either modifier while holding the other fires it.
    std::vector<Grab> wanted;
    const auto add = [&](KeySym sym, unsigned mods) {
        const KeyCode code = XKeysymToKeycode(x->display, sym);
        if (code != 0)
            wanted.push_back({code, mods});
    };
    switch (index) {
    case 0:
        add(XK_Shift_L, XCB_MOD_MASK_CONTROL);
        add(XK_Shift_R, XCB_MOD_MASK_CONTROL);
        add(XK_Control_L, XCB_MOD_MASK_SHIFT);
        add(XK_Control_R, XCB_MOD_MASK_SHIFT);
        break;
    case 1:
        add(XK_Escape, 0);
        break;
    case 2:
        add(XK_F9, 0);
        break;
    case 3:
        add(XK_F10, 0);
        break;
    case 4:
        add(XK_F11, 0);
        break;
    }
    if (wanted.empty())
        return false;

    for (const Grab& g : wanted) {
        for (unsigned lock : kLockVariants) {
            const auto cookie =
                xcb_grab_key_checked(x->connection, 1, x->root, uint16_t(g.modifiers | lock), xcb_keycode_t(g.keycode),
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(x->connection, cookie)) {
                free(error); // another program holds the key
                unregister();
                return false;
            }
            m_grabs.push_back({g.keycode, g.modifiers | lock});
        }
    }
    if (!m_filter_installed) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filter_installed = true;
    }
    return true;
}

void GlobalHotkey::unregister() {
    if (m_grabs.empty())
        return;
    if (const auto x = x11()) {
        for (const Grab& g : m_grabs)
            xcb_ungrab_key(x->connection, xcb_keycode_t(g.keycode), x->root, uint16_t(g.modifiers));
        xcb_flush(x->connection);
    }
    m_grabs.clear();
}

bool GlobalHotkey::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (m_grabs.empty() || type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    for (const Grab& g : m_grabs) {
        if (key->detail == g.keycode && (key->state & kRelevantMods) == (g.modifiers & kRelevantMods)) {
            Q_EMIT activated();
            return true;
        }
    }
    return false;
}

} // namespace cw
