#pragma once

#include "messaging/message_store.h"
#include "settings/config_files.h"

#include <QString>
#include <memory>

namespace cw {

// The settings and stores read at start, in the order the main window reads them.
struct StartupState {
    QString data_dir;
    QString lang_name;
    bool korean_input = false;
    std::optional<NetworkSettings> networks; // nullopt on the first run
    AppConfig config;
    std::optional<ColorSettings> colors;
    QString home;
    QString down_dir;
    std::unique_ptr<MessageStore> store;
};

// Folders searched for language files: the data folder's lang/ first, then the shipped ones.
QStringList language_dirs();

// The desktop's download folder as `xdg-user-dir DOWNLOAD` prints it (empty when the tool is
// missing or fails). Runs the tool: call it at start, before the windows.
QString xdg_download_dir();

// Reads everything from the working folder (the data folder). `desktop` decides a new data
// folder's download folder (the desktop's own by default).
StartupState read_startup_state(const QString& data_dir, std::optional<DesktopDownloads> desktop = {});

} // namespace cw
