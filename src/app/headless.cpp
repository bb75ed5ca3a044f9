/*
 * Runs the program without windows, and runs the command-line tools send, who, mode, show and
 * queue. run_headless starts a RunningCopy and, once it reports started, prints arrivals, received
 * files and notices as lines on the output or error stream, then starts the listeners and searches
 * the network. run_net_tool parses the tool arguments into a JSON request, enters the data folder
 * and asks a copy running there through the local channel. When no copy answers, run_standalone
 * builds a short-lived Messenger that does the work and broadcasts its leave. print_answer turns
 * each answer into lines and the exit status.
 */
#include "app/headless.h"

#include "app/instance_channel.h"
#include "app/running_copy.h"
#include "app/tool_actions.h"
#include "app/unix_signals.h"
#include "messaging/firewall_help.h"
#include "net/later_delivery.h"
#include "settings/paths.h"
#include "settings/text_names.h"
#include "settings/tool_texts.h"
#include "text/cp949.h"
#include "text/printable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace cw {

namespace {

// Joins message lines with " | " so a body of several lines prints as one output line.
QString one_line(const QStringList& lines) {
    return lines.join(u" | "_s);
}

// Flushes after every line so a reader of the stream sees each event as it is printed.
void print_line(QTextStream& s, const QString& line) {
    s << line << u'\n';
    s.flush();
}

// On each failed listen, prints the port and the reason, then the firewall help one line at a
// time.
void report_listen_failures(Messenger& m, QTextStream& err) {
    QObject::connect(&m, &Messenger::listen_failed, &m, [&err](int port, const QString& reason) {
        print_line(err, u"chimewick: "_s + L(Text::CannotListen).arg(QString::number(port), reason));
        for (const QString& line : firewall_help().split(u'\n'))
            print_line(err, line);
    });
}

} // namespace

// Returns the event loop's status; the quitting flag makes shut_down run once even when a signal
// and a quit request both arrive.
int run_headless(const Options& options, QTextStream& out, QTextStream& err) {
    RunningCopy copy(options);
    QuitSignals signals_;
    bool quitting = false;
    auto quit = [&] {
        if (quitting)
            return;
        quitting = true;
        copy.shut_down();
        QCoreApplication::quit();
    };
    QObject::connect(&signals_, &QuitSignals::quit, &copy, quit);
    QObject::connect(&copy, &RunningCopy::quit_requested, &copy, quit);
    QObject::connect(&copy, &RunningCopy::warning, &copy,
                     [&err](const QString& w) { print_line(err, u"chimewick: "_s + w); });
    QObject::connect(&copy, &RunningCopy::started, &copy, [&] {
        Messenger& m = *copy.messenger();
        report_listen_failures(m, err);
        QObject::connect(&m, &Messenger::message_arrived, &m, [&out, &err](const ArrivedMessage& msg) {
            // Lines from index 4 on are the body, joined to one line; the first line is printed
            // before the colon, so a message of four lines or fewer prints an empty body.
            const QStringList body = msg.lines.mid(4);
            print_line(out,
                       u"MSG %1 %2 %3: %4"_s.arg(msg.address, link_mark_word(msg.mark),
                                                 escape_controls(msg.lines.value(0)), escape_controls(one_line(body))));
            // A key changed since it was pinned is also reported on the error stream, with the
            // pinned and the new code.
            if (msg.mark == LinkMark::KeyChanged)
                print_line(err,
                           u"chimewick: "_s + L(ToolText::ArrivedKeyChanged)
                                                  .arg(escape_controls(msg.lines.value(0)), msg.pinned_code, msg.code));
        });
        // Nobody reads these messages later: printed is read, so the store trims as it should, in
        // batches: a rewrite of recv.txt for each arrival would cap a burst at a few hundred a second.
        m.set_trim_batch(std::max(m.max_msg(), 100));
        // Queued, so the read mark is set from the event loop after the arrival's direct handlers
        // have printed it.
        QObject::connect(
            &m, &Messenger::message_arrived, &m, [&m] { m.mark_all_read(); }, Qt::QueuedConnection);
        QObject::connect(
            &m, &Messenger::file_received, &m,
            [&out](const QString& name, const QString& path, bool ok, const QString& peer, LinkMark mark) {
                // Each file gives one line with peer, link mark and name; a saved one adds the
                // path it was saved under, a failed one the word failed.
                if (ok)
                    print_line(out, u"FILE %1 %2 %3 saved as %4"_s.arg(peer, link_mark_word(mark),
                                                                       escape_controls(name), escape_controls(path)));
                else
                    print_line(out, u"FILE %1 %2 %3 failed"_s.arg(peer, link_mark_word(mark), escape_controls(name)));
            });
        QObject::connect(&m, &Messenger::notice, &m,
                         [&err](const QString& t) { print_line(err, u"chimewick: "_s + t); });
        // Started only after every handler above is connected; the ready line then gives address
        // and identity, and the key line follows when the secure link is ready.
        m.start();
        print_line(out, u"ready %1 %2"_s.arg(m.own_address(), m.own_identity()));
        if (m.secure_ready())
            print_line(out, u"key %1"_s.arg(m.own_code()));
        m.search_network();
    });
    // launch is posted so it runs from the event loop once exec has started.
    QTimer::singleShot(0, &copy, [&copy] { copy.launch(); });
    return QCoreApplication::exec();
}

namespace {

// The parsed command line: the JSON request for the channel, the waiting time in milliseconds with
// -1 when none was given, and a warning.
struct ToolRequest {
    QJsonObject request;
    int wait_ms = -1;
    QString warning; // for the error stream before the tool runs
};

// Walks the arguments after the tool name; options with a value take the next argument, and any
// error sets the message and returns false. For "send --to Lee hi there" this gives to = [Lee] and
// the text "hi there".
bool parse_tool(const QStringList& args, ToolRequest* out, QString* error) {
    const QString tool = args.value(0);
    QStringList to;
    QStringList attach;
    QStringList text;
    bool allow_plain = false;
    bool lossy = false;
    bool later = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument into dest and moves i past it; fails when the option is the last
        // argument.
        const auto value = [&](QString* dest) {
            if (i + 1 >= args.size()) {
                *error = L(ToolText::ToolNeedsValue).arg(a);
                return false;
            }
            *dest = args[++i];
            return true;
        };
        QString v;
        if (a == u"--wait-ms") {
            if (!value(&v))
                return false;
            bool ok = false;
            // The waiting time must be a whole number of zero or more.
            out->wait_ms = v.toInt(&ok);
            if (!ok || out->wait_ms < 0) {
                *error = L(ToolText::ToolWaitMs);
                return false;
            }
        } else if (tool == u"who" && a == u"--known") {
            out->request.insert(u"known"_s, true);
        } else if (tool == u"mode" && (a == u"--absent" || a == u"--forward" || a == u"--no-popup")) {
            if (!value(&v))
                return false;
            if (v != u"on" && v != u"off") {
                *error = L(ToolText::ToolOnOrOff).arg(a);
                return false;
            }
            // The option becomes the JSON key, with dashes turned to underscores: "--no-popup"
            // becomes "no_popup".
            QString key = a.mid(2);
            key.replace(u'-', u'_');
            out->request.insert(key, v == u"on");
        } else if (tool == u"mode" && a == u"--memo") {
            if (!value(&v))
                return false;
            out->request.insert(u"memo"_s, v);
        } else if (tool == u"send" && a == u"--to") {
            if (!value(&v))
                return false;
            to.append(v);
        } else if (tool == u"send" && a == u"--allow-plain") {
            allow_plain = true;
        } else if (tool == u"send" && a == u"--lossy") {
            lossy = true;
        } else if (tool == u"send" && a == u"--later") {
            later = true;
        } else if (tool == u"send" && a == u"--attach") {
            // Each further file (or folder, sent as one ZIP file) goes in a message of its own.
            if (!value(&v))
                return false;
            // Files and folders are accepted and kept as absolute paths, so they stay valid after
            // the tool enters the data folder.
            if (!QFileInfo(v).isFile() && !QFileInfo(v).isDir()) {
                *error = L(ToolText::ToolCannotReadFile).arg(escape_controls(v));
                return false;
            }
            attach.append(QFileInfo(v).absoluteFilePath());
        } else if (a.startsWith(u"--")) {
            *error = L(ToolText::ToolUnknownOption).arg(a);
            return false;
        } else if (tool == u"send" ||
                   (tool == u"queue" && text.isEmpty() && (a == u"list" || a == u"send" || a == u"drop"))) {
            // For send every plain word is message text; for queue only a first word of list, send
            // or drop is taken here.
            text.append(a);
        } else if (tool == u"queue" && text.size() == 1 && text.first() != u"list") {
            // A second queue word, after send or drop, must be a positive id; list takes none.
            bool ok = false;
            const qint64 id = a.toLongLong(&ok);
            if (!ok || id <= 0) {
                *error = L(ToolText::QueueNeedsNumber).arg(text.first());
                return false;
            }
            text.append(a);
        } else {
            *error = L(ToolText::ToolUnexpected).arg(a);
            return false;
        }
    }
    // A send needs at least one --to recipient.
    if (tool == u"send") {
        if (to.isEmpty()) {
            *error = L(ToolText::SendNeedsTo);
            return false;
        }
        // A script cannot answer a question: what would change is refused unless agreed beforehand.
        if (const QStringList lost = cp949_unencodable(text.join(u' ')); !lost.isEmpty()) {
            const QString lost_text = escape_controls(describe_characters(lost));
            if (!lossy) {
                *error = L(ToolText::SendLossyRefused).arg(lost_text);
                return false;
            }
            out->warning = L(ToolText::SendLossySent).arg(lost_text);
        }
        out->request = QJsonObject{{u"cmd"_s, u"send"_s},           {u"to"_s, QJsonArray::fromStringList(to)},
                                   {u"text"_s, text.join(u' ')},    {u"attach"_s, QJsonArray::fromStringList(attach)},
                                   {u"allow_plain"_s, allow_plain}, {u"later"_s, later}};
    } else if (tool == u"queue") {
        // No queue word means list; send and drop need an id, and list sends id 0, since a missing
        // word converts to 0.
        const QString what = text.value(0, u"list"_s);
        if (what != u"list" && text.size() < 2) {
            *error = L(ToolText::QueueNeedsNumber).arg(what);
            return false;
        }
        out->request = QJsonObject{{u"cmd"_s, u"queue"_s}, {u"what"_s, what}, {u"id"_s, text.value(1).toLongLong()}};
    } else if (tool == u"mode" || tool == u"show") {
        out->request.insert(u"cmd"_s, tool);
    } else {
        // The remaining tool is who; it waits 1000 ms for answers unless --wait-ms gave another
        // time.
        out->request.insert(u"cmd"_s, u"who"_s);
        out->request.insert(u"wait_ms"_s, out->wait_ms < 0 ? 1000 : out->wait_ms);
    }
    return true;
}

// Prints an answer; returns the exit status.
int print_answer(const QJsonObject& answer, QTextStream& out, QTextStream& err) {
    // An error answer is printed on the error stream and gives status 1.
    if (answer.contains(u"error"_s)) {
        print_line(err, u"chimewick: "_s + answer.value(u"error"_s).toString());
        return 1;
    }
    if (answer.contains(u"users"_s)) {
        // One tab-separated line per user with its three fields, the first two passed through
        // escape_controls.
        for (const auto& u : answer.value(u"users"_s).toArray()) {
            const QJsonArray pair = u.toArray();
            print_line(out, escape_controls(pair.at(0).toString()) + u'\t' + escape_controls(pair.at(1).toString()) +
                                u'\t' + pair.at(2).toString());
        }
        // On the error stream, so the list on standard output stays one user a line.
        if (answer.value(u"alone"_s).toBool()) {
            print_line(err, u"chimewick who: "_s + L(ToolText::WhoAlone));
            for (const QString& line : firewall_help().split(u'\n'))
                print_line(err, line);
        }
        return 0;
    }
    // Show and drop answers print nothing and succeed.
    if (answer.contains(u"shown"_s))
        return 0;
    if (answer.contains(u"dropped"_s))
        return 0;
    // A waiting list without a result is the queue listing; with a result it belongs to a send
    // answer, handled below.
    if (answer.contains(u"waiting"_s) && !answer.contains(u"result"_s)) {
        // One waiting message a line: number, recipient, time queued (UTC), files, text.
        for (const auto& v : answer.value(u"waiting"_s).toArray()) {
            const QJsonArray e = v.toArray();
            QStringList files;
            for (const auto& f : e.at(4).toArray())
                files.append(escape_controls(f.toString()));
            print_line(out, e.at(0).toString() + u'\t' + escape_controls(e.at(1).toString()) + u'\t' +
                                e.at(2).toString() + u'\t' + files.join(u',') + u'\t' +
                                escape_controls(e.at(3).toString()));
        }
        return 0;
    }
    // Each of the three modes prints as its key and on or off.
    if (answer.contains(u"modes"_s)) {
        const QJsonObject modes = answer.value(u"modes"_s).toObject();
        for (const QString& k : {u"absent"_s, u"forward"_s, u"no_popup"_s})
            print_line(out, k + u'\t' + (modes.value(k).toBool() ? u"on"_s : u"off"_s));
        return 0;
    }
    // What is left is a send answer: reasons go to the error stream, the result to the output,
    // then one line per recipient still waiting.
    for (const auto& r : answer.value(u"reasons"_s).toArray())
        print_line(err, u"chimewick send: "_s + escape_controls(r.toString()));
    print_line(out, escape_controls(answer.value(u"result"_s).toString()));
    const QJsonArray waiting = answer.value(u"waiting"_s).toArray();
    for (const auto& w : waiting)
        print_line(out, L(ToolText::SendWaitingFor).arg(escape_controls(w.toString())));
    if (answer.contains(u"later_error"_s))
        print_line(err, u"chimewick send: "_s + answer.value(u"later_error"_s).toString());
    // Succeeds when a recipient was reached or something waits; reached 0 with an empty waiting
    // list gives status 1.
    return answer.value(u"reached"_s).toInt() > 0 || !waiting.isEmpty() ? 0 : 1;
}

// No copy runs on the data folder: a short-lived one does the work and leaves the network again.
void run_standalone(const Options& options, const ToolRequest& req, QTextStream& out, QTextStream& err, int* status) {
    // The startup state serves only to configure the messenger, so it is deleted right after.
    auto* state = new StartupState(read_startup_state(QDir::currentPath()));
    // The messenger is a child of the application object, which deletes it when the application
    // object goes.
    auto* m = new Messenger(QDir::currentPath(), QCoreApplication::instance());
    configure_messenger(*m, *state, options.bind);
    delete state;
    report_listen_failures(*m, err);
    m->start();
    // Interrupted, the short-lived copy still takes itself off the others' lists.
    auto* quit_signals = new QuitSignals(m);
    // An interrupt sets status 1 but still broadcasts the leave and stops the messenger before
    // quitting.
    QObject::connect(quit_signals, &QuitSignals::quit, m, [m, status] {
        *status = 1;
        m->broadcast_leave();
        m->stop();
        QCoreApplication::quit();
    });
    // Every action ends here: the answer sets the status, the copy leaves and stops, and the quit
    // is posted to the event loop.
    auto done = [m, &out, &err, status](const QJsonObject& answer) {
        *status = print_answer(answer, out, err);
        m->broadcast_leave();
        m->stop();
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
    };
    // For a queue request the queue is reloaded and the entry looked up; any action but send, or
    // an id not found, runs at once.
    if (req.request.value(u"cmd"_s).toString() == u"queue") {
        const QString what = req.request.value(u"what"_s).toString();
        const qint64 id = req.request.value(u"id"_s).toInteger();
        m->later().reload();
        const std::optional<LaterEntry> entry = m->later().queue().find(id);
        if (what != u"send" || !entry) {
            queue_action(*m, what, id, done);
            return;
        }
        // The recipient is looked for first, as send does.
        auto fired = std::make_shared<bool>(false);
        // The shared flag lets the action run once, whether the recipient shows up in the
        // directory or the timer fires first.
        auto go = [m, what, id, done, fired] {
            if (!std::exchange(*fired, true))
                queue_action(*m, what, id, done);
        };
        QObject::connect(m, &Messenger::directory_changed, m, [m, who = entry->recipient, go] {
            if (m->directory().find_identity(who) >= 0)
                go();
        });
        // Waits 2000 ms unless --wait-ms gave a time.
        QTimer::singleShot(req.wait_ms < 0 ? 2000 : req.wait_ms, m, go);
        m->search_network();
        return;
    }
    // who gets the waiting time from the request and, as its third argument, the negation of
    // --known.
    if (req.request.value(u"cmd"_s).toString() == u"who") {
        who_action(*m, req.request.value(u"wait_ms"_s).toInt(), !req.request.value(u"known"_s).toBool(), done);
        return;
    }
    // Wait for the named users to answer the search, at most the waiting time.
    QStringList wanted;
    for (const auto& v : req.request.value(u"to"_s).toArray()) {
        const QString r = v.toString();
        // Targets starting with @, IPv4 addresses and our own identity need no search.
        if (!r.startsWith(u'@') && !is_ipv4_recipient(r) && r != m->own_identity())
            wanted.append(r);
    }
    auto fired = std::make_shared<bool>(false);
    // The lists are rebuilt from the request when it runs; the shared flag keeps the send to a
    // single run.
    auto go = [m, req, done, fired] {
        if (*fired)
            return;
        *fired = true;
        QStringList to, attach;
        for (const auto& v : req.request.value(u"to"_s).toArray())
            to.append(v.toString());
        for (const auto& v : req.request.value(u"attach"_s).toArray())
            attach.append(v.toString());
        send_action(*m, to, req.request.value(u"text"_s).toString(), attach, done,
                    req.request.value(u"allow_plain"_s).toBool(), req.request.value(u"later"_s).toBool());
    };
    // Each directory change checks every wanted name, and the send starts only once all of them
    // are known.
    QObject::connect(m, &Messenger::directory_changed, m, [m, wanted, go] {
        for (const QString& w : wanted)
            if (m->directory().find_identity(w) < 0)
                return;
        go();
    });
    // Only names need the search; addresses are dialled at once, and a sweep run first would
    // hold the message (and its file) back by the time it takes.
    if (wanted.isEmpty()) {
        go();
        return;
    }
    // If some name never answers, the send starts when the waiting time runs out.
    QTimer::singleShot(req.wait_ms < 0 ? 2000 : req.wait_ms, m, go);
    m->search_network();
}

} // namespace

// Returns -1 when the first argument is no network tool, 2 for bad arguments, else the status set
// by the answer.
int run_net_tool(const Options& options, QTextStream& out, QTextStream& err) {
    const QString tool = options.tool_args.value(0);
    if (tool != u"send" && tool != u"who" && tool != u"mode" && tool != u"show" && tool != u"queue")
        return -1;
    ToolRequest req;
    QString error;
    if (!parse_tool(options.tool_args, &req, &error)) {
        print_line(err, u"chimewick %1: %2"_s.arg(tool, error));
        return 2;
    }
    if (!req.warning.isEmpty())
        print_line(err, u"chimewick %1: %2"_s.arg(tool, req.warning));
    QString notice;
    if (!enter_data_dir(options.data_dir, &error, &notice)) {
        print_line(err, u"chimewick: "_s + error);
        return 1;
    }
    if (!notice.isEmpty())
        print_line(err, u"chimewick: "_s + notice);
    int status = 1;
    // The channel name comes from the data folder; an empty name means it cannot be told whether a
    // copy runs there.
    const QString channel = instance_server_name(QDir::currentPath(), &error);
    if (channel.isEmpty()) {
        // Not knowing whether a copy runs, a tool of its own could answer for the wrong one.
        print_line(err, u"chimewick: "_s + L(ToolText::ToolChannelUnsafe).arg(error));
        return 1;
    }
    // The channel may answer within ask(), before the event loop runs: a quit then would be lost.
    const auto quit_soon = [] { QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit); };
    // The client belongs to the application object; each of its outcomes sets the status and quits
    // soon, except that no_server may hand the request to a standalone copy.
    auto* client = new InstanceClient(QCoreApplication::instance());
    QObject::connect(client, &InstanceClient::foreign_server, client, [&](const QString& reason) {
        print_line(err, u"chimewick: "_s + L(ToolText::ToolNothingSent).arg(reason));
        status = 1;
        quit_soon();
    });
    QObject::connect(client, &InstanceClient::answered, client, [&](const QJsonObject& answer) {
        status = print_answer(answer, out, err);
        quit_soon();
    });
    QObject::connect(client, &InstanceClient::failed, client, [&](bool) {
        print_line(err, u"chimewick: "_s + L(ToolText::ToolNoAnswer));
        status = 1;
        quit_soon();
    });
    QObject::connect(client, &InstanceClient::no_server, client, [&] {
        if (tool == u"mode" || tool == u"show") {
            // The modes and the window belong to a running copy; a tool's own copy would forget
            // them at once.
            print_line(err, u"chimewick %1: %2"_s.arg(tool, L(ToolText::ToolNoCopy)));
            status = 1;
            quit_soon();
            return;
        }
        // Otherwise this process becomes the short-lived copy, and its done step sets the status
        // and quits.
        run_standalone(options, req, out, err, &status);
    });
    // send and queue may wait up to a day for the running copy; the others allow their waiting
    // time plus 10 s, so who with no --wait-ms gets 1000 + 10000 = 11000 ms, and mode or show
    // 10000 ms.
    const int timeout =
        tool == u"send" || tool == u"queue" ? 24 * 3600 * 1000 : req.request.value(u"wait_ms"_s).toInt() + 10000;
    client->ask(channel, req.request, timeout);
    // The status returned is the one the handlers set before the loop ended.
    QCoreApplication::exec();
    return status;
}

} // namespace cw
