#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace cw {

inline constexpr QStringView kAllGroups = u"ALL";

// The group chooser and the user list derived from the user directory's identities.
struct GroupFilter {
    QStringList choices; // "ALL" then each non-empty group in order of first appearance
    int selected = 0;    // index into choices
    QStringList users;   // sorted without regard to case: identities, or bare names of one group
};
// chosen: the chooser's text before the rebuild. An unknown or empty text falls back to "ALL".
GroupFilter group_filter(const QStringList& identities, const QString& chosen);

// The identity a user-list entry stands for while `chosen` is the chooser's text.
QString identity_of_entry(const QString& entry, const QString& chosen);

// Lines of the form "a,b,c," split at each comma; a piece counts only when a comma follows it.
QStringList comma_pieces(const QString& line);

// The user's saved recipient groups: group/grouplist.txt and group/<name>.txt under folder.
class GroupFiles {
public:
    explicit GroupFiles(QString folder);
    QStringList names() const;
    bool write_names(const QStringList& names) const;
    // Lower-cases the ASCII letters. Empty, or a name that starts with a blank: nullopt, silently.
    static std::optional<QString> normalise_name(const QString& typed);
    // Writes the group's file and adds the name to the list. False (with the reason) when the
    // name is not a usable file name or the file cannot be written.
    bool save(const QString& name, const QStringList& recipients, QString* error) const;
    std::optional<QStringList> load(const QString& name, QString* error) const;
    bool remove(const QString& name) const;
    QString folder() const { return m_folder; }

private:
    QString file_of(const QString& name) const;
    QString m_folder; // ".../group"
};

} // namespace cw
