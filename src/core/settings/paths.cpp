/*
 * Finds and guards the program's folders. enter_data_dir sets the umask, creates the data folder,
 * strips group and other rights from it and everything in it through make_private and tighten,
 * then makes it the working folder. is_safe_relative and child_path turn away names that could
 * leave a folder. shipped_file looks for a file in each base from shipped_bases in turn. The first
 * base is the working folder, so the data folder is only searched after enter_data_dir has run.
 */
#include "settings/paths.h"
#include "build_paths.h"
#include "settings/tool_texts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace cw {

QString default_data_dir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/chimewick"_s;
}

namespace {

// 1 when the entry lost rights, 0 when it had none to lose, -1 when it cannot be read.
int tighten(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return -1;
    // A link's own mode is not changed, and an entry with no group or other bits needs no change,
    // so both count as 0.
    if (S_ISLNK(st.st_mode) || (st.st_mode & 077) == 0)
        return 0;
    // Masking with 07700 keeps the owner's bits and the special bits, so 0755 becomes 0700. A
    // failed chmod counts as unchanged (0), not as unreadable.
    return ::chmod(name.constData(), st.st_mode & 07700) == 0 ? 1 : 0;
}

} // namespace

int make_private(const QString& dir) {
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString own = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    // Covers the home folder and every folder above it: with home "/home/u", a dir of "/home/u",
    // "/home" or "/" gives 0. The "/" case is special because "/" + "/" would never prefix home.
    if (own == home || home.startsWith(own == u"/" ? own : own + u'/'))
        return 0;
    int changed = tighten(own);
    if (changed < 0)
        return -1;
    QDirIterator it(own, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        changed += std::max(0, tighten(it.next()));
    return changed;
}

bool enter_data_dir(const QString& dir, QString* error, QString* notice) {
    ::umask(077);
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = L(ToolText::DataDirNotCreated).arg(dir);
        return false;
    }
    // A -1 here is not an error: it only means no notice is given.
    const int tightened = make_private(dir);
    if (tightened > 0 && notice)
        *notice = L(ToolText::DataDirTightened).arg(dir, QString::number(tightened));
    if (!QDir::setCurrent(dir)) {
        if (error)
            *error = L(ToolText::DataDirNotEntered).arg(dir);
        return false;
    }
    return true;
}

bool is_safe_relative(const QString& relative_path) {
    // Backslashes and NUL characters are refused outright, along with absolute forms.
    if (relative_path.isEmpty() || relative_path.startsWith(u'/') || relative_path.contains(u'\\') ||
        relative_path.contains(QChar(0)) || QDir::isAbsolutePath(relative_path))
        return false;
    const auto parts = relative_path.split(u'/');
    for (const QString& part : parts)
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    return true;
}

QString child_path(const QString& folder, const QString& name) {
    // child_path allows a single component only, so "a/b" gives empty even though is_safe_relative
    // accepts it.
    if (name.contains(u'/') || !is_safe_relative(name))
        return {};
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QStringList shipped_bases() {
    QStringList bases{QDir::currentPath(), QStringLiteral(CW_SHARE_DIR), QStringLiteral(CW_SOURCE_DATA_DIR)};
    // removeDuplicates keeps the first occurrence, so the search order stays working folder, share
    // folder, then source data.
    bases.removeDuplicates();
    return bases;
}

QString shipped_file(const QString& relative_path) {
    if (!is_safe_relative(relative_path))
        return {};
    for (const QString& base : shipped_bases()) {
        QString p = base + u'/' + relative_path;
        if (QFileInfo::exists(p))
            return p;
    }
    return {};
}

} // namespace cw
