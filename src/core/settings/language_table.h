#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <shared_mutex>

namespace cw {

inline constexpr int kLangSections = 19;
inline constexpr int kLangEntries = 101;

// The 344 English lines built into the program, laid out like a language file.
const std::array<QStringView, 344>& builtin_language_lines();

// 19 sections of 101 texts. Readers may run on other threads than the loader: each entry is
// seen whole, either before or after a load.
class LanguageTable {
public:
    // [section][index], empty when out of range or never filled.
    QString entry(int section, int index) const;

    // Fills entries from lines laid out like a language file. Entries the lines do not reach keep
    // their text; lines beyond index 100 of a section are dropped.
    void parse(const QStringList& lines);
    void read_default_language();

private:
    mutable std::shared_mutex m_lock;
    std::array<std::array<QString, kLangEntries>, kLangSections> m_entries;
};

// The program's table.
LanguageTable& language();

// What the desktop says about the user's language.
struct SystemLanguage {
    QString language_name; // native name of the system language ("한국어", "English")
    QString locale_name;   // "ko_KR", "en_US"
};
SystemLanguage system_language();

// Fills the table for lang_name, detecting the language first when lang_name is "default" or empty
// (the detected name replaces it in memory). lang_dirs are searched in order for "<name>.txt".
// Returns true when the compose box should switch to Korean input (lang_name is "korean").
bool load_language(LanguageTable& table, QString& lang_name, const QStringList& lang_dirs,
                   const SystemLanguage& system);

// The path of "<name>.txt" in the first of lang_dirs that has it; empty when none has it or the
// name would leave the folder.
QString find_language_file(const QStringList& lang_dirs, const QString& name);

// "default" followed by the language names found in lang_dirs (first folder first, each name once).
QStringList language_list(const QStringList& lang_dirs);

} // namespace cw

// Code reads the table by name.
#include "settings/text_names.h" // IWYU pragma: export
