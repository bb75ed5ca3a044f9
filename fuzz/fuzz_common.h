#pragma once

// What every harness shares: a Qt core application once, the English texts, and the input as a
// byte view.
#include "settings/language_table.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace cwfuzz {

inline void init_once() {
    static bool done = false;
    if (done)
        return;
    done = true;
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    cw::language().read_default_language();
}

inline QByteArrayView view(const uint8_t* data, size_t size) {
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A scratch folder for the harnesses that read files (in memory where the system has it).
inline const QString& scratch() {
    static std::unique_ptr<QTemporaryDir> dir = [] {
        const QString base = QDir(u"/dev/shm"_s).exists() ? u"/dev/shm/cwfuzz-XXXXXX"_s : QString();
        return base.isEmpty() ? std::make_unique<QTemporaryDir>() : std::make_unique<QTemporaryDir>(base);
    }();
    static const QString path = dir->path();
    return path;
}

// Writes the input as a file the code under test will read, its folder made first.
inline void put(const QString& path, QByteArrayView bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
}

} // namespace cwfuzz
