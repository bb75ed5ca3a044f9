/*
 * Starts one copy of the program on a data folder and keeps it reachable for the copies and tools
 * that come after it. launch asks whatever copy listens on the folder's channel name to quit. Each
 * of the client's four outcomes ends in start_now, which reads the settings, builds and configures
 * the messenger, starts later delivery and the history indexer, then listens on that same name.
 * serve answers each JSON request by its "cmd" field, mostly through the tool actions. shut_down
 * runs the exit steps once, and after it every request but "quit" gets an error answer.
 */
#include "app/running_copy.h"

#include "app/tool_actions.h"
#include "net/later_delivery.h"
#include "settings/config_files.h"
#include "settings/tool_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QJsonArray>
#include <QSysInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cw {

// An empty bind leaves the messenger's bind address alone; a non-empty one is parsed as a host
// address.
void configure_messenger(Messenger& m, StartupState& state, const QString& bind) {
    if (!bind.isEmpty())
        m.set_bind_address(QHostAddress(bind));
    const Settings& s = state.settings;
    m.set_own_identity(s.identity(QSysInfo::machineHostName()));
    m.set_udp_port(s.udp_port());
    m.set_other_networks(s.networks.other_networks);
    m.set_address_choice(s.bind_address);
    m.set_max_msg(s.config.max_msg);
    m.set_down_dir(s.down_dir);
    m.set_sound(s.colors.wav_file, s.colors.beep_disable);
    // state.store is moved from here, so after this call the messages read at start are to be
    // reached through the messenger.
    m.adopt_store(std::move(state.store));
    // For measuring the secure link against the clear one, and for acting as a copy without it.
    if (qEnvironmentVariable("CHIMEWICK_SECURE_LINK") == u"off")
        m.set_secure(false);
}

RunningCopy::RunningCopy(const Options& options, QObject* parent) : QObject(parent), m_options(options) {}

RunningCopy::~RunningCopy() {
    // Destruction runs the exit steps too; shut_down's guard makes this do nothing when they
    // already ran or start_now never did.
    shut_down();
}

void RunningCopy::launch() {
    QString error;
    // The name comes from the working folder, which the constructor requires to be the data
    // folder, so only copies on the same data folder meet here.
    const QString name = instance_server_name(QDir::currentPath(), &error);
    if (name.isEmpty()) {
        // Without a safe channel no running copy can be asked, and none can be reached later.
        Q_EMIT warning(L(ToolText::ChannelRunningWithout).arg(error));
        start_now();
        return;
    }
    // The client belongs to this object until one of the handlers below frees it with deleteLater
    // and goes on to start_now.
    auto* client = new InstanceClient(this);
    connect(client, &InstanceClient::foreign_server, this, [this, client](const QString& reason) {
        client->deleteLater();
        Q_EMIT warning(L(ToolText::ChannelNotAskingQuit).arg(reason));
        start_now();
    });
    connect(client, &InstanceClient::no_server, this, [this, client] {
        client->deleteLater();
        start_now();
    });
    connect(client, &InstanceClient::answered, this, [this, client] {
        client->deleteLater();
        m_took_over = true;
        start_now();
    });
    // serve never answers "quit": the old copy ends the connection by exiting, so a close by the
    // peer is the expected outcome and only other failures warn.
    connect(client, &InstanceClient::failed, this, [this, client](bool closed_by_peer) {
        client->deleteLater();
        m_took_over = true;
        if (!closed_by_peer)
            Q_EMIT warning(L(ToolText::ChannelOldCopySilent));
        start_now();
    });
    // This matches the "quit" branch of serve in the copy already running.
    client->ask(name, QJsonObject{{u"cmd"_s, u"quit"_s}}, 10000);
}

void RunningCopy::start_now() {
    // The settings are read only now, after the old copy has answered, gone silent or was never
    // there.
    m_state = read_startup_state(QDir::currentPath());
    m_messenger = std::make_unique<Messenger>(QDir::currentPath());
    configure_messenger(*m_messenger, m_state, m_options.bind);
    // What waited for absent users goes out from the copy that runs, never from a tool's.
    m_messenger->later().start();
    m_history = std::make_unique<HistoryIndexer>(QDir::currentPath());
    // Every line the messenger logs reaches the history indexer from here on.
    connect(m_messenger.get(), &Messenger::logged, m_history.get(), &HistoryIndexer::logged);
    m_channel = new InstanceServer(this);
    connect(m_channel, &InstanceServer::request, this, &RunningCopy::serve);
    QString error;
    const QString name = instance_server_name(QDir::currentPath(), &error);
    // A missing name or a failed listen only warns; started is emitted either way, and the copy
    // runs without a channel.
    if (name.isEmpty() || !m_channel->listen(name, &error))
        Q_EMIT warning(L(ToolText::ChannelNotOpened).arg(error));
    Q_EMIT started();
}

void RunningCopy::shut_down() {
    // This does nothing before start_now has made a messenger, and nothing on a second call.
    if (m_shut_down || !m_messenger)
        return;
    m_shut_down = true;
    // The leave datagram goes out first, while the messenger is still running.
    m_messenger->broadcast_leave();
    m_messenger->stop();
    if (m_channel)
        m_channel->close();
}

void RunningCopy::serve(const QJsonObject& request, const InstanceServer::Respond& respond) {
    // A request with no "cmd" gives an empty string and falls through to "unknown request".
    const QString cmd = request.value(u"cmd"_s).toString();
    if (cmd == u"quit") {
        // No answer: the new copy starts when this process is gone and the channel closes with it.
        Q_EMIT quit_requested();
        return;
    }
    // "quit" is handled above this check, so a newer copy can still end a copy that is shutting
    // down.
    if (!m_messenger || m_shut_down) {
        respond(QJsonObject{{u"error"_s, L(ToolText::ToolShuttingDown)}});
        return;
    }
    if (cmd == u"who") {
        // wait_ms defaults to 1000 when absent. A request with "known" true lists the directory
        // without searching first.
        who_action(*m_messenger, request.value(u"wait_ms"_s).toInt(1000), !request.value(u"known"_s).toBool(), respond);
    } else if (cmd == u"send") {
        QStringList to, attach;
        for (const auto& v : request.value(u"to"_s).toArray())
            to.append(v.toString());
        for (const auto& v : request.value(u"attach"_s).toArray())
            attach.append(v.toString());
        send_action(*m_messenger, to, request.value(u"text"_s).toString(), attach, respond,
                    request.value(u"allow_plain"_s).toBool(), request.value(u"later"_s).toBool());
    } else if (cmd == u"queue") {
        queue_action(*m_messenger, request.value(u"what"_s).toString(), request.value(u"id"_s).toInteger(), respond);
    } else if (cmd == u"show") {
        // The callback is unset in a copy without windows, so such a copy refuses "show".
        if (m_show_window)
            respond(m_show_window());
        else
            respond(QJsonObject{{u"error"_s, L(ToolText::ToolCopyNoWindows)}});
    } else if (cmd == u"mode") {
        Messenger& m = *m_messenger;
        if (request.contains(u"memo"_s))
            m.set_auto_forward_memo(request.value(u"memo"_s).toString());
        // Auto-forward first: switching it on switches absent mode off, and both asked on means both.
        if (request.contains(u"forward"_s))
            m.set_autoforward_on(request.value(u"forward"_s).toBool());
        if (request.contains(u"absent"_s))
            m.set_absent_on(request.value(u"absent"_s).toBool());
        if (request.contains(u"no_popup"_s))
            m.set_no_popup_on(request.value(u"no_popup"_s).toBool());
        // All three modes are reported after the changes, so a "mode" request with none of the
        // keys only reads them.
        respond(QJsonObject{{u"modes"_s, QJsonObject{{u"absent"_s, m.absent_on()},
                                                     {u"forward"_s, m.autoforward_on()},
                                                     {u"no_popup"_s, m.no_popup_on()}}}});
    } else {
        respond(QJsonObject{{u"error"_s, u"unknown request"_s}});
    }
}

} // namespace cw
