#include "gui/arrival_notifications.h"

#include "gui/main_window.h"
#include "gui/widgets.h"
#include "messaging/firewall_help.h"
#include "net/messenger.h"
#include "platform/notifications.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"

using namespace Qt::StringLiterals;

namespace cw {

ArrivalNotifications::ArrivalNotifications(TForm1* window, Messenger* messenger, ArrivalNotice mode,
                                           DesktopNotifier* notifier)
    : QObject(window), m_window(window), m_messenger(messenger),
      m_notifier(notifier ? notifier : new DesktopNotifier(this)), m_mode(mode) {
    m_window->set_arrival_pops_up(arrival_pops_up(m_mode));
    connect(messenger, &Messenger::message_arrived, this, &ArrivalNotifications::on_arrived);
    connect(m_notifier, &DesktopNotifier::activated, m_window, &TForm1::pop_up);
    connect(messenger, &Messenger::search_settled, this, &ArrivalNotifications::on_first_search_settled,
            Qt::SingleShotConnection);
}

void ArrivalNotifications::set_mode(ArrivalNotice mode) {
    m_mode = mode;
    m_window->set_arrival_pops_up(arrival_pops_up(mode));
}

void ArrivalNotifications::on_first_search_settled(bool answered) {
    // Decided once the answers had their time, not when the last announcement left.
    if (answered)
        return;
    // Alone on the network: most often a firewall. Said without a modal box, which would stand
    // in the way of the pop-up at every start on a machine that is simply alone.
    m_window->show_activity(L(Text::AloneStatus));
    m_notifier->notify(L(Text::AloneTitle), firewall_help());
}

bool ArrivalNotifications::window_in_front() const {
    return m_window->isVisible() && !m_window->isMinimized() && m_window->isActiveWindow();
}

void ArrivalNotifications::on_arrived(const ArrivedMessage& message) {
    if (!arrival_notifies(m_mode, window_in_front()))
        return;
    // Under the password lock the desktop learns that something came, not who sent it or what it says.
    if (m_window->state().pw_locked) {
        m_notifier->notify(u"Chimewick II"_s, L(Text::ReceivedAMessage));
        return;
    }
    const ArrivalNoticeText t = arrival_notice_text(message.lines);
    m_notifier->notify(t.summary, t.body);
}

} // namespace cw
