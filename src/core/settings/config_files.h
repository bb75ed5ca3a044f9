#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace cw {

inline constexpr int kDefaultMaxMsg = 30;
inline constexpr int kBaseUdpPort = 6711;

// config.txt: the options of the set-up window.
struct AppConfig {
    int max_msg = kDefaultMaxMsg; // line 1
    int startup = 0;              // line 2: 0 minimised, 1 no-popup, 2 icon window
    int no_wmtest = 0;            // line 3: 1 = no pop-up hot key
    int hotkey = 0;               // line 4: 0 Ctrl+Shift, 1 Esc, 2 F9, 3 F10, 4 F11
    int on_noclr = 0;             // line 5
    int enter_send = 0;           // line 6
    int charset_index = 0;        // line 7: index into font_charsets()
    QString lang_name;            // line 8
    friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

// Missing file: the defaults; missing or unreadable lines read as 0 or empty, except the maximum
// message count, which falls back to 30.
AppConfig read_config(const QString& path);
// Line 8 alone, as the main window reads it before loading the language. Empty when missing.
QString read_config_lang_name(const QString& path);
bool write_config(const QString& path, const AppConfig& config);

// color.txt: colours (platform colour numbers, 0x00BBGGRR), sounds and sizes.
struct ColorSettings {
    std::optional<qint64> user_bg, msg_bg, user_fg, msg_fg; // lines 1-4; nullopt keeps the design colour
    QString wav_file = QStringLiteral("ring.wav");          // line 5 ("0" = no popup sound)
    bool beep_disable = false;                              // line 6
    int font_index = -1;                                    // line 7
    int panel2_width = 81;                                  // line 8
    int panel4_width = 79;                                  // line 9
    int form_width = 368;                                   // line 10
    int form_height = 494;                                  // line 11
    QString lang_name;                                      // line 12, written and never read
    friend bool operator==(const ColorSettings&, const ColorSettings&) = default;
};

// nullopt when the file is missing (the window keeps its design values).
std::optional<ColorSettings> read_color(const QString& path);
bool write_color(const QString& path, const ColorSettings& colors);

// The message font sizes offered by the set-up window; font_index selects one.
inline constexpr std::array<int, 8> kMessageFontSizes{8, 9, 10, 11, 12, 14, 16, 18};
// Cell height in pixels for a font index, or 0 when the index is -1 or out of range.
int message_font_pixel_height(int font_index);

struct FontCharset {
    const char* name;
    int code;
};
// The 14 font character sets of the set-up window, in list order.
const std::array<FontCharset, 14>& font_charsets();
// Character set code for a stored index; DEFAULT (1) when out of range.
int charset_code(int index);

// networks.txt: own identity, communication group and other networks to search.
struct NetworkSettings {
    QString identity;            // line 1
    QString group_letter;        // line 2
    QStringList other_networks;  // lines 3 on, each network once
    int udp_port = kBaseUdpPort; // from the group letter
    friend bool operator==(const NetworkSettings&, const NetworkSettings&) = default;
};
// "A".."F" give 6711..6716, exactly in upper case; anything else 6711.
int udp_port_for_letter(const QString& letter);
// The letter of a port 6711..6716 ("A" for anything else).
QString letter_for_udp_port(int port);
std::optional<NetworkSettings> read_networks(const QString& path);
bool write_networks(const QString& path, const NetworkSettings& settings);

// group + ":" + name, or the name alone when the group is empty or starts with a blank.
QString make_identity(const QString& group, const QString& name);
// Splits an identity at its first ":" (when not the first character) into group and name.
void split_identity(const QString& identity, QString* group, QString* name);
// The longest name, and the longest group, the name boxes take.
inline constexpr int kMaxNameChars = 40;
// Whether a typed name and group make an identity every copy reads back as typed: a name of 1 to
// kMaxNameChars characters that is not only blanks, a group of at most that many (one that is
// empty or starts with a blank is none and not looked at), neither holding ":" or "," (the
// separators of identities and of recipient lists) or a control character, nor starting with "-"
// (";-" opens a leave datagram).
bool identity_parts_allowed(const QString& group, const QString& name);

// downdir.txt: the download folder, always ending with "/".
// Where a new data folder puts received files: the desktop's download folder.
struct DesktopDownloads {
    std::function<QString()> xdg_answer; // what `xdg-user-dir DOWNLOAD` printed (empty: nothing)
    QString home;                        // the home folder
};
// "<download folder>/chimewick/": xdg-user-dir's answer, or ~/Downloads when it has none (it
// answers the home folder itself when the desktop names no download folder).
QString desktop_down_dir(const QString& xdg_answer, const QString& home);
// The folder named in the file when it exists; otherwise "<data folder>/down/", created when
// missing. A new data folder (no downdir.txt, networks.txt or down/ in it) given `desktop` takes
// the desktop's folder instead, created and written to downdir.txt so that it stays.
QString read_down_dir(const QString& data_dir, const std::optional<DesktopDownloads>& desktop = std::nullopt);
struct DownDirChoice {
    QString down_dir;              // what is in force and written
    bool typed_missing = false;    // the typed folder did not exist: tell the user
    bool typed_unwritable = false; // it exists but no file can be made in it: tell the user
};
// Whether a file can be made in the folder, found by making one (the permission bits do not
// tell: root passes them, and /proc refuses even root).
bool folder_writable(const QString& dir);
// The download folder for what the user typed or picked: the folder with "/" when it exists and
// a file can be made in it, else "<data folder>/down/".
DownDirChoice choose_down_dir(const QString& data_dir, const QString& typed);
// Chooses and writes the download folder (written without a line end).
DownDirChoice write_down_dir(const QString& data_dir, const QString& typed);

// bind.txt (ours alone; the Windows copies never read it): the own address the user chose in the
// set-up window, one line. Empty when missing: the address is chosen by the routes.
QString read_bind_choice(const QString& data_dir);
// Empty `address` removes the file.
bool write_bind_choice(const QString& data_dir, const QString& address);

// home.txt: the home address without "http://".
inline constexpr const char* kDefaultHome = "www.example.com";
QString read_home(const QString& path);
bool write_home(const QString& path, const QString& home);

} // namespace cw
