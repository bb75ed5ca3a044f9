/*
 * Finds and loads what a copy needs at start: the language files, the desktop's download folder,
 * and a data folder's settings and message store. read_startup_state ties these together, loading
 * the language named in the settings into the table language() returns. load_tool_language fills
 * that same table for the command-line tools from config.txt alone.
 */
#include "app/startup.h"
#include "build_paths.h"

#include "settings/config_files.h"
#include "settings/language_table.h"

#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace cw {

QStringList language_dirs() {
    // removeDuplicates keeps the first occurrence, so the search order stays the same when two of
    // these folders coincide.
    QStringList dirs{QDir::currentPath() + u"/lang"_s, QStringLiteral(CW_SHARE_DIR) + u"/lang"_s,
                     QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang"_s};
    dirs.removeDuplicates();
    return dirs;
}

void load_tool_language(const QString& data_dir) {
    QString name = read_config_lang_name(data_dir + u"/config.txt"_s);
    // This list is built from data_dir rather than from the working folder.
    QStringList dirs{data_dir + u"/lang"_s, QStringLiteral(CW_SHARE_DIR) + u"/lang"_s,
                     QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang"_s};
    dirs.removeDuplicates();
    load_language(language(), name, dirs, system_language());
}

QString xdg_download_dir() {
    QProcess p;
    p.start(u"xdg-user-dir"_s, {u"DOWNLOAD"_s}, QIODevice::ReadOnly);
    // A shell script reading one file: it answers at once or not at all.
    if (!p.waitForFinished(2000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // The process is killed and waited for, so none is left running when p goes out of scope.
        p.kill();
        p.waitForFinished(500);
        return {};
    }
    // trimmed drops the newline the tool prints after the path.
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

StartupState read_startup_state(const QString& data_dir, std::optional<DesktopDownloads> desktop) {
    // By default, a new data folder's download folder comes from xdg-user-dir, with the home
    // folder given alongside.
    if (!desktop)
        desktop = DesktopDownloads{xdg_download_dir, QDir::homePath()};
    StartupState s;
    s.data_dir = data_dir;
    s.settings = load_settings(data_dir, desktop);
    // load_language's result becomes korean_input.
    s.korean_input = load_language(language(), s.settings.lang_name, language_dirs(), system_language());
    s.store = std::make_unique<MessageStore>(data_dir);
    s.store->load();
    return s;
}

} // namespace cw
