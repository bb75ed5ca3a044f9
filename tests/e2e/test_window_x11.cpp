// The main window as a user meets it on a real X server with a window manager (Xvfb and openbox,
// started here), with the program as a separate process on 127.0.46.2 and a headless peer on
// 127.0.46.3: it goes down and comes back every way there is, an arrival never takes the
// keyboard from the program the user types in, a second start shows the window, and without a
// tray the window waits minimised on the task bar and comes back.
#include "calendar/public_holidays.h"
#include "text/cp949.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include "fake_watcher.h"
#include "file_helpers.h"

// X11 headers last: they define macros that clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace Qt::StringLiterals;
using cwtest::put;

namespace {

QString g_skip; // why the X server or the window manager could not be had

const QString kAddress = u"127.0.46.2"_s;
const QString kPeerAddress = u"127.0.46.3"_s;
const QString kIdentity = u"Test:창"_s;

QStringList args_for(const QString& dir, const QString& address) {
    return {u"--data-dir"_s, dir, u"--bind"_s, address};
}

// Start-up option 0 (down at the first tick), no window-manager test skipped, hot key Ctrl+Shift.
void prepare(const QString& dir) {
    put(dir + u"/networks.txt"_s, cw::to_cp949(kIdentity + u"\r\nA\r\n"_s));
    put(dir + u"/config.txt"_s, "30\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\ndefault\r\n");
    // No diary: the today window has nothing to show and goes at the first tick.
    put(dir + u"/date/holiday.txt"_s, QByteArray());
    put(dir + u"/desktop.txt"_s, "1\r\n"); // arrivals pop the window up, no desktop notices
}

QString run_tool(const QString& dir, const QString& address, const QStringList& tool, int* status = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(CW_BINARY), args_for(dir, address) + tool);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
    }
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

void stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
    }
}

// The program's window and the keyboard as the X server sees them, from a connection of the
// test's own; also a window of "another program" to type into.
class XView {
public:
    XView() : m_display(XOpenDisplay(nullptr)) {}
    ~XView() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool ok() const { return m_display != nullptr; }

    // The client window titled `title`, wherever the window manager put it; 0 when none.
    Window find(const QByteArray& title) { return find_below(DefaultRootWindow(m_display), title); }

    bool viewable(Window w) {
        XWindowAttributes a;
        return w && XGetWindowAttributes(m_display, w, &a) && a.map_state == IsViewable;
    }
    // ICCCM's WM_STATE: 1 normal, 3 iconic, 0 withdrawn (or no property).
    long wm_state(Window w) {
        const Atom wm_state = XInternAtom(m_display, "WM_STATE", False);
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        long state = 0;
        if (XGetWindowProperty(m_display, w, wm_state, 0, 2, False, wm_state, &type, &format, &count, &after, &data) ==
                Success &&
            data && count > 0)
            state = reinterpret_cast<long*>(data)[0];
        if (data)
            XFree(data);
        return state;
    }
    // The window or one of its descendants has the keyboard.
    bool has_focus(Window w) {
        Window focus;
        int revert;
        XGetInputFocus(m_display, &focus, &revert);
        return focus != None && focus != PointerRoot && is_within(focus, w);
    }

    void chord() { // a lone Ctrl+Shift, the default hot key
        for (const auto& [key, down] :
             {std::pair{XK_Control_L, True}, {XK_Shift_L, True}, {XK_Shift_L, False}, {XK_Control_L, False}})
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), down, CurrentTime);
        XFlush(m_display);
    }
    void type(KeySym key) {
        const KeyCode code = XKeysymToKeycode(m_display, key);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XFlush(m_display);
    }

    // A plain window of another program that counts the keys it is given.
    Window open_typing_target() {
        m_target = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 300, 200, 0, 0, 0);
        XStoreName(m_display, m_target, "typing target");
        XSelectInput(m_display, m_target, KeyPressMask | StructureNotifyMask);
        XMapRaised(m_display, m_target);
        XFlush(m_display);
        return m_target;
    }
    void focus_target() {
        XSetInputFocus(m_display, m_target, RevertToParent, CurrentTime);
        XFlush(m_display);
    }
    int keys_received() {
        while (XPending(m_display)) {
            XEvent e;
            XNextEvent(m_display, &e);
            if (e.type == KeyPress && e.xkey.window == m_target)
                ++m_keys;
        }
        return m_keys;
    }

private:
    Window find_below(Window parent, const QByteArray& title) {
        Window root, up, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, parent, &root, &up, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(m_display, children[i], &name) && name) {
                if (title == name)
                    found = children[i];
                XFree(name);
            }
            if (!found)
                found = find_below(children[i], title);
        }
        if (children)
            XFree(children);
        return found;
    }
    bool is_within(Window w, Window ancestor) {
        while (w && w != DefaultRootWindow(m_display)) {
            if (w == ancestor)
                return true;
            Window root, parent, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display, w, &root, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            w = parent;
        }
        return false;
    }

    Display* m_display;
    Window m_target = 0;
    int m_keys = 0;
};

} // namespace

class TestWindowX11 : public QObject {
    Q_OBJECT

    QTemporaryDir m_peer_dir;
    QTemporaryDir m_window_key;
    QProcess m_peer;
    int m_sent = 0;

    void start_window(QProcess& p, const QString& dir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(CW_BINARY), args_for(dir, kAddress));
    }
    bool first_tick_done(const QString& dir) {
        return run_tool(dir, kAddress, {u"who"_s, u"--known"_s}).contains(kIdentity + u'\t');
    }
    // Starts the program on a prepared data folder and waits for its window and its first tick.
    // Callers check QTest::currentTestFailed() after it.
    void launch(QProcess& p, const QString& dir, XView& x, Window* w) {
        prepare(dir);
        // Every window here is one install to the peer, which pinned its key at the first message:
        // the key goes along from folder to folder, as it stays with a user from start to start.
        const QStringList key_files{u"secure_key.pem"_s, u"secure_cert.pem"_s};
        for (const QString& f : key_files)
            QFile::copy(m_window_key.filePath(f), dir + u'/' + f);
        start_window(p, dir);
        QVERIFY(x.ok());
        QTRY_VERIFY_WITH_TIMEOUT((*w = x.find("Chimewick II")) != 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(first_tick_done(dir), 10000);
        for (const QString& f : key_files)
            QFile::copy(dir + u'/' + f, m_window_key.filePath(f));
    }
    // A message from the peer; true when it was delivered.
    bool arrive() {
        int status = -1;
        run_tool(m_peer_dir.path(), kPeerAddress, {u"send"_s, u"--to"_s, kAddress, u"hello %1"_s.arg(++m_sent)},
                 &status);
        return status == 0;
    }
    // Waits until the window's map state is as wanted; the milliseconds it took, or -1.
    static qint64 wait_for(XView& x, Window w, bool viewable, int timeout_ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeout_ms) {
            x.keys_received(); // keeps the test's own X queue drained
            if (x.viewable(w) == viewable)
                return t.elapsed();
            QTest::qWait(5);
        }
        return -1;
    }

private Q_SLOTS:
    void initTestCase() {
        if (!g_skip.isEmpty())
            QSKIP(qPrintable(g_skip));
        // On an official holiday the today window has a name to show and stays up at the first tick.
        if (!cw::public_holiday_names(QDate::currentDate()).isEmpty())
            QSKIP("today is an official holiday: the today window stays up");
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        m_peer_dir.setAutoRemove(true);
        put(m_peer_dir.filePath(u"networks.txt"_s), "Peer\r\nA\r\n");
        m_peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_peer.start(QStringLiteral(CW_BINARY), args_for(m_peer_dir.path(), kPeerAddress) << u"--headless"_s);
        QVERIFY(m_peer.waitForReadyRead(10000));
    }
    void cleanupTestCase() { stop(m_peer); }

    // Without a notification area (no StatusNotifier host, no X11 tray), going down means
    // minimised on the task bar, never withdrawn; a new message and "show" bring it back.
    void without_a_tray_the_window_waits_on_the_task_bar() {
        QTemporaryDir dir;
        QProcess p;
        XView x;
        Window w = 0;
        launch(p, dir.path(), x, &w);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(x.wm_state(w), 3L, 5000); // iconic
        QVERIFY(arrive());
        QVERIFY2(wait_for(x, w, true) >= 0, "a new message did not bring the window back");
        QCOMPARE(x.wm_state(w), 1L);

        // Down by the hot key, up by "show" (what a Wayland user binds to a key).
        x.chord();
        QTRY_COMPARE_WITH_TIMEOUT(x.wm_state(w), 3L, 5000);
        int status = -1;
        run_tool(dir.path(), kAddress, {u"show"_s}, &status);
        QCOMPARE(status, 0);
        QVERIFY2(wait_for(x, w, true) >= 0, "show did not bring the window back");
        QTRY_VERIFY_WITH_TIMEOUT(x.has_focus(w), 5000);
        stop(p);
    }

    // Twenty times down and up again, each way in turn: tray click, hot key, "show" and a new
    // message. Every return is checked by the window's map state as the X server has it.
    void window_always_comes_back() {
        FakeWatcher watcher;
        QVERIFY(watcher.publish());
        QTemporaryDir dir;
        QProcess p;
        XView x;
        Window w = 0;
        launch(p, dir.path(), x, &w);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!watcher.registered.isEmpty(), 20000);
        QVERIFY2(wait_for(x, w, false) >= 0, "the window did not go into the tray at the first tick");
        QTRY_COMPARE_WITH_TIMEOUT(x.wm_state(w), 0L, 2000); // withdrawn, not iconic

        const char* const ways[] = {"tray click", "hot key", "show", "new message"};
        std::map<QString, QList<qint64>> times;
        int passed = 0;
        for (int cycle = 0; cycle < 20; ++cycle) {
            const QString way = QString::fromLatin1(ways[cycle % 4]);
            QElapsedTimer t;
            t.start();
            switch (cycle % 4) {
            case 0:
                QCOMPARE(watcher.activate(), QString());
                break;
            case 1:
                x.chord();
                break;
            case 2: {
                int status = -1;
                run_tool(dir.path(), kAddress, {u"show"_s}, &status);
                QCOMPARE(status, 0);
                break;
            }
            default:
                QVERIFY(arrive());
                break;
            }
            const qint64 up = wait_for(x, w, true);
            QVERIFY2(up >= 0, qPrintable(u"cycle %1: %2 did not bring the window back"_s.arg(cycle).arg(way)));
            times[way].append(t.elapsed());
            QTRY_COMPARE_WITH_TIMEOUT(x.wm_state(w), 1L, 2000);
            // The user's own ways hand over the keyboard; an arrival must not.
            if (cycle % 4 != 3)
                QTRY_VERIFY2_WITH_TIMEOUT(x.has_focus(w),
                                          qPrintable(u"cycle %1: %2 left no focus"_s.arg(cycle).arg(way)), 5000);
            // Down again, alternating the tray click and the hot key.
            if (cycle % 2)
                QCOMPARE(watcher.activate(), QString());
            else
                x.chord();
            QVERIFY2(wait_for(x, w, false) >= 0, qPrintable(u"cycle %1: the window did not go down"_s.arg(cycle)));
            // The window manager lets go of a withdrawn window just after it is unmapped.
            QTRY_COMPARE_WITH_TIMEOUT(x.wm_state(w), 0L, 2000);
            ++passed;
        }
        for (const auto& [way, list] : times) {
            QList<qint64> sorted = list;
            std::sort(sorted.begin(), sorted.end());
            qInfo("%s: back in %lld ms (median of %lld)", qPrintable(way), sorted.at(sorted.size() / 2),
                  qlonglong(sorted.size()));
        }
        qInfo("cycles passed: %d of 20", passed);
        stop(p);
    }

    // The user types in another program while ten messages arrive with the window in the tray:
    // the window comes up every time, and every key reaches the other program.
    void arrivals_never_take_the_keyboard() {
        FakeWatcher watcher;
        QVERIFY(watcher.publish());
        QTemporaryDir dir;
        QProcess p;
        XView x;
        Window w = 0;
        launch(p, dir.path(), x, &w);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(wait_for(x, w, false) >= 0);

        const Window target = x.open_typing_target();
        QTRY_VERIFY_WITH_TIMEOUT(x.viewable(target), 5000);
        int typed = 0;
        for (int i = 0; i < 10; ++i) {
            x.focus_target();
            QTRY_VERIFY_WITH_TIMEOUT(x.has_focus(target), 5000);
            QProcess send;
            send.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            send.start(QStringLiteral(CW_BINARY), args_for(m_peer_dir.path(), kPeerAddress) +
                                                      QStringList{u"send"_s, u"--to"_s, kAddress, u"typing"_s});
            // Type through the arrival and well past the moment the window comes up.
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 1500) {
                x.type(XK_a);
                ++typed;
                QTest::qWait(30);
                x.keys_received();
            }
            QVERIFY(send.state() == QProcess::NotRunning || send.waitForFinished(20000));
            QVERIFY2(send.exitCode() == 0, send.readAllStandardOutput().constData());
            QVERIFY2(wait_for(x, w, true) >= 0, "the arrival did not bring the window up");
            QVERIFY2(!x.has_focus(w), qPrintable(u"arrival %1 took the keyboard"_s.arg(i)));
            // Down again by a tray click, which leaves the keyboard where it is.
            QCOMPARE(watcher.activate(), QString());
            QVERIFY(wait_for(x, w, false) >= 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(x.keys_received(), typed, 2000);
        qInfo("keys typed during 10 arrivals: %d, lost to the window: %d", typed, typed - x.keys_received());
        stop(p);
    }

    // Starting the program again while it runs: the new copy takes over and its window stays.
    void second_start_shows_the_window() {
        FakeWatcher watcher;
        QVERIFY(watcher.publish());
        QTemporaryDir dir;
        prepare(dir.path());
        QProcess first;
        start_window(first, dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(first_tick_done(dir.path()), 20000);

        QProcess second;
        start_window(second, dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(first.state() == QProcess::NotRunning, 20000);
        XView x;
        Window w = 0;
        QTRY_VERIFY_WITH_TIMEOUT((w = x.find("Chimewick II")) != 0 && x.viewable(w), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(first_tick_done(dir.path()), 10000);
        // Past the first tick, where a first start would have gone down.
        QTest::qWait(1500);
        QVERIFY2(x.viewable(w), "the second start went down");
        QCOMPARE(x.wm_state(w), 1L);
        stop(second);
    }
};

namespace {

pid_t spawn(const char* const argv[], int fd3 = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (fd3 >= 0)
            dup2(fd3, 3);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    return pid;
}

void end(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// Waits until a window manager owns the screen's WM_S0 selection.
bool wait_for_window_manager() {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    const Atom wm = XInternAtom(d, "WM_S0", False);
    bool owned = false;
    for (int i = 0; i < 500 && !owned; ++i) {
        owned = XGetSelectionOwner(d, wm) != None;
        if (!owned)
            usleep(10000);
    }
    XCloseDisplay(d);
    return owned;
}

} // namespace

// Starts Xvfb on a free display and openbox on it, then runs the tests against them.
int main(int argc, char** argv) {
    pid_t server = -1, wm = -1;
    if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty()) {
        g_skip = u"Xvfb is not installed (Debian: xvfb)"_s;
    } else if (QStandardPaths::findExecutable(u"openbox"_s).isEmpty()) {
        g_skip = u"openbox is not installed (Debian: openbox)"_s;
    } else {
        int ready[2];
        if (pipe(ready) != 0)
            return 1;
        const char* const xvfb[] = {"Xvfb",    "-displayfd", "3",          "-nolisten", "tcp",
                                    "-screen", "0",          "800x600x24", nullptr};
        server = spawn(xvfb, ready[1]);
        close(ready[1]);
        // Xvfb writes the display number once it accepts connections; nothing when it could not start.
        QByteArray number;
        char c;
        while (read(ready[0], &c, 1) == 1 && c != '\n')
            number.append(c);
        close(ready[0]);
        if (number.isEmpty()) {
            g_skip = u"Xvfb did not start"_s;
        } else {
            qputenv("DISPLAY", ":" + number);
            const char* const openbox[] = {"openbox", "--sm-disable", nullptr};
            wm = spawn(openbox);
            if (!wait_for_window_manager())
                g_skip = u"openbox did not take the screen"_s;
        }
    }
    int status = 0;
    {
        QCoreApplication app(argc, argv);
        TestWindowX11 test;
        status = QTest::qExec(&test, argc, argv);
    }
    end(wm);
    end(server);
    return status;
}

#include "test_window_x11.moc"
