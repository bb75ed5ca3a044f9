#pragma once

#include <QString>
#include <QStringView>

namespace cw {

// Where the about window points, kept in this one place so a packager changes them here only.
struct ProjectLinks {
    QStringView developer;
    QStringView home_page;
    QStringView email;
    QStringView donation_korean;
    QStringView donation_english;
};
const ProjectLinks& project_links();

// The donation page for the language in force: the Korean page for "korean", else the English one.
QString donation_page(const QString& lang_name);

// The help page that ships with the program, for the language in force ("korean" has its own);
// the data folder's copy comes first, as for every shipped file. Empty when none is found.
QString help_page(const QString& lang_name);

} // namespace cw
