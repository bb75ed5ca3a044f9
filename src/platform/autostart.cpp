/*
 * Manages the XDG autostart desktop entry that starts the program with the desktop session.
 * autostart_command builds the argument list, desktop_exec_value turns it into an Exec value by
 * quoting each argument and then applying the string-value escapes, and write_autostart replaces
 * the entry through QSaveFile. autostart_enabled and autostart_runs read back only the lines of
 * the [Desktop Entry] group; autostart_runs rebuilds the Exec line with the same quoting, so it
 * matches only an entry written for the same command.
 */
#include "platform/autostart.h"

#include "settings/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace cw {

namespace {

QString config_home() {
    QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, like an unset one, and ~/.config is used.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + u"/.config"_s;
}

QString quote_argument(const QString& arg) {
    // An argument is quoted when empty or holding any reserved character: my file becomes "my
    // file", and $HOME becomes "\$HOME".
    static const QString reserved = u" \t\n\"'\\><~|&;$*?#()`"_s;
    QString a = arg;
    a.replace(u'%', u"%%"_s); // a field code otherwise
    bool needs_quotes = a.isEmpty();
    for (const QChar c : a)
        needs_quotes = needs_quotes || reserved.contains(c);
    if (!needs_quotes)
        return a;
    QString q = u"\""_s;
    for (const QChar c : a) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            q.append(u'\\');
        q.append(c);
    }
    q.append(u'"');
    return q;
}

// The escapes of a desktop entry's string values, applied after the Exec quoting.
QString escape_value(const QString& s) {
    QString out;
    for (const QChar c : s) {
        // Values are escaped after quoting, so each backslash from the quoting doubles: a$b gives
        // "a\$b" and then "a\\$b".
        if (c == u'\\')
            out.append(u"\\\\"_s);
        else if (c == u'\n')
            out.append(u"\\n"_s);
        else if (c == u'\t')
            out.append(u"\\t"_s);
        else if (c == u'\r')
            out.append(u"\\r"_s);
        else
            out.append(c);
    }
    return out;
}

} // namespace

QString autostart_path() {
    return config_home() + u"/autostart/chimewick.desktop"_s;
}

QStringList autostart_command(const QString& program, const QString& data_dir) {
    QStringList c{QFileInfo(program).absoluteFilePath()};
    // Both sides are made absolute, so a data folder equal to the default is left out and the
    // entry runs the default.
    if (!data_dir.isEmpty() &&
        QFileInfo(data_dir).absoluteFilePath() != QFileInfo(default_data_dir()).absoluteFilePath())
        c << u"--data-dir"_s << QFileInfo(data_dir).absoluteFilePath();
    return c;
}

QString desktop_exec_value(const QStringList& command) {
    QStringList parts;
    for (const QString& a : command)
        parts.append(quote_argument(a));
    return escape_value(parts.join(u' '));
}

bool write_autostart(const QStringList& command, QString* error) {
    if (command.isEmpty()) {
        *error = u"no program to start"_s;
        return false;
    }
    const QString path = autostart_path();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = u"cannot create %1"_s.arg(QFileInfo(path).absolutePath());
        return false;
    }
    const QString text = u"[Desktop Entry]\n"
                         u"Type=Application\n"
                         u"Name=Chimewick II\n"
                         u"Comment=Start the LAN messenger with the desktop session\n"
                         u"Exec="_s +
                         desktop_exec_value(command) +
                         u"\n"
                         u"Icon=chimewick\n"
                         u"Terminal=false\n"
                         u"X-GNOME-Autostart-enabled=true\n"_s;
    QSaveFile f(path);
    // QSaveFile writes a temporary file and renames it on commit, so a failed write leaves any
    // previous entry in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        *error = u"cannot write %1: %2"_s.arg(path, f.errorString());
        return false;
    }
    return true;
}

bool remove_autostart(QString* error) {
    QFile f(autostart_path());
    // A missing entry counts as removed.
    if (!f.exists() || f.remove())
        return true;
    *error = u"cannot remove %1: %2"_s.arg(f.fileName(), f.errorString());
    return false;
}

namespace {
// The lines of the entry's [Desktop Entry] group, trimmed.
QList<QByteArray> entry_lines() {
    QFile f(autostart_path());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> out;
    bool in_entry = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        // Each group header decides whether the following lines are kept; lines before any header
        // are skipped.
        if (line.startsWith('['))
            in_entry = line == "[Desktop Entry]";
        else if (in_entry)
            out << line;
    }
    return out;
}
} // namespace

bool autostart_enabled() {
    bool has_exec = false;
    for (const QByteArray& line : entry_lines()) {
        // A hiding line anywhere in the group wins over an Exec line; the lines are compared as
        // whole trimmed text.
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return false;
        has_exec = has_exec || line.startsWith("Exec=");
    }
    return has_exec;
}

bool autostart_runs(const QStringList& command) {
    // Rebuilt with the same quoting and escapes, so only a byte-identical Exec line counts as a
    // match.
    const QByteArray wanted = "Exec=" + desktop_exec_value(command).toUtf8();
    const QList<QByteArray> lines = entry_lines();
    return std::any_of(lines.begin(), lines.end(), [&](const QByteArray& l) { return l == wanted; });
}

} // namespace cw
