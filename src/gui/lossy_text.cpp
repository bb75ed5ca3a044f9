/*
 * Returns true at once when every character fits the code page; otherwise asks, naming those that
 * do not.
 */
#include "gui/lossy_text.h"

#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "text/cp949.h"

namespace cw {

bool accept_lossy(QWidget* parent, QStringView text) {
    const QStringList lost = cp949_unencodable(text);
    return lost.isEmpty() || Dialogs::ask_yes_no(parent, L(Text::TextLossy).arg(describe_characters(lost)));
}

} // namespace cw
