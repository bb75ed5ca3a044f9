#pragma once

#include "messaging/message_store.h"
#include "settings/settings.h"

#include <QString>
#include <memory>

namespace cw {

// The settings and stores read at start: the only reading of the settings files.
struct StartupState {
    QString data_dir;
    Settings settings; // settings.lang_name: the language loaded
    bool korean_input = false;
    std::unique_ptr<MessageStore> store;
};

// Folders searched for language files: the data folder's lang/ first, then the shipped ones.
QStringList language_dirs();

// Loads the language the windows would show for data_dir's settings (config.txt's language, else
// the desktop's), so the tools speak it too. Only reads: a missing folder gives the desktop's.
void load_tool_language(const QString& data_dir);

// The desktop's download folder as `xdg-user-dir DOWNLOAD` prints it (empty when the tool is
// missing or fails). Runs the tool: call it at start, before the windows.
QString xdg_download_dir();

// Reads everything from the working folder (the data folder). `desktop` decides a new data
// folder's download folder (the desktop's own by default).
StartupState read_startup_state(const QString& data_dir, std::optional<DesktopDownloads> desktop = {});

} // namespace cw
