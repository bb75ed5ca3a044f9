#pragma once

#include "messaging/arrival_notice.h"
#include "settings/config_files.h"

#include <QString>
#include <optional>

namespace cw {

// The main window's panel and window sizes (color.txt lines 8 to 11).
struct PanelSizes {
    int panel2_width = 81; // the user list
    int panel4_width = 79; // the recipients
    int form_width = 368;
    int form_height = 494;
    friend bool operator==(const PanelSizes&, const PanelSizes&) = default;
};

// Every setting of a running copy, as one value: read from the data folder once at start, edited
// as a copy (the set-up window, the home prompt, the attach window's folder) and written back by
// save_settings() in the files' own layouts. Each part is the file it comes from, so that what was
// read is what is written.
struct Settings {
    AppConfig config;         // config.txt (config.lang_name: the language chosen, empty when none)
    ColorSettings colors;     // color.txt; the defaults when the file is missing
    bool colors_read = false; // color.txt was there (or has been written since)
    // networks.txt; identity empty: the computer's name is the own identity.
    NetworkSettings networks;
    bool networks_read = false;                       // false on the first start, until the questions are answered
    QString down_dir;                                 // downdir.txt, ends with "/"
    QString home = QString::fromLatin1(kDefaultHome); // home.txt
    QString bind_address;                             // bind.txt: the own address chosen, empty for the routes' choice
    ArrivalNotice arrival = ArrivalNotice::PopupAndNotification; // desktop.txt

    // The language in force: the one chosen, or the one the desktop's suggested when none was.
    QString lang_name;

    QString identity(const QString& computer_name) const {
        return networks.identity.isEmpty() ? computer_name : networks.identity;
    }
    int udp_port() const { return udp_port_for_letter(networks.group_letter); }
    bool enter_sends() const { return config.enter_send == 1; }
    PanelSizes panel_sizes() const {
        return {colors.panel2_width, colors.panel4_width, colors.form_width, colors.form_height};
    }
    void set_panel_sizes(const PanelSizes& p) {
        colors.panel2_width = p.panel2_width;
        colors.panel4_width = p.panel4_width;
        colors.form_width = p.form_width;
        colors.form_height = p.form_height;
    }

    friend bool operator==(const Settings&, const Settings&) = default;
};

// Reads every settings file of the data folder; lang_name is the one chosen in config.txt until
// the language is loaded. `desktop` decides a new data folder's download folder (see
// read_down_dir()).
Settings load_settings(const QString& data_dir, const std::optional<DesktopDownloads>& desktop = std::nullopt);

// Which files a save writes.
enum class SaveScope {
    Changed,     // only the files whose part differs from `before`
    SetupWindow, // config.txt, color.txt, networks.txt and downdir.txt whole, and the rest when changed
};

// The one writer of the settings files. `before` is what is on disk (what load_settings() read or
// the last save wrote). Returns `after` as it stands on disk: a download folder that no longer
// exists is written, and returned, as "<data folder>/down/".
Settings save_settings(const QString& data_dir, const Settings& before, const Settings& after,
                       SaveScope scope = SaveScope::Changed);

} // namespace cw
