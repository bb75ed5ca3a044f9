#include "platform/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace cw {
namespace {
bool g_recording = false;
QStringList g_opened;
} // namespace

bool Desktop::open(const QUrl& url) {
    if (g_recording) {
        g_opened.append(url.toString());
        return true;
    }
    return QDesktopServices::openUrl(url);
}

bool Desktop::open_path(const QString& path) {
    return open(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void Desktop::set_recording(bool on) {
    g_recording = on;
}

QStringList Desktop::take_opened() {
    return std::exchange(g_opened, {});
}

} // namespace cw
