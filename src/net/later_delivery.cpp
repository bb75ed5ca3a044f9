/*
 * Keeps messages for absent recipients in a LaterQueue and hands them, one at a time, to the
 * messenger's ParcelSender. A recipient becomes due when the messenger reports it seen, and
 * send_now pushes a single entry. next() picks the first entry that is due or pushed, waits while
 * the messenger is busy, and starts its send. done() takes the outcome, removes a reached entry
 * and schedules the next pick. Only start() connects the seen signal and runs the hourly ping
 * timer, so a copy that never calls start only adds and drops entries in the file.
 */
#include "net/later_delivery.h"

#include "clock.h"
#include "net/messenger.h"
#include "net/parcel_sender.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace cw {

LaterDelivery::LaterDelivery(Messenger& messenger, const QString& path, QObject* parent)
    : QObject(parent), m_messenger(messenger), m_queue(path) {
    // Single-shot: after one second next() tries again when the messenger was busy or the parcel
    // sender would not start. It does not repeat by itself.
    m_wait = new QTimer(this);
    m_wait->setSingleShot(true);
    m_wait->setInterval(1000);
    connect(m_wait, &QTimer::timeout, this, &LaterDelivery::next);
    // Every finished parcel arrives here, including the user's own sends; done() ignores them
    // unless a queued message is under way.
    connect(&m_messenger.parcels(), &ParcelSender::finished, this, &LaterDelivery::done);
    m_retry = new QTimer(this);
    // The timer only starts in start(), so a copy that never starts delivering sends no pings.
    m_retry->setInterval(60 * 60 * 1000);
    // Quiet: an announcement to each one's last address; whoever answers is seen and served.
    connect(m_retry, &QTimer::timeout, this, [this] {
        // The recipients are read at each timeout. ping_user only reaches those the directory
        // holds at that moment, and never the own identity.
        for (const QString& r : m_queue.recipients())
            m_messenger.ping_user(r);
    });
}

void LaterDelivery::start() {
    // A second call does nothing, so the file is not loaded twice and seen is not connected twice.
    if (m_started)
        return;
    m_started = true;
    m_queue.load();
    connect(&m_messenger, &Messenger::user_seen, this, &LaterDelivery::seen);
    m_retry->start();
    Q_EMIT changed();
}

void LaterDelivery::set_retry_ms(int ms) {
    m_retry->setInterval(ms);
}

QString LaterDelivery::add(const QStringList& recipients, const QString& text, const QStringList& attachments,
                           bool allow_plain) {
    // A tool's copy shares the file with the next running one: add to what the file holds now.
    if (!m_started)
        m_queue.load();
    for (const QString& r : recipients) {
        LaterEntry e;
        e.recipient = r;
        e.text = text;
        e.attachments = attachments;
        e.allow_plain = allow_plain;
        e.queued = Clock::current().toUTC();
        QString error;
        const LaterQueue::Added added = m_queue.add(e, &error);
        // The loop stops at the first recipient that does not fit. Entries added for earlier
        // recipients stay, and changed was already emitted for each of them. The text shows
        // kMaxTextBytes in KiB.
        if (added == LaterQueue::Added::Full)
            return L(Text::LaterFull).arg(LaterQueue::kMaxEntries).arg(LaterQueue::kMaxTextBytes / 1024);
        if (added == LaterQueue::Added::NotWritten)
            return L(Text::LaterNotWritten).arg(error);
        Q_EMIT changed();
    }
    return {};
}

bool LaterDelivery::send_now(qint64 id) {
    // An unknown id returns false and leaves m_now untouched.
    if (!m_queue.find(id))
        return false;
    m_now.insert(id);
    // While another message is under way, next() returns at once. The id stays in m_now and is
    // taken at a later call.
    next();
    return true;
}

bool LaterDelivery::drop(qint64 id, QString* error) {
    if (!m_started)
        m_queue.load();
    m_now.remove(id);
    const bool ok = m_queue.remove(id, error);
    if (ok)
        Q_EMIT changed();
    return ok;
}

void LaterDelivery::seen(const QString& identity) {
    // Only identities with a waiting entry are marked due; the own identity never is.
    if (identity == m_messenger.own_identity() || !m_queue.recipients().contains(identity))
        return;
    m_due.insert(identity);
    next();
}

void LaterDelivery::next() {
    // Only one queued message is under way at a time.
    if (m_current)
        return;
    const LaterEntry* pick = nullptr;
    // The first entry in the queue's order that is pushed or whose recipient is due wins.
    for (const LaterEntry& e : m_queue.entries()) {
        if (m_now.contains(e.id) || m_due.contains(e.recipient)) {
            pick = &e;
            break;
        }
    }
    // No waiting entry matches, so the due marks are cleared and none is left over from earlier.
    if (!pick) {
        m_due.clear();
        return;
    }
    // The user's own sends go first; this one waits for the messenger to be free.
    if (m_messenger.sending() || m_messenger.file_transfer_running() || m_messenger.parcels().running()) {
        m_wait->start();
        return;
    }
    // Copied, because pick points into the queue, which the send and its outcome may change.
    const LaterEntry e = *pick;
    m_current = e.id;
    m_now.remove(e.id);
    // When the parcel sender does not take the send, the id is no longer under way and the wait
    // timer tries again. The recipient stays due.
    if (!m_messenger.parcels().send({e.recipient}, e.text, e.attachments, e.allow_plain, true)) {
        m_current = 0;
        m_wait->start();
    }
}

void LaterDelivery::done(const ParcelOutcome& outcome) {
    // Outcomes of sends that this object did not start.
    if (!m_current)
        return;
    const qint64 id = std::exchange(m_current, 0);
    // One recipient per send, so any reached name means that recipient was reached.
    const bool reached = !outcome.reached_names.isEmpty();
    if (reached)
        m_queue.remove(id);
    else if (!outcome.recipients.isEmpty())
        m_due.remove(outcome.recipients.first()); // not there after all: its next answer brings it back
    Q_EMIT attempted(id, reached, outcome.result_line);
    Q_EMIT changed();
    // Queued, so the next pick happens after the other receivers of finished have run and the
    // parcel sender is free.
    QTimer::singleShot(0, this, &LaterDelivery::next);
}

} // namespace cw
