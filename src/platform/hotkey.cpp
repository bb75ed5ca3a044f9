/*
 * Registers the global hot key on X11 in one of two ways, chosen by the index given to
 * register_hotkey. For a single key it grabs the keycode on the root window through Qt's own xcb
 * connection, once per lock combination, and nativeEventFilter picks the matching presses out of
 * Qt's native event stream. For Ctrl+Shift it opens a second Xlib connection, selects raw XInput 2
 * key and button events, and feeds them to a LoneChord. unregister undoes either path, and
 * register_hotkey calls it first, so at most one path is active.
 */
#include "platform/hotkey.h"

#include "platform/lone_chord.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <functional>

// X11 headers last: they define macros that clash with Qt names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Grabs must also match with Caps Lock and Num Lock on.
constexpr unsigned kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Only the Shift, Control, Mod1 and Mod4 bits are compared; lock bits and other modifiers in an
// event's state are masked off.
constexpr unsigned kRelevantMods = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

struct X11 {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

// Borrows Qt's own Xlib display and xcb connection; nullopt when the application is not a GUI one
// or Qt runs on another platform, such as Wayland or offscreen.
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

// Watches the raw key events of the whole display on a connection of its own (so that no grab is
// needed and Qt's own event handling is left alone) and reports each lone Ctrl+Shift.
class GlobalHotkey::ChordWatch {
public:
    // Null when the display offers no XInput 2.
    static std::unique_ptr<ChordWatch> open(const char* display_name, std::function<void()> fired) {
        Display* display = XOpenDisplay(display_name);
        if (!display)
            return nullptr;
        int opcode = 0, first_event = 0, first_error = 0;
        // The version this client supports is passed in and the server answers with the one it
        // will use; anything below 2 is refused.
        int major = 2, minor = 2;
        if (!XQueryExtension(display, "XInputExtension", &opcode, &first_event, &first_error) ||
            XIQueryVersion(display, &major, &minor) != Success || major < 2) {
            XCloseDisplay(display);
            return nullptr;
        }
        // XIMaskLen sizes the mask to hold a bit for each event up to XI_LASTEVENT; only the three
        // raw events below are set.
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
        XISetMask(bits, XI_RawButtonPress);
        // XIAllMasterDevices covers every master keyboard and pointer, and selecting on the root
        // window brings their events from the whole display.
        XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
        XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
        // XSync waits until the server has taken the selection, so it is in effect before the
        // watcher starts reading.
        XSync(display, False);
        return std::unique_ptr<ChordWatch>(new ChordWatch(display, opcode, std::move(fired)));
    }

    ~ChordWatch() {
        // The notifier goes before the display is closed, so it never watches a closed socket.
        delete m_notifier;
        XCloseDisplay(m_display);
    }
    ChordWatch(const ChordWatch&) = delete;
    ChordWatch& operator=(const ChordWatch&) = delete;

private:
    ChordWatch(Display* display, int opcode, std::function<void()> fired)
        : m_display(display), m_opcode(opcode), m_fired(std::move(fired)) {
        // The notifier wakes the Qt event loop whenever this connection's socket has data to read.
        m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { drain(); });
        // Xlib may already hold events in its own queue, which a socket notifier does not see, so
        // they are read once now.
        drain();
    }

    LoneChord::Kind kind_of(unsigned code) const {
        // The keysym of group 0, level 0 decides the kind, so the key's unshifted symbol counts,
        // and left and right keys map to the same kind.
        switch (XkbKeycodeToKeysym(m_display, KeyCode(code), 0, 0)) {
        case XK_Control_L:
        case XK_Control_R:
            return LoneChord::Kind::Control;
        case XK_Shift_L:
        case XK_Shift_R:
            return LoneChord::Kind::Shift;
        default:
            return LoneChord::Kind::Other;
        }
    }

    void drain() {
        // XPending also reads what the socket holds, so the loop empties both the socket and
        // Xlib's queue before returning to the event loop.
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            // Core events, other extensions' events and cookies whose data cannot be fetched are
            // skipped.
            if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
                continue;
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            bool fired = false;
            // A raw button press, like a mouse click during the chord, spoils it.
            if (cookie->evtype == XI_RawKeyPress)
                fired = m_chord.press(unsigned(raw->detail), kind_of(unsigned(raw->detail)));
            else if (cookie->evtype == XI_RawKeyRelease)
                fired = m_chord.release(unsigned(raw->detail), kind_of(unsigned(raw->detail)));
            else if (cookie->evtype == XI_RawButtonPress)
                m_chord.interrupt();
            // The cookie data is freed before the callback runs, so it is never held across
            // m_fired.
            XFreeEventData(m_display, cookie);
            if (fired)
                m_fired();
        }
    }

    Display* m_display;
    int m_opcode;
    std::function<void()> m_fired;
    QSocketNotifier* m_notifier = nullptr;
    LoneChord m_chord;
};

GlobalHotkey::GlobalHotkey(QObject* parent) : QObject(parent) {}

GlobalHotkey::~GlobalHotkey() {
    unregister();
    // The filter is removed only if it was installed and an application still exists.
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

QString GlobalHotkey::portal_trigger(int index) {
    switch (index) {
    case 1:
        return u"Escape"_s;
    case 2:
        return u"F9"_s;
    case 3:
        return u"F10"_s;
    case 4:
        return u"F11"_s;
    default:
        return {}; // a lone Ctrl+Shift is no trigger there: the desktop asks the user for a key
    }
}

bool GlobalHotkey::register_hotkey(int index) {
    unregister();
    // An index outside 0..4 reports success with nothing registered, since unregister has already
    // run.
    if (index < 0 || index > 4)
        return true;
    const auto x = x11();
    // Without Qt's X11 connection, as on Wayland, neither path is available.
    if (!x)
        return false;

    if (index == 0) {
        // DisplayString names the display Qt uses, so the watcher's own connection reaches the
        // same server; m_grabs stays empty on this path and success depends only on XInput 2.
        m_chord_watch = ChordWatch::open(DisplayString(x->display), [this] { Q_EMIT activated(); });
        return m_chord_watch != nullptr;
    }

    std::vector<Grab> wanted;
    // A keysym with no keycode in the current keymap adds nothing, which leaves wanted empty and
    // fails the registration.
    const auto add = [&](KeySym sym, unsigned mods) {
        const KeyCode code = XKeysymToKeycode(x->display, sym);
        if (code != 0)
            wanted.push_back({code, mods});
    };
    switch (index) {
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

    // Each key is grabbed once per lock variant; e.g. F9 with no modifiers gives grabs with Lock,
    // Mod2, both, or neither.
    for (const Grab& g : wanted) {
        for (unsigned lock : kLockVariants) {
            // A checked request answered through xcb_request_check waits for the server, so a key
            // another client already grabbed is known right here.
            const auto cookie =
                xcb_grab_key_checked(x->connection, 1, x->root, uint16_t(g.modifiers | lock), xcb_keycode_t(g.keycode),
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(x->connection, cookie)) {
                free(error); // another program holds the key
                // The grabs made so far are released, so a partial registration never remains.
                unregister();
                return false;
            }
            m_grabs.push_back({g.keycode, g.modifiers | lock});
        }
    }
    // The filter is installed once per object and kept across registrations; it ignores every
    // event while m_grabs is empty.
    if (!m_filter_installed) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filter_installed = true;
    }
    return true;
}

void GlobalHotkey::unregister() {
    // Resetting the watcher closes its own display connection.
    m_chord_watch.reset();
    if (m_grabs.empty())
        return;
    // Without Qt's connection the grab records are still dropped, with no ungrab requests sent.
    if (const auto x = x11()) {
        for (const Grab& g : m_grabs)
            xcb_ungrab_key(x->connection, xcb_keycode_t(g.keycode), x->root, uint16_t(g.modifiers));
        // The flush sends the ungrab requests now instead of leaving them in the output buffer.
        xcb_flush(x->connection);
    }
    m_grabs.clear();
}

bool GlobalHotkey::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (m_grabs.empty() || type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks events sent by another client; masking it off lets those
    // presses match too.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    for (const Grab& g : m_grabs) {
        // The masks compare lock bits away, so all four grabs of a key match the same press; the
        // first match emits and returns true, so Qt does not handle the event itself.
        if (key->detail == g.keycode && (key->state & kRelevantMods) == (g.modifiers & kRelevantMods)) {
            Q_EMIT activated();
            return true;
        }
    }
    return false;
}

} // namespace cw
