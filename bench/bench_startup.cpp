// Start-up: from exec of the program to its main window mapped on screen, on an X server with a
// window manager of the benchmark's own (Xvfb and openbox, started here). Each run starts a fresh
// copy on a fresh data folder (identity already set, so no first-run questions; the window stays
// up), waits for the window "Chimewick II" to be viewable, then ends the copy. Prints every run
// and the median. Loopback only: the copy binds 127.0.48.2.
//
//   bench_startup [RUNS]     (default 9)
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// X11 headers last: they define macros that clash with Qt names.
#include <X11/Xlib.h>

namespace {

pid_t spawn(const std::vector<const char*>& argv, int fd3 = -1, bool quiet = true) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (fd3 >= 0)
            dup2(fd3, 3);
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
        }
        std::vector<char*> args;
        for (const char* a : argv)
            args.push_back(const_cast<char*>(a));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

void end(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

Window find_below(Display* d, Window parent, const char* title) {
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (qstrcmp(name, title) == 0)
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = find_below(d, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

bool viewable(Display* d, Window w) {
    XWindowAttributes a;
    return w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// One start: milliseconds from exec to the main window viewable, or -1.
double one_start(Display* d) {
    QTemporaryDir dir;
    QFile networks(dir.filePath(QStringLiteral("networks.txt")));
    if (!networks.open(QIODevice::WriteOnly))
        return -1;
    networks.write("Bench:Start\r\nA\r\n");
    networks.close();
    QFile config(dir.filePath(QStringLiteral("config.txt")));
    if (!config.open(QIODevice::WriteOnly))
        return -1;
    config.write("30\r\n3\r\n1\r\n0\r\n0\r\n0\r\n0\r\ndefault\r\n"); // the window stays; no hot key
    config.close();
    const QByteArray data = QFile::encodeName(dir.path());
    QElapsedTimer t;
    t.start();
    const pid_t p = spawn({CW_BINARY, "--data-dir", data.constData(), "--bind", "127.0.48.2"});
    double ms = -1;
    while (t.elapsed() < 20000) {
        if (viewable(d, find_below(d, DefaultRootWindow(d), "Chimewick II"))) {
            ms = double(t.nsecsElapsed()) / 1e6;
            break;
        }
        usleep(500);
    }
    end(p);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    int ready[2];
    if (pipe(ready) != 0)
        return 1;
    const pid_t server = spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "800x600x24"}, ready[1]);
    close(ready[1]);
    QByteArray number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    close(ready[0]);
    if (number.isEmpty()) {
        std::fprintf(stderr, "bench_startup: Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", ":" + number);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const pid_t wm = spawn({"openbox", "--sm-disable"});
    Display* d = XOpenDisplay(nullptr);
    const Atom wm_s0 = XInternAtom(d, "WM_S0", False);
    for (int i = 0; i < 500 && XGetSelectionOwner(d, wm_s0) == None; ++i)
        usleep(10000);
    if (XGetSelectionOwner(d, wm_s0) == None)
        std::fprintf(stderr, "bench_startup: openbox did not take the screen; measuring without a window manager\n");

    one_start(d); // warms the file cache, as any start after the first has it
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = one_start(d);
        std::printf("run %d: %.1f ms\n", i + 1, ms);
        if (ms >= 0)
            times.push_back(ms);
    }
    XCloseDisplay(d);
    end(wm);
    end(server);
    if (times.empty())
        return 1;
    std::sort(times.begin(), times.end());
    std::printf("exec to main window mapped: median %.1f ms (min %.1f, max %.1f, %zu runs)\n", times[times.size() / 2],
                times.front(), times.back(), times.size());
    return 0;
}
