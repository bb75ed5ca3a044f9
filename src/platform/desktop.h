#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace cw {

// Asking the desktop to open a file, folder or web address with its own program.
class Desktop {
public:
    static bool open(const QUrl& url);
    static bool open_path(const QString& path);

    // Tests: record what would be opened instead of opening it.
    static void set_recording(bool on);
    static QStringList take_opened();
};

} // namespace cw
