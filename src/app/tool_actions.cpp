/*
 * Carries out the tool requests on a started messenger and reports each through done as one JSON
 * object. who_action lists the directory after an optional search. send_action checks the
 * attachments, then send_when_free waits for the messenger to be free, maps bare IPv4 recipients
 * to names, starts a parcel run and answers when it finishes. queue_action lists, sends or drops
 * the messages waiting for later delivery. The answers come from timers and signals that use the
 * messenger as their context object, so they do not fire once it is gone.
 */
#include "app/tool_actions.h"

#include "net/later_delivery.h"
#include "net/parcel_sender.h"
#include "settings/tool_texts.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cw {

bool is_ipv4_recipient(const QString& recipient) {
    QHostAddress a;
    return recipient.count(u'.') == 3 && a.setAddress(recipient) && a.protocol() == QAbstractSocket::IPv4Protocol;
}

void who_action(Messenger& m, int wait_ms, bool search, const std::function<void(const QJsonObject&)>& done) {
    if (search)
        m.search_network();
    // Without a search the timer waits 0 ms, yet done is still called after who_action returns. A
    // negative wait_ms is treated as 0.
    QTimer::singleShot(search ? std::max(0, wait_ms) : 0, &m, [&m, done, search] {
        QJsonArray users;
        bool others = false;
        const UserDirectory& d = m.directory();
        for (int i = 0; i < d.size(); ++i) {
            // identities() and addresses() are read as parallel lists, with entry i of each
            // describing the same user.
            users.append(QJsonArray{d.identities()[i], d.addresses()[i],
                                    link_mark_word(m.user_mark(d.identities()[i], d.addresses()[i]))});
            // others turns true at the first entry that is not this copy, so a directory holding
            // only this copy's own entry counts as alone.
            others = others || d.identities()[i] != m.own_identity();
        }
        QJsonObject answer{{u"users"_s, users}};
        // A search nobody else answered is most often a firewall: the tool says so.
        if (search && !others)
            answer.insert(u"alone"_s, true);
        done(answer);
    });
}

namespace {

void send_when_free(Messenger& m, const QStringList& to, const QString& text, const QStringList& attach,
                    bool allow_plain, bool later, const std::function<void(const QJsonObject&)>& done, int tries) {
    // A plain message waits only for a send in progress; attachments also wait for a running file
    // transfer. With 50 ms per retry and the 1200 tries that send_action gives, this is about a
    // minute before ToolBusy.
    if (m.sending() || (!attach.isEmpty() && m.file_transfer_running())) {
        if (tries <= 0) {
            done(QJsonObject{{u"error"_s, L(ToolText::ToolBusy)}});
            return;
        }
        QTimer::singleShot(50, &m, [&m, to, text, attach, allow_plain, later, done, tries] {
            send_when_free(m, to, text, attach, allow_plain, later, done, tries - 1);
        });
        return;
    }
    // Bare addresses go as internet recipients unless a known user answers there.
    const IpNameBook saved = m.ip_names();
    QStringList lines = saved.lines();
    QStringList recipients;
    for (const QString& r : to) {
        if (is_ipv4_recipient(r)) {
            const QString id = m.directory().identity_at(r);
            if (!id.isEmpty()) {
                recipients.append(id);
                continue;
            }
            lines.append(r + u':' + r);
            recipients.append(u'@' + r);
        } else {
            recipients.append(r);
        }
    }
    m.set_ip_names(IpNameBook(lines));
    QStringList absolute;
    for (const QString& a : attach)
        absolute.append(QFileInfo(a).absoluteFilePath());
    // Connected once the run started: the answer of a run refused would come from another one.
    if (!m.parcels().send(recipients, text, absolute, allow_plain)) {
        m.set_ip_names(saved);
        done(QJsonObject{{u"error"_s, L(ToolText::ToolBusy)}});
        return;
    }
    // A single-shot connection: the handler runs for the first finished signal only, then
    // disconnects.
    QObject::connect(
        &m.parcels(), &ParcelSender::finished, &m,
        [&m, saved, done, later](const ParcelOutcome& outcome) {
            m.set_ip_names(saved);
            // An error that names nobody as reached or failed means the whole run failed, and only
            // the error is answered.
            if (!outcome.error.isEmpty() && outcome.reached_names.isEmpty() && outcome.failed_names.isEmpty()) {
                done(QJsonObject{{u"error"_s, outcome.error}});
                return;
            }
            QJsonObject answer{{u"result"_s, m.result_text()}, {u"reached"_s, int(outcome.reached_names.size())}};
            if (!outcome.reasons.isEmpty())
                answer.insert(u"reasons"_s, QJsonArray::fromStringList(outcome.reasons));
            if (later) {
                // Only a user who announces itself can be waited for; internet recipients never do.
                QStringList waiting;
                for (const QString& f : outcome.failed_names)
                    if (!f.startsWith(u'@'))
                        waiting.append(f);
                // An empty error means the add worked, and the waiting list is reported; otherwise
                // later_error replaces it.
                const QString error = m.later().add(waiting, outcome.text, outcome.attachments, outcome.allow_plain);
                if (!error.isEmpty())
                    answer.insert(u"later_error"_s, error);
                else
                    answer.insert(u"waiting"_s, QJsonArray::fromStringList(waiting));
            }
            done(answer);
        },
        Qt::SingleShotConnection);
}

} // namespace

void send_action(Messenger& m, const QStringList& to, const QString& text, const QStringList& attach,
                 const std::function<void(const QJsonObject&)>& done, bool allow_plain, bool later) {
    // Each path must exist as a file or a folder. The first one that does not ends the request
    // before anything is sent.
    for (const QString& a : attach) {
        if (!QFileInfo(a).isFile() && !QFileInfo(a).isDir()) {
            done(QJsonObject{{u"error"_s, L(ToolText::ToolCannotReadFile).arg(a)}});
            return;
        }
    }
    send_when_free(m, to, text, attach, allow_plain, later, done, 1200);
}

void queue_action(Messenger& m, const QString& what, qint64 id, const std::function<void(const QJsonObject&)>& done) {
    LaterDelivery& later = m.later();
    // Later delivery runs only in the running copy (start_now starts it), so elsewhere the queue
    // is reloaded before it is used.
    if (!later.started())
        later.reload();
    if (what == u"drop") {
        QString error;
        if (!later.drop(id, &error))
            done(QJsonObject{{u"error"_s, error}});
        else
            done(QJsonObject{{u"dropped"_s, id}});
        return;
    }
    if (what == u"send") {
        if (!later.queue().find(id)) {
            done(QJsonObject{{u"error"_s, L(ToolText::QueueNoSuch).arg(id)}});
            return;
        }
        // The connection lives in a shared pointer so the handler can disconnect itself once its
        // own id is attempted. It is made before send_now, so an attempt reported during that call
        // is still caught.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&later, &LaterDelivery::attempted, &m,
                                       [connection, id, done](qint64 which, bool reached, const QString& line) {
                                           if (which != id)
                                               return;
                                           QObject::disconnect(*connection);
                                           done(QJsonObject{{u"result"_s, line}, {u"reached"_s, reached ? 1 : 0}});
                                       });
        later.send_now(id);
        return;
    }
    // Any other value of what lists the queue.
    QJsonArray list;
    for (const LaterEntry& e : later.queue().entries())
        list.append(QJsonArray{QString::number(e.id), e.recipient, e.queued.toUTC().toString(Qt::ISODate), e.text,
                               QJsonArray::fromStringList(e.attachments)});
    done(QJsonObject{{u"waiting"_s, list}});
}

} // namespace cw
