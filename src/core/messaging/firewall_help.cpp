#include "messaging/firewall_help.h"

#include "settings/own_texts.h"

namespace cw {

QString firewall_help() {
    return own(Own::FirewallHelp);
}

} // namespace cw
