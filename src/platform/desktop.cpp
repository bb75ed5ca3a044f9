/*
 * Opens web addresses and local paths with the desktop's handler. While recording is on, it only
 * logs them to a process-wide list for tests. open checks the target first. It then prefers
 * running xdg-open as a child process, so that the process's exit code can still reach the
 * caller's failure callback, and otherwise falls back to QDesktopServices. Every failure notice
 * comes from failure_notice, and report delivers it on the context's event loop when a context is
 * given.
 */
#include "platform/desktop.h"

#include "settings/text_names.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cw {
namespace {
// While true, open touches no desktop and answers with g_recording_opens; both flags are set only
// through set_recording.
bool g_recording = false;
bool g_recording_opens = true;
// Targets logged while recording, as url.toString(), in call order; take_opened drains them.
QStringList g_opened;

// xdg-open's own failures: the target is missing, no tool to open it, the tool failed.
bool opener_failed(int exit_code) {
    return exit_code >= 2 && exit_code <= 4;
}

// Later than this, a failure is the opened program's own, not a missing handler.
constexpr qint64 kOpenerVerdictMs = 5000;

void report(QObject* context, const Desktop::Failed& failed, const QUrl& url) {
    if (!failed)
        return;
    const QString notice = Desktop::failure_notice(url);
    // With a context the callback is queued for the next event loop pass, so a caller that got
    // false from open has already returned when failed runs; Qt drops the queued call if the
    // context is destroyed first.
    if (context)
        QTimer::singleShot(0, context, [failed, notice] { failed(notice); });
    else
        failed(notice);
}

// Runs xdg-open and listens to its verdict, which QDesktopServices throws away.
bool open_with_xdg_open(const QString& opener, const QUrl& url, QObject* context, const Desktop::Failed& failed) {
    auto* process = new QProcess;
    // The QPointer turns null once context is deleted, while guarded remembers whether a context
    // was given at all, so a null context still gets its callback but a deleted one does not.
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    // Shared so that every copy of the verdict lambda reads the same start time; e.g. exit code 3
    // after 6000 ms is taken for the opened program's own failure and reported to nobody.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const auto verdict = [=](bool ok) {
        process->deleteLater();
        if (!ok && failed && (!guarded || guard) && clock->elapsed() < kOpenerVerdictMs)
            failed(Desktop::failure_notice(url));
    };
    // A crash or exit codes 2 to 4 count as failure; a normal exit with any other code, such as 0
    // or 1, counts as success.
    QObject::connect(process, &QProcess::finished, process, [=](int code, QProcess::ExitStatus status) {
        verdict(status == QProcess::NormalExit && !opener_failed(code));
    });
    // Only a failed start is judged here; a crash also ends in finished, which judges it.
    QObject::connect(process, &QProcess::errorOccurred, process, [=](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            verdict(false);
    });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Standard input is the null device so the opener never reads this process's terminal, while
    // its output still goes to this process's channels.
    process->setStandardInputFile(QProcess::nullDevice());
    // Local files are passed as plain paths, anything else as the full URL string.
    process->start(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString()});
    // True here only means the opener was asked; a failed start or a failing exit arrives later
    // through failed.
    return true;
}

} // namespace

bool Desktop::open(const QUrl& url, QObject* context, const Failed& failed) {
    bool ok = false;
    // In recording mode nothing is checked: even an invalid URL is logged and answered with
    // g_recording_opens.
    if (g_recording) {
        g_opened.append(url.toString());
        ok = g_recording_opens;
    } else if (!url.isValid() || url.isEmpty() || (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))) {
        // An invalid or empty URL, or a local file that does not exist, fails at once without
        // asking any opener.
        ok = false;
    } else if (const QString opener = QStandardPaths::findExecutable(u"xdg-open"_s); !opener.isEmpty()) {
        // With xdg-open on the PATH, failures are reported only asynchronously by
        // open_with_xdg_open, never through report below.
        return open_with_xdg_open(opener, url, context, failed);
    } else {
        ok = QDesktopServices::openUrl(url);
    }
    if (!ok)
        report(context, failed, url);
    return ok;
}

bool Desktop::open_path(const QString& path, QObject* context, const Failed& failed) {
    // A relative path is resolved against the current working directory before it becomes a file
    // URL.
    return open(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), context, failed);
}

QString Desktop::failure_notice(const QUrl& url) {
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    // One line, whatever the target holds.
    QString line = L(Text::CannotOpen).arg(target);
    // Each carriage return and line feed becomes one blank, so a target "a\r\nb" reads "a  b" with
    // two blanks.
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return line;
}

void Desktop::set_recording(bool on, bool opens) {
    g_recording = on;
    g_recording_opens = opens;
}

QStringList Desktop::take_opened() {
    // Returns the log and leaves it empty, so each call sees only the opens since the previous
    // one.
    return std::exchange(g_opened, {});
}

} // namespace cw
