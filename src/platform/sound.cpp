#include "platform/sound.h"

#include <QApplication>
#include <QFile>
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
// Longer alarm or message sounds than this are not loaded into memory.
constexpr qint64 kMaxWaveBytes = 64 * 1024 * 1024;
// Enough of the file to find the format and the data chunk behind a few small extra chunks.
constexpr qint64 kHeadBytes = 64 * 1024;

quint32 le32(QByteArrayView b, qsizetype at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}
quint16 le16(QByteArrayView b, qsizetype at) {
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}
} // namespace

bool Sound::playable_wave(QByteArrayView head, qint64 size) {
    if (head.size() < 12 || size > kMaxWaveBytes || head.first(4) != "RIFF" || head.sliced(8, 4) != "WAVE")
        return false;
    bool format_ok = false;
    qint64 at = 12;
    while (at + 8 <= head.size()) {
        const QByteArrayView id = head.sliced(at, 4);
        const qint64 len = le32(head, at + 4);
        if (id == "fmt ") {
            if (len < 16 || at + 8 + 16 > head.size())
                return false;
            const quint16 format = le16(head, at + 8), channels = le16(head, at + 10);
            const quint32 rate = le32(head, at + 12);
            const quint16 bits = le16(head, at + 22);
            // Plain PCM only: the player refuses float and extensible formats.
            format_ok = format == 1 && channels >= 1 && channels <= 8 && rate >= 1000 && rate <= 384000 &&
                        (bits == 8 || bits == 16 || bits == 24 || bits == 32);
        } else if (id == "data") {
            // A data chunk that runs past the end of the file keeps the player waiting for the rest.
            return format_ok && at + 8 + len <= size;
        }
        // The player skips chunks without their pad byte, so after an odd one it reads garbage.
        if (len & 1)
            return false;
        at += 8 + len;
    }
    return false;
}

void Sound::beep() {
    g_log.append(u"beep"_s);
    QApplication::beep();
}

bool Sound::play(const QString& path, bool loop) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly) || !playable_wave(f.read(kHeadBytes), f.size()))
        return false; // plays nothing, as the desktop would
    g_log.append(loop ? u"loop "_s + path : path);
    QSoundEffect* e = effect();
    e->stop();
    e->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    e->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    e->play();
    return true;
}

void Sound::stop() {
    g_log.append(u"stop"_s);
    effect()->stop();
}

QStringList Sound::take_log() {
    return std::exchange(g_log, {});
}

} // namespace cw
