#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSoundEffect;

namespace cw {

// The desktop's warning beep and asynchronous wave playing.
class Sound {
public:
    static void beep();
    // Starts playing a wave file without waiting for it; loop repeats it until stop().
    static void play(const QString& path, bool loop = false);
    static void stop();

    // Tests: what was asked of the sound device since the last call ("beep" or the file path).
    static QStringList take_log();
};

} // namespace cw
