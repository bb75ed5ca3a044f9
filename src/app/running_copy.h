#pragma once

#include "app/instance_channel.h"
#include "app/options.h"
#include "app/startup.h"
#include "history/history_indexer.h"
#include "net/messenger.h"

#include <QObject>
#include <functional>
#include <memory>

namespace cw {

// Puts the settings read at start into force in a messenger (and hands it the message store).
void configure_messenger(Messenger& messenger, StartupState& state, const QString& bind);

// One copy of the program on the network: takes over from a copy already running on the same
// data folder, starts the messenger, and serves the local channel (quit requests from a newer
// copy, work handed over by the command-line tools). Used by headless mode and the windows alike.
class RunningCopy : public QObject {
    Q_OBJECT
public:
    // The working folder must be the data folder already.
    explicit RunningCopy(const Options& options, QObject* parent = nullptr);
    ~RunningCopy() override;

    // Asks a running copy to leave, then reads the settings and starts; emits started().
    void launch();
    Messenger* messenger() const { return m_messenger.get(); }
    // Keeps history.db current with what the messenger logs.
    HistoryIndexer* history() const { return m_history.get(); }
    StartupState& state() { return m_state; }
    // A copy was running on the data folder and gave way: the user started this one again.
    bool took_over() const { return m_took_over; }

    // Serves the "show" request: brings the window up with the focus and describes what is on
    // screen ({"shown": true, ...}). A copy without windows leaves it unset and refuses.
    void set_show_window(std::function<QJsonObject()> show) { m_show_window = std::move(show); }

    // The exit steps: the leave datagram, then the listeners and the channel close. Idempotent.
    void shut_down();

Q_SIGNALS:
    void started();
    // The channel could not be opened or the old copy did not leave; the copy runs all the same.
    void warning(const QString& text);
    // A newer copy asks this one to end: run the exit steps (shut_down) and end the process.
    void quit_requested();

private:
    void start_now();
    void serve(const QJsonObject& request, const InstanceServer::Respond& respond);

    Options m_options;
    StartupState m_state;
    std::unique_ptr<Messenger> m_messenger;
    std::unique_ptr<HistoryIndexer> m_history;
    InstanceServer* m_channel = nullptr;
    bool m_shut_down = false;
    bool m_took_over = false;
    std::function<QJsonObject()> m_show_window;
};

} // namespace cw
