#include "settings/project_links.h"

#include "settings/paths.h"

using namespace Qt::StringLiterals;

namespace cw {

const ProjectLinks& project_links() {
    // The project has no site of its own yet: these reserved example addresses stand in until it has.
    static constexpr ProjectLinks links{
        u"The Chimewick II for Linux developers",
        u"https://chimewick.example.org/",
        u"chimewick@example.org",
        u"https://chimewick.example.org/ko/donate.html",
        u"https://chimewick.example.org/donate.html",
    };
    return links;
}

QString donation_page(const QString& lang_name) {
    const ProjectLinks& l = project_links();
    return (lang_name == u"korean" ? l.donation_korean : l.donation_english).toString();
}

QString help_page(const QString& lang_name) {
    if (lang_name == u"korean") {
        QString ko = shipped_file(u"help/ko/index.html"_s);
        if (!ko.isEmpty())
            return ko;
    }
    return shipped_file(u"help/index.html"_s);
}

} // namespace cw
