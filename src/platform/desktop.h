#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QObject;

namespace cw {

// Asking the desktop to open a file, folder or web address with its own program.
class Desktop {
public:
    // Called with a one-line notice when opening failed.
    using Failed = std::function<void(const QString& notice)>;

    // Returns false when opening surely failed (a missing local file, nobody to ask). `failed` is
    // called once whenever opening fails, now or later when the desktop's opener reports that it
    // found no program for the target; never after `context` is gone.
    static bool open(const QUrl& url, QObject* context = nullptr, const Failed& failed = {});
    static bool open_path(const QString& path, QObject* context = nullptr, const Failed& failed = {});

    // The notice for a target that could not be opened.
    static QString failure_notice(const QUrl& url);

    // Tests: record what would be opened instead of opening it, and answer as a desktop that
    // opens everything (`opens`) or has a program for nothing.
    static void set_recording(bool on, bool opens = true);
    static QStringList take_opened();
};

} // namespace cw
