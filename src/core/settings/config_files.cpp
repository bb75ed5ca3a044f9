/*
 * Reads and writes the program's small line-based settings files, where each value sits on a fixed
 * line, and turns their text into values. Numbers are parsed leniently with a fallback for each
 * field, an unreadable colour stays absent, and the group letter maps to a UDP port. Each writer
 * hands write_lines its values in the order its reader expects, so a write followed by a read
 * gives the same struct. Identity helpers join, split and check group and name, while the
 * download-folder helpers decide, probe and record where received files go.
 */
#include "settings/config_files.h"

#include "text/cp949.h"
#include "text/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Trims the line and parses it as a decimal int; anything that does not parse gives the fallback.
// For example, " 45 " gives 45, while "abc" or an empty line gives the fallback.
int number_or(const QStringList& lines, qsizetype n, int fallback) {
    bool ok = false;
    const int v = line_at(lines, n).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The same lenient parse as number_or, but 64-bit and with no fallback: an unparsable line becomes
// nullopt, which the window takes as keeping its design colour.
std::optional<qint64> colour_at(const QStringList& lines, qsizetype n) {
    bool ok = false;
    const qint64 v = line_at(lines, n).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// The inverse of colour_at: nullopt is written as an empty line, which colour_at reads back as
// nullopt.
QString colour_text(const std::optional<qint64>& c) {
    return c ? QString::number(*c) : QString();
}

} // namespace

AppConfig read_config(const QString& path) {
    AppConfig c;
    const auto lines = read_lines(path);
    if (!lines)
        return c;
    // The fallback -1 lies outside 10..100, so an unreadable first line also ends at
    // kDefaultMaxMsg below. For example, "5" or "abc" both give 30, while "100" stays.
    c.max_msg = number_or(*lines, 0, -1);
    // The set-up window offers 10 to 100; anything else (a hand edit, a broken file) would trim
    // the stores to nothing at the next message.
    if (c.max_msg < 10 || c.max_msg > 100)
        c.max_msg = kDefaultMaxMsg;
    c.startup = number_or(*lines, 1, 0);
    c.no_wmtest = number_or(*lines, 2, 0);
    c.hotkey = number_or(*lines, 3, 0);
    c.on_noclr = number_or(*lines, 4, 0);
    c.enter_send = number_or(*lines, 5, 0);
    c.charset_index = number_or(*lines, 6, 0);
    c.lang_name = line_at(*lines, 7);
    return c;
}

QString read_config_lang_name(const QString& path) {
    const auto lines = read_lines(path);
    return lines ? line_at(*lines, 7) : QString();
}

// Writes the eight fields in read_config's line order; changing one side without the other shifts
// every later field.
bool write_config(const QString& path, const AppConfig& c) {
    return write_lines(path, {QString::number(c.max_msg), QString::number(c.startup), QString::number(c.no_wmtest),
                              QString::number(c.hotkey), QString::number(c.on_noclr), QString::number(c.enter_send),
                              QString::number(c.charset_index), c.lang_name});
}

std::optional<ColorSettings> read_color(const QString& path) {
    const auto lines = read_lines(path);
    if (!lines)
        return std::nullopt;
    ColorSettings c;
    c.user_bg = colour_at(*lines, 0);
    c.msg_bg = colour_at(*lines, 1);
    c.user_fg = colour_at(*lines, 2);
    c.msg_fg = colour_at(*lines, 3);
    const QString wav = line_at(*lines, 4);
    // An empty fifth line keeps the default sound file instead of storing an empty name.
    if (!wav.isEmpty())
        c.wav_file = wav;
    // Only an exact "0" disables the beep. This matches write_color, which writes "0" for disabled
    // and "1" otherwise; any other text leaves the beep on.
    c.beep_disable = line_at(*lines, 5) == u"0";
    c.font_index = number_or(*lines, 6, -1);
    c.panel2_width = number_or(*lines, 7, 81);
    c.panel4_width = number_or(*lines, 8, 79);
    c.form_width = number_or(*lines, 9, 368);
    c.form_height = number_or(*lines, 10, 494);
    c.lang_name = line_at(*lines, 11);
    return c;
}

bool write_color(const QString& path, const ColorSettings& c) {
    return write_lines(path,
                       {colour_text(c.user_bg), colour_text(c.msg_bg), colour_text(c.user_fg), colour_text(c.msg_fg),
                        c.wav_file, c.beep_disable ? u"0"_s : u"1"_s, QString::number(c.font_index),
                        QString::number(c.panel2_width), QString::number(c.panel4_width), QString::number(c.form_width),
                        QString::number(c.form_height), c.lang_name});
}

// Example: index 2 picks 10 from kMessageFontSizes and gives 16, while -1 or 8 gives 0.
int message_font_pixel_height(int font_index) {
    if (font_index < 0 || font_index >= int(kMessageFontSizes.size()))
        return 0;
    return kMessageFontSizes[font_index] + 6;
}

const std::array<FontCharset, 14>& font_charsets() {
    static constexpr std::array<FontCharset, 14> table{{
        {"DEFAULT", 1},
        {"KOREAN", 129},
        {"ARABIC", 178},
        {"BALTIC", 186},
        {"CHINESE(BIG5)", 136},
        {"CHINESE(GB2312)", 134},
        {"EAST EUROPE", 238},
        {"GREEK", 161},
        {"HEBREW", 177},
        {"JAPANESE", 128},
        {"RUSSIAN", 204},
        {"THAI", 222},
        {"TURKISH", 162},
        {"VIETNAMESE", 163},
    }};
    return table;
}

// Out-of-range indexes fall back to the first entry: index 1 gives 129, while index 20 or -1 gives
// 1.
int charset_code(int index) {
    const auto& t = font_charsets();
    return index >= 0 && index < int(t.size()) ? t[index].code : t[0].code;
}

// Only a single upper-case A..F counts: "C" gives 6711 + 2 = 6713, while "c", "CC" or "" give
// 6711.
int udp_port_for_letter(const QString& letter) {
    if (letter.size() == 1 && letter[0] >= u'A' && letter[0] <= u'F')
        return kBaseUdpPort + (letter[0].unicode() - u'A');
    return kBaseUdpPort;
}

// The inverse of udp_port_for_letter for 6711..6716: 6716 gives "F", and anything outside, such as
// 6700, gives "A".
QString letter_for_udp_port(int port) {
    if (port < kBaseUdpPort || port > kBaseUdpPort + 5)
        return u"A"_s;
    return QString(QChar(char16_t(u'A' + (port - kBaseUdpPort))));
}

std::optional<NetworkSettings> read_networks(const QString& path) {
    const auto lines = read_lines(path);
    if (!lines)
        return std::nullopt;
    NetworkSettings s;
    s.identity = line_at(*lines, 0);
    s.group_letter = line_at(*lines, 1);
    // The port is not in the file; it is derived from the group letter on every read, and
    // write_networks does not store it.
    s.udp_port = udp_port_for_letter(s.group_letter);
    // Lines from the third on are extra networks. Empty lines and repeats are dropped, and each
    // network keeps its first position.
    for (qsizetype i = 2; i < lines->size(); ++i) {
        const QString& net = lines->at(i);
        if (!net.isEmpty() && !s.other_networks.contains(net))
            s.other_networks.append(net);
    }
    return s;
}

bool write_networks(const QString& path, const NetworkSettings& s) {
    QStringList lines{s.identity, s.group_letter};
    lines += s.other_networks;
    return write_lines(path, lines);
}

// Example: ("dev", "kim") gives "dev:kim", while ("", "kim") or (" dev", "kim") gives "kim".
QString make_identity(const QString& group, const QString& name) {
    if (!group.isEmpty() && !group.startsWith(u' '))
        return group + u':' + name;
    return name;
}

void split_identity(const QString& identity, QString* group, QString* name) {
    // Requiring colon > 0 means a leading ":" is no separator. ":kim" stays whole as the name with
    // no group, and "a:b:c" splits into "a" and "b:c". Because identity_parts_allowed keeps ":"
    // out of both parts, splitting what make_identity joined recovers the parts.
    const qsizetype colon = identity.indexOf(u':');
    if (colon > 0) {
        *group = identity.left(colon);
        *name = identity.mid(colon + 1);
    } else {
        group->clear();
        *name = identity;
    }
}

bool identity_parts_allowed(const QString& group, const QString& name) {
    // Checks one part: its length, a leading "-", then each character. Other_Control also catches
    // the control characters above 0x7F.
    const auto part_ok = [](const QString& s) {
        if (s.size() > kMaxNameChars || s.startsWith(u'-'))
            return false;
        for (const QChar c : s)
            if (c == u':' || c == u',' || c.unicode() < 0x20 || c.unicode() == 0x7F ||
                c.category() == QChar::Other_Control)
                return false;
        return true;
    };
    // A group that make_identity would drop is not checked. The name must hold something besides
    // blanks.
    const bool no_group = group.isEmpty() || group.startsWith(u' ');
    return !name.trimmed().isEmpty() && part_ok(name) && (no_group || part_ok(group));
}

namespace {
QString with_slash(const QString& dir) {
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

QString fallback_down_dir(const QString& data_dir) {
    QDir(data_dir).mkpath(u"down"_s);
    return with_slash(data_dir) + u"down/"_s;
}
} // namespace

// Example: the answer " /home/u/Dl " with home "/home/u" gives "/home/u/Dl/chimewick/". An empty
// answer, or "/home/u/" (equal to home once cleaned), gives "/home/u/Downloads/chimewick/".
QString desktop_down_dir(const QString& xdg_answer, const QString& home) {
    const QString answer = QDir::cleanPath(xdg_answer.trimmed());
    const bool named = !xdg_answer.trimmed().isEmpty() && answer != QDir::cleanPath(home);
    return (named ? answer : QDir::cleanPath(home) + u"/Downloads"_s) + u"/chimewick/"_s;
}

QString read_down_dir(const QString& data_dir, const std::optional<DesktopDownloads>& desktop) {
    const QString file = with_slash(data_dir) + u"downdir.txt"_s;
    const auto lines = read_lines(file);
    // A readable downdir.txt is used only if its first line names an existing folder. Otherwise
    // the desktop folder is not tried, and the data folder's down/ is used.
    if (lines) {
        QString dir = line_at(*lines, 0);
        if (!dir.isEmpty() && QFileInfo(dir).isDir())
            return dir;
    } else if (desktop && !QFileInfo::exists(with_slash(data_dir) + u"down"_s) &&
               !QFileInfo::exists(with_slash(data_dir) + u"networks.txt"_s)) {
        // A folder copied from Windows, or used before, has its networks.txt or down/ and keeps
        // the folder it always had.
        QString dir = desktop_down_dir(desktop->xdg_answer ? desktop->xdg_answer() : QString(), desktop->home);
        // mkpath runs first, so downdir.txt is written only for a folder that now exists. If
        // either step fails, the data folder's down/ is used instead.
        if (QDir().mkpath(dir) && write_bytes_atomic(file, to_cp949(dir)))
            return dir;
    }
    return fallback_down_dir(data_dir);
}

bool folder_writable(const QString& dir) {
    if (!QFileInfo(dir).isDir())
        return false;
    // QTemporaryFile fills the XXXXXX to make a unique name, and the probe file is removed again
    // when it goes out of scope.
    QTemporaryFile probe(with_slash(dir) + u".chimewick-write-test-XXXXXX"_s);
    return probe.open();
}

DownDirChoice choose_down_dir(const QString& data_dir, const QString& typed) {
    DownDirChoice choice;
    // Example: "" sets neither flag. A missing "/nope" sets typed_missing, and an existing folder
    // that takes no file, such as /proc, sets typed_unwritable. All three end at "<data
    // folder>/down/".
    if (!typed.isEmpty() && QFileInfo(typed).isDir() && folder_writable(typed)) {
        choice.down_dir = with_slash(typed);
    } else {
        choice.typed_missing = !typed.isEmpty() && !QFileInfo(typed).isDir();
        choice.typed_unwritable = !typed.isEmpty() && !choice.typed_missing;
        choice.down_dir = with_slash(data_dir) + u"down/"_s;
    }
    return choice;
}

DownDirChoice write_down_dir(const QString& data_dir, const QString& typed) {
    DownDirChoice choice = choose_down_dir(data_dir, typed);
    // Records the chosen folder rather than the typed text, so the file never names a folder that
    // failed the checks.
    write_bytes_atomic(with_slash(data_dir) + u"downdir.txt"_s, to_cp949(choice.down_dir));
    return choice;
}

QString read_bind_choice(const QString& data_dir) {
    const auto lines = read_lines(with_slash(data_dir) + u"bind.txt"_s);
    return lines ? line_at(*lines, 0).trimmed() : QString();
}

bool write_bind_choice(const QString& data_dir, const QString& address) {
    const QString path = with_slash(data_dir) + u"bind.txt"_s;
    // Removing a file that is already gone counts as success.
    if (address.isEmpty())
        return !QFileInfo::exists(path) || QFile::remove(path);
    return write_lines(path, {address});
}

QString read_home(const QString& path) {
    const auto lines = read_lines(path);
    return lines ? line_at(*lines, 0) : QString::fromLatin1(kDefaultHome);
}

bool write_home(const QString& path, const QString& home) {
    return write_lines(path, {home});
}

} // namespace cw
