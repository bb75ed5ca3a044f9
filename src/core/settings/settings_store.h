#pragma once

#include "settings/settings.h"

#include <QObject>
#include <QStringList>

namespace cw {

// The one owner of the settings in force. Windows get a copy, change it and commit it; the store
// writes the files that changed (save_settings()), reloads the language when it changed, and tells
// everyone who dresses from the settings.
class SettingsStore : public QObject {
    Q_OBJECT

public:
    SettingsStore(const QString& data_dir, const Settings& loaded, QObject* parent = nullptr);

    const Settings& current() const { return m_current; }
    const QString& data_dir() const { return m_data_dir; }

    // Folders searched for language files when the language changes.
    void set_lang_dirs(const QStringList& dirs) { m_lang_dirs = dirs; }
    const QStringList& lang_dirs() const { return m_lang_dirs; }

    // Writes and puts `next` into force. settings_changed follows when anything changed.
    void commit(const Settings& next, SaveScope scope = SaveScope::Changed);

Q_SIGNALS:
    // `now` is in force (and on disk); `before` is what was.
    void settings_changed(const cw::Settings& now, const cw::Settings& before);

private:
    QString m_data_dir;
    QStringList m_lang_dirs;
    Settings m_current;
};

} // namespace cw
