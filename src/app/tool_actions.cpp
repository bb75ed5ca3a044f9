#include "app/tool_actions.h"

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

void who_action(Messenger& m, int wait_ms, bool search, std::function<void(const QJsonObject&)> done) {
    if (search)
        m.search_network();
    QTimer::singleShot(search ? std::max(0, wait_ms) : 0, &m, [&m, done, search] {
        QJsonArray users;
        bool others = false;
        const UserDirectory& d = m.directory();
        for (int i = 0; i < d.size(); ++i) {
            users.append(QJsonArray{d.identities()[i], d.addresses()[i],
                                    link_mark_word(m.user_mark(d.identities()[i], d.addresses()[i]))});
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

void send_when_free(Messenger& m, const QStringList& to, const QString& text, const QString& attach, bool allow_plain,
                    std::function<void(const QJsonObject&)> done, int tries) {
    if (m.sending() || (!attach.isEmpty() && m.file_transfer_running())) {
        if (tries <= 0) {
            done(QJsonObject{{u"error"_s, u"the running copy is busy sending"_s}});
            return;
        }
        QTimer::singleShot(50, &m, [&m, to, text, attach, allow_plain, done, tries] {
            send_when_free(m, to, text, attach, allow_plain, done, tries - 1);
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
    auto finish = [&m, saved, done](int reached, const QStringList& reasons) {
        m.set_ip_names(saved);
        QJsonObject answer{{u"result"_s, m.result_text()}, {u"reached"_s, reached}};
        if (!reasons.isEmpty())
            answer.insert(u"reasons"_s, QJsonArray::fromStringList(reasons));
        done(answer);
    };
    QObject::connect(
        &m, &Messenger::send_finished, &m,
        [&m, finish](const SendOutcome& outcome) {
            const int reached = int(outcome.reached_names.size());
            const QStringList reasons = outcome.reasons;
            if (!outcome.file_transfer) {
                finish(reached, reasons);
                return;
            }
            QObject::connect(
                &m, &Messenger::file_send_finished, &m, [finish, reached, reasons] { finish(reached, reasons); },
                Qt::SingleShotConnection);
        },
        Qt::SingleShotConnection);
    m.send_message(recipients, text, attach.isEmpty() ? QString() : QFileInfo(attach).absoluteFilePath(), allow_plain);
}

} // namespace

void send_action(Messenger& m, const QStringList& to, const QString& text, const QString& attach,
                 std::function<void(const QJsonObject&)> done, bool allow_plain) {
    if (!attach.isEmpty() && QFileInfo(attach).isDir()) {
        done(QJsonObject{{u"error"_s, attach + u" is a folder: a message carries one file, not a folder"_s}});
        return;
    }
    if (!attach.isEmpty() && !QFileInfo(attach).isFile()) {
        done(QJsonObject{{u"error"_s, u"cannot read the file "_s + attach}});
        return;
    }
    send_when_free(m, to, text, attach, allow_plain, std::move(done), 1200);
}

} // namespace cw
