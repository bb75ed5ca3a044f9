#include "platform/sound.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace cw {
namespace {
QStringList g_log;

QSoundEffect* effect() {
    // Created on first use and owned by the application, so it goes with it.
    static QSoundEffect* e = new QSoundEffect(qApp);
    return e;
}
} // namespace

void Sound::beep() {
    g_log.append(u"beep"_s);
    QApplication::beep();
}

void Sound::play(const QString& path, bool loop) {
    g_log.append(path);
    if (!QFileInfo(path).isFile())
        return; // a missing file plays nothing, as the desktop would
    QSoundEffect* e = effect();
    e->stop();
    e->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    e->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    e->play();
}

void Sound::stop() {
    g_log.append(u"stop"_s);
    effect()->stop();
}

QStringList Sound::take_log() {
    return std::exchange(g_log, {});
}

} // namespace cw
