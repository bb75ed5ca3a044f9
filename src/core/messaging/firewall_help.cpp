/*
 * Returns the firewall help text from the language table.
 */
#include "messaging/firewall_help.h"

#include "settings/text_names.h"

namespace cw {

QString firewall_help() {
    return L(Text::FirewallHelp);
}

} // namespace cw
