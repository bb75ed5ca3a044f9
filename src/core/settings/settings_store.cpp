/*
 * Holds the settings in force and puts a new copy into force through save_settings, reloading the
 * language when its name changed.
 */
#include "settings/settings_store.h"

#include "settings/language_table.h"

namespace cw {

SettingsStore::SettingsStore(const QString& data_dir, const Settings& loaded, QObject* parent)
    : QObject(parent), m_data_dir(data_dir), m_current(loaded) {}

void SettingsStore::commit(const Settings& next, SaveScope scope) {
    Settings saved = save_settings(m_data_dir, m_current, next, scope);
    if (saved.config.lang_name != m_current.config.lang_name || saved.lang_name != m_current.lang_name) {
        // The language chosen is loaded before anyone dresses; "default" detects it again.
        QString lang = saved.config.lang_name;
        load_language(language(), lang, m_lang_dirs, system_language());
        saved.lang_name = lang;
    }
    // No signal when saving changed nothing.
    if (saved == m_current)
        return;
    // m_current is replaced before the signal, so handlers reading current() already see the new
    // settings.
    const Settings before = std::exchange(m_current, saved);
    Q_EMIT settings_changed(m_current, before);
}

} // namespace cw
