#include "messaging/firewall_help.h"

using namespace Qt::StringLiterals;

namespace cw {

QString firewall_help() {
    return u"Chimewick uses UDP ports 6711-6716 (finding users) and TCP ports 6713 (messages) and 6715 "
           u"(files). A firewall must let them in from the local network. To open them:\n"
           u"  ufw:       sudo ufw allow 6711:6716/udp && sudo ufw allow 6713,6715/tcp\n"
           u"  firewalld: sudo firewall-cmd --permanent --add-port=6711-6716/udp --add-port=6713/tcp "
           u"--add-port=6715/tcp && sudo firewall-cmd --reload"_s;
}

} // namespace cw
