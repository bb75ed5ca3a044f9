#include "settings/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace cw {

QString default_data_dir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/chimewick"_s;
}

bool enter_data_dir(const QString& dir, QString* error) {
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = u"cannot create the data folder %1"_s.arg(dir);
        return false;
    }
    if (!QDir::setCurrent(dir)) {
        if (error)
            *error = u"cannot enter the data folder %1"_s.arg(dir);
        return false;
    }
    return true;
}

bool is_safe_relative(const QString& relative_path) {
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
    if (name.contains(u'/') || !is_safe_relative(name))
        return {};
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QStringList shipped_bases() {
    QStringList bases{QDir::currentPath(), QStringLiteral(CW_SHARE_DIR), QStringLiteral(CW_SOURCE_DATA_DIR)};
    bases.removeDuplicates();
    return bases;
}

QString shipped_file(const QString& relative_path) {
    if (!is_safe_relative(relative_path))
        return {};
    for (const QString& base : shipped_bases()) {
        const QString p = base + u'/' + relative_path;
        if (QFileInfo::exists(p))
            return p;
    }
    return {};
}

} // namespace cw
