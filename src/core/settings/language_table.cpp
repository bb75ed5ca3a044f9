/*
 * Holds translated texts as a table of sections and entries, fills it from a language file or the
 * built-in English lines, and picks a language when none is set. load_language detects a name,
 * finds its file across the given folders and parses it. For the program's own table, it also
 * loads the matching .own file through set_own_texts. Without a readable file, it falls back to
 * read_default_language.
 */
#include "settings/language_table.h"

#include "settings/own_texts.h"
#include "settings/paths.h"
#include "text/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <mutex>

using namespace Qt::StringLiterals;

namespace cw {

QString LanguageTable::entry(int section, int index) const {
    // The range check needs no lock. The shared lock lets readers run together while parse holds
    // the unique lock, and the text is returned by value.
    if (section < 0 || section >= kLangSections || index < 0 || index >= kLangEntries)
        return {};
    std::shared_lock lock(m_lock);
    return m_entries[section][index];
}

void LanguageTable::parse(const QStringList& lines) {
    std::unique_lock lock(m_lock);
    int s = 0;
    int i = 0;
    for (const QString& line : lines) {
        // Only the next section's header "[n]" opens that section, so "[1]".."[18]" must come in
        // order, and the header line becomes entry 0. Example: "a","[1]","b" fills [0][0]="a",
        // [1][0]="[1]" and [1][1]="b"; a "[3]" met in section 1 is kept as plain text.
        if (s + 1 < kLangSections && line == u'[' + QString::number(s + 1) + u']') {
            ++s;
            m_entries[s][0] = line;
            i = 1;
            continue;
        }
        if (i < kLangEntries)
            m_entries[s][i] = line;
        ++i;
    }
}

void LanguageTable::read_default_language() {
    QStringList lines;
    lines.reserve(builtin_language_lines().size());
    for (QStringView l : builtin_language_lines())
        lines.append(l.toString());
    parse(lines);
    // The program's own texts follow its table back to English.
    if (this == &language())
        set_own_texts({});
}

LanguageTable& language() {
    static LanguageTable table;
    return table;
}

SystemLanguage system_language() {
    const QLocale sys = QLocale::system();
    return {sys.nativeLanguageName(), sys.name()};
}

QString find_language_file(const QStringList& lang_dirs, const QString& name) {
    for (const QString& dir : lang_dirs) {
        QString path = child_path(dir, name + u".txt"_s);
        // An empty path ends the whole search, not just this folder.
        if (path.isEmpty())
            return {};
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

namespace {

// The own-text file beside a language file; no lines when it is missing.
QStringList read_own_lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(u'\uFEFF'))
        text.remove(0, 1);
    return split_lines(text);
}

} // namespace

bool load_language(LanguageTable& table, QString& lang_name, const QStringList& lang_dirs,
                   const SystemLanguage& system) {
    const auto is_default = [&] { return lang_name.isEmpty() || lang_name == u"default"; };
    if (is_default()) {
        const auto has = [&](const QString& n) { return !find_language_file(lang_dirs, n).isEmpty(); };
        QString detected;
        if (system.language_name.startsWith(u"한국") && has(u"korean"_s))
            detected = u"korean"_s;
        else if (system.language_name.startsWith(u"Eng") && has(u"english"_s))
            detected = u"english"_s;
        // The locale runs last, so it wins over the language name.
        if (system.locale_name.startsWith(u"ko") && has(u"korean"_s))
            detected = u"korean"_s;
        else if (system.locale_name.startsWith(u"en") && has(u"english"_s))
            detected = u"english"_s;
        if (!detected.isEmpty())
            lang_name = detected;
    }
    // A name still default after detection skips the files and loads the built-in English.
    const QString path = is_default() ? QString() : find_language_file(lang_dirs, lang_name);
    std::optional<QStringList> lines;
    if (!path.isEmpty())
        lines = read_lines(path);
    if (lines) {
        table.parse(*lines);
        if (&table == &language())
            set_own_texts(read_own_lines(path.chopped(4) + u".own"_s));
    } else {
        table.read_default_language();
    }
    return lang_name == u"korean";
}

QStringList language_list(const QStringList& lang_dirs) {
    QStringList names{u"default"_s};
    for (const QString& dir : lang_dirs) {
        const auto entries = QDir(dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& fi : entries) {
            const QString file = fi.fileName();
            // The name ends at the first ".txt": "a.txt.bak" lists "a", while ".txt" itself or a
            // name without ".txt" is skipped.
            const qsizetype dot = file.indexOf(u".txt");
            if (dot <= 0)
                continue;
            const QString name = file.left(dot);
            if (!names.contains(name))
                names.append(name);
        }
    }
    return names;
}

} // namespace cw
