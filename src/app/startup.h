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

// Reads everything from the working folder (the data folder).
StartupState read_startup_state(const QString& data_dir);

} // namespace cw
