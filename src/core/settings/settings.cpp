/*
 * Reads every settings file of the data folder into one Settings value and writes it back. Each
 * part is compared between before and after, and only the parts that differ are written, except
 * that SetupWindow always writes config, color, networks and the download folder. Loading sets
 * colors_read and networks_read only when the file parsed, and saving sets them once the file is
 * written.
 */
#include "settings/settings.h"

using namespace Qt::StringLiterals;

namespace cw {
namespace {

QString in_dir(const QString& data_dir, const QString& name) {
    return data_dir.endsWith(u'/') ? data_dir + name : data_dir + u'/' + name;
}

} // namespace

Settings load_settings(const QString& data_dir, const std::optional<DesktopDownloads>& desktop) {
    Settings s;
    s.config = read_config(in_dir(data_dir, u"config.txt"_s));
    s.lang_name = s.config.lang_name;
    // When read_networks yields nothing, networks keeps its defaults and networks_read stays
    // false.
    if (const auto n = read_networks(in_dir(data_dir, u"networks.txt"_s))) {
        s.networks = *n;
        s.networks_read = true;
    }
    if (const auto c = read_color(in_dir(data_dir, u"color.txt"_s))) {
        s.colors = *c;
        s.colors_read = true;
    }
    s.home = read_home(in_dir(data_dir, u"home.txt"_s));
    s.down_dir = read_down_dir(data_dir, desktop);
    s.bind_address = read_bind_choice(data_dir);
    s.arrival = read_arrival_notice(in_dir(data_dir, u"desktop.txt"_s));
    return s;
}

Settings save_settings(const QString& data_dir, const Settings& before, const Settings& after, SaveScope scope) {
    Settings saved = after;
    const bool all = scope == SaveScope::SetupWindow;
    if (all || after.config != before.config)
        write_config(in_dir(data_dir, u"config.txt"_s), after.config);
    if (all || after.colors != before.colors) {
        write_color(in_dir(data_dir, u"color.txt"_s), after.colors);
        saved.colors_read = true;
    }
    // The port is always derived from the group letter before the comparison, so a stale udp_port
    // in after is corrected. If it differs from before, the corrected port causes networks.txt to
    // be written.
    saved.networks.udp_port = udp_port_for_letter(after.networks.group_letter);
    if (all || after.networks != before.networks) {
        write_networks(in_dir(data_dir, u"networks.txt"_s), saved.networks);
        saved.networks_read = true;
    }
    if (all || after.down_dir != before.down_dir)
        saved.down_dir = write_down_dir(data_dir, after.down_dir).down_dir;
    // bind.txt, home.txt and desktop.txt are written only on change, even under SetupWindow.
    if (after.bind_address != before.bind_address)
        write_bind_choice(data_dir, after.bind_address);
    if (after.home != before.home)
        write_home(in_dir(data_dir, u"home.txt"_s), after.home);
    if (after.arrival != before.arrival)
        write_arrival_notice(in_dir(data_dir, u"desktop.txt"_s), after.arrival);
    return saved;
}

} // namespace cw
