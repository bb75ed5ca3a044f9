#pragma once

#include <QString>

namespace cw {

// Qt's own texts (the buttons of message boxes and file dialogs, socket errors) in the program's
// language, from the Qt translations the system ships. Without them a Korean window shows
// "Cancel" and "Yes". A language Qt has no translation for leaves Qt's English.
// Returns whether a translation is in force.
bool follow_language_for_qt(const QString& lang_name);

} // namespace cw
