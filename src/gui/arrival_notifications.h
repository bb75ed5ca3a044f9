#pragma once

#include "messaging/arrival_notice.h"

#include <QObject>

namespace cw {

class DesktopNotifier;
class Messenger;
struct ArrivedMessage;
class TForm1;

// Announces arriving messages with a desktop notification as the arrival setting asks, and pops
// the main window up when the notification is clicked. When the first search of the run finds
// nobody else, it says which ports a firewall must let in. Owned by the main window.
class ArrivalNotifications : public QObject {
    Q_OBJECT
public:
    // notifier: null for the session bus's notification service.
    ArrivalNotifications(TForm1* window, Messenger* messenger, ArrivalNotice mode, DesktopNotifier* notifier = nullptr);

    void set_mode(ArrivalNotice mode);
    ArrivalNotice mode() const { return m_mode; }
    DesktopNotifier* notifier() const { return m_notifier; }

private:
    void on_arrived(const ArrivedMessage& message);
    void on_first_search_settled(bool answered);
    bool window_in_front() const;

    TForm1* m_window;
    Messenger* m_messenger;
    DesktopNotifier* m_notifier;
    ArrivalNotice m_mode;
};

} // namespace cw
