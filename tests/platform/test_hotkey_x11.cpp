// The pop-up hot key on a real X server of the test's own (Xvfb), typed as another program would.
#include "platform/hotkey.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// X11 headers last: they define macros that clash with Qt names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

bool g_have_server = false;
int g_x_error = 0;

int remember_error(Display*, XErrorEvent* e) {
    g_x_error = e->error_code;
    return 0;
}

// Another program's connection to the same display.
struct OtherProgram {
    Display* display = XOpenDisplay(nullptr);
    ~OtherProgram() {
        if (display)
            XCloseDisplay(display);
    }
    // Whether this program may grab the key with the modifiers, as a shortcut of its own.
    bool can_grab(KeySym key, unsigned modifiers) {
        const KeyCode code = XKeysymToKeycode(display, key);
        g_x_error = 0;
        XSetErrorHandler(remember_error);
        XGrabKey(display, code, modifiers, DefaultRootWindow(display), True, GrabModeAsync, GrabModeAsync);
        XSync(display, False);
        const bool ok = g_x_error == 0;
        XUngrabKey(display, code, modifiers, DefaultRootWindow(display));
        XSync(display, False);
        return ok;
    }
    void type(const QList<std::pair<KeySym, bool>>& keys) {
        for (const auto& [key, down] : keys)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down, CurrentTime);
        XSync(display, False);
    }
};

} // namespace

class TestHotkeyX11 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (!g_have_server)
            QSKIP("Xvfb is not installed");
    }

    // Ctrl+Shift holds no key and no modifier of anyone else's.
    void ctrl_shift_takes_no_keys() {
        cw::GlobalHotkey hotkey;
        QVERIFY(hotkey.register_hotkey(0));
        OtherProgram other;
        QVERIFY(other.display);
        QVERIFY(other.can_grab(XK_Shift_L, ControlMask));
        QVERIFY(other.can_grab(XK_Control_L, ShiftMask));
        QVERIFY(other.can_grab(XK_T, ControlMask | ShiftMask));
    }

    void lone_ctrl_shift_fires() {
        cw::GlobalHotkey hotkey;
        QVERIFY(hotkey.register_hotkey(0));
        QSignalSpy fired(&hotkey, &cw::GlobalHotkey::activated);
        OtherProgram other;
        other.type({{XK_Control_L, true}, {XK_Shift_L, true}, {XK_Shift_L, false}, {XK_Control_L, false}});
        QTRY_COMPARE(fired.size(), 1);
        other.type({{XK_Shift_R, true}, {XK_Control_R, true}, {XK_Control_R, false}, {XK_Shift_R, false}});
        QTRY_COMPARE(fired.size(), 2);

        hotkey.unregister();
        QVERIFY(!hotkey.registered());
        QVERIFY(hotkey.register_hotkey(2)); // a single key is still grabbed
        QVERIFY(!other.can_grab(XK_F9, 0));
    }
};

// Starts Xvfb on a free display and runs the tests against it.
int main(int argc, char** argv) {
    int ready[2];
    if (pipe(ready) != 0)
        return 1;
    const pid_t server = fork();
    if (server == 0) {
        dup2(ready[1], 3);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "640x480x24", nullptr);
        _exit(127);
    }
    close(ready[1]);
    // Xvfb writes the display number once it accepts connections; nothing when it could not start.
    QByteArray number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    close(ready[0]);
    g_have_server = server > 0 && !number.isEmpty();
    if (g_have_server) {
        qputenv("DISPLAY", ":" + number);
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        TestHotkeyX11 test;
        status = QTest::qExec(&test, argc, argv);
    }
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    return status;
}

#include "test_hotkey_x11.moc"
