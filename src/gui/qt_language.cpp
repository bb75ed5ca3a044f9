/*
 * Keeps at most one Qt translator installed and swaps it whenever the program's language changes.
 */
#include "qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace cw {

namespace {

// The language file's name to Qt's locale code.
QString qt_code(const QString& lang_name) {
    // Only this language name has a code; any other name yields empty.
    if (lang_name == u"korean")
        return u"ko"_s;
    return {};
}

} // namespace

bool follow_language_for_qt(const QString& lang_name) {
    // Each call first removes the previous translator, so a language with no code or no file
    // leaves Qt's English, not the old language.
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QString code = qt_code(lang_name);
    if (code.isEmpty())
        return false;
    auto* t = new QTranslator;
    if (!t->load(u"qtbase_"_s + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}

} // namespace cw
