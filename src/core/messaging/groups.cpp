/*
 * Derives the group chooser and the user list from the directory's identities. It also keeps saved
 * recipient groups as text files: grouplist.txt holds the names, and "<name>.txt" holds each
 * group's recipients. save, load and remove go through file_of, whose empty result marks a name
 * that cannot be a file there. save and remove then rewrite grouplist.txt from names().
 */
#include "messaging/groups.h"

#include "settings/config_files.h"
#include "settings/paths.h"
#include "settings/text_names.h"
#include "settings/tool_texts.h"
#include "text/text_file.h"

#include <QDir>
#include <QFile>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace cw {

GroupFilter group_filter(const QStringList& identities, const QString& chosen) {
    GroupFilter f;
    // "ALL" always comes first; each group is added once, in the order the identities first show
    // it.
    f.choices.append(kAllGroups.toString());
    for (const QString& id : identities) {
        QString group, name;
        split_identity(id, &group, &name);
        if (!group.isEmpty() && !f.choices.contains(group))
            f.choices.append(group);
    }
    // indexOf gives -1 for a text not among the choices. That case, like an empty text or "ALL",
    // lists every identity and selects index 0. Example: "sales" with no such group gives all
    // identities and selected 0.
    f.selected = int(f.choices.indexOf(chosen));
    const QString text = f.selected >= 0 ? chosen : QString();
    if (text.isEmpty() || text == kAllGroups) {
        f.users = identities;
        f.selected = 0;
    } else {
        for (const QString& id : identities) {
            QString group, name;
            split_identity(id, &group, &name);
            // For one group only the bare names are listed; identity_of_entry puts the group back.
            if (group == text)
                f.users.append(name);
        }
    }
    // stable_sort keeps entries that differ only in case in their input order.
    std::stable_sort(f.users.begin(), f.users.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return f;
}

QString identity_of_entry(const QString& entry, const QString& chosen) {
    return chosen == kAllGroups ? entry : chosen + u':' + entry;
}

QStringList comma_pieces(const QString& line) {
    QStringList pieces = line.split(u',');
    // "a,b," splits into "a", "b" and "", so the last piece goes. "a,b" gives only "a", and a line
    // without a comma gives nothing.
    pieces.removeLast(); // the text after the last comma is not a piece
    return pieces;
}

GroupFiles::GroupFiles(QString folder) : m_folder(std::move(folder)) {}

QString GroupFiles::file_of(const QString& name) const {
    return child_path(m_folder, name + u".txt"_s);
}

QStringList GroupFiles::names() const {
    // A missing or unreadable list reads as no groups.
    return read_lines(m_folder + u"/grouplist.txt"_s).value_or(QStringList{});
}

bool GroupFiles::write_names(const QStringList& names) const {
    QDir().mkpath(m_folder);
    return write_lines(m_folder + u"/grouplist.txt"_s, names);
}

std::optional<QString> GroupFiles::normalise_name(const QString& typed) {
    QString name = typed;
    // Only ASCII A to Z are shifted by 32; every other character keeps its case.
    for (QChar& c : name)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    if (name.isEmpty() || name.startsWith(u' '))
        return std::nullopt;
    return name;
}

bool GroupFiles::save(const QString& name, const QStringList& recipients, QString* error) const {
    const QString path = file_of(name);
    // An empty path means file_of rejected the name.
    if (path.isEmpty()) {
        *error = L(ToolText::GroupBadName).arg(name);
        return false;
    }
    QDir().mkpath(m_folder);
    if (!write_lines(path, recipients)) {
        *error = L(Text::CannotWrite).arg(path);
        return false;
    }
    QStringList list = names();
    // The name is appended only when absent, so saving a group again keeps one list entry.
    if (!list.contains(name))
        list.append(name);
    return write_names(list);
}

std::optional<QStringList> GroupFiles::load(const QString& name, QString* error) const {
    const QString path = file_of(name);
    auto lines = path.isEmpty() ? std::nullopt : read_lines(path);
    if (!lines)
        *error = L(Text::CannotOpen).arg(path.isEmpty() ? name : path);
    return lines;
}

bool GroupFiles::remove(const QString& name) const {
    const QString path = file_of(name);
    // The file's removal result is ignored. Only the first equal name leaves the list, and the
    // result reflects only the rewrite of grouplist.txt.
    if (!path.isEmpty())
        QFile::remove(path);
    QStringList list = names();
    list.removeOne(name);
    return write_names(list);
}

} // namespace cw
