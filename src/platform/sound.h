#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>

class QSoundEffect;

namespace cw {

// The desktop's warning beep and asynchronous wave playing.
class Sound {
public:
    static void beep();
    // Starts playing a wave file without waiting for it; loop repeats it until stop(). False when
    // the file is missing or not a wave file the player can finish reading (nothing plays then).
    static bool play(const QString& path, bool loop = false);
    static void stop();

    // Whether the bytes of a whole file (size bytes long) are a complete PCM or float wave the
    // player takes. The player never finishes loading a damaged one, and the next sound then
    // waits for it forever, so such files are never handed to it.
    static bool playable_wave(QByteArrayView head, qint64 size);

    // Tests: what was handed to the sound device since the last call ("beep", "stop", the file
    // path, or "loop " and the path).
    static QStringList take_log();
};

} // namespace cw
