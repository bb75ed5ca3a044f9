/*
 * Joins the program's network parts: a UDP presence socket that fills the directory from announce,
 * answer and leave datagrams and runs network searches; a MessageListener whose messages are
 * decoded from CP949, stored, logged and maybe answered; a FileServer for incoming files; and a
 * FileSender, ParcelSender and LaterDelivery for outgoing ones. One SendJob at a time walks its
 * recipients and each recipient's pieces, and deliver_message decides for each piece between the
 * secure link and clear. That decision rests on pins and on link memory (m_seen_code,
 * m_plain_until), which is saved to secure_seen.txt. Writes that fail are kept and retried every
 * five seconds, in their order.
 */
#include "net/messenger.h"

#include "clock.h"
#include "messaging/daily_log.h"
#include "messaging/file_header.h"
#include "messaging/key_code.h"
#include "messaging/message_text.h"
#include "messaging/presence_datagram.h"
#include "messaging/reply_rule.h"
#include "messaging/search_notice.h"
#include "messaging/sending.h"
#include "net/delivery.h"
#include "net/file_sender.h"
#include "net/file_server.h"
#include "net/later_delivery.h"
#include "net/local_address.h"
#include "net/message_listener.h"
#include "net/parcel_sender.h"
#include "net/secure_link.h"
#include "program_state.h"
#include "settings/config_files.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "settings/private_file.h"
#include "settings/tool_texts.h"
#include "text/cp949.h"
#include "text/text_file.h"
#include "text/timestamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTimer>
#include <csignal>
#ifdef __GLIBC__
#include <malloc.h>
#include <utility>
#endif

using namespace Qt::StringLiterals;

namespace cw {

// The send under way. index walks recipients and piece walks the current recipient's pieces. The
// reached_* lists grow together, one element per reached recipient, so the same position names the
// same recipient in each. recipient, address, pieces, piece, code and refused are reset for each
// recipient.
struct Messenger::SendJob {
    QStringList recipients;
    QString compose;
    QString attach_path;
    QString attach_name;
    QString stamp;
    QString co_line;
    QString message_text;
    // Starts at -1 so that the first increment in send_next_recipient lands on 0.
    int index = -1;
    QString recipient;
    QString address;
    QString last_text; // the text built for the last recipient that had an address
    QStringList pieces;
    int piece = 0;
    QStringList reached_names;
    QStringList reached_addresses;
    QStringList reached_codes; // the key code each was reached with, empty in clear
    QList<LinkMark> reached_marks;
    QStringList reasons;
    QStringList failed;
    QStringList plain_possible;
    bool allow_plain = false;
    bool quiet = false;
    QString code; // of the recipient being served
    // Set when a delivery of this recipient came back with a reason.
    bool refused = false;
};

namespace {

// Returns the freed pieces of the heap to the system. Without glibc it does nothing.
void release_free_memory() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

} // namespace

Messenger::Messenger(const QString& data_dir, QObject* parent)
    : QObject(parent), m_data_dir(data_dir), m_store(std::make_unique<MessageStore>(data_dir)) {
    // Registered so that these types can pass through queued signal connections.
    qRegisterMetaType<cw::ArrivedMessage>();
    qRegisterMetaType<cw::SendOutcome>();
    qRegisterMetaType<cw::LinkMark>();
    m_pins = std::make_unique<PinStore>(QDir(data_dir).filePath(QString::fromLatin1(kPinFile)));
    // A file size limit must make a write fail, not end the program.
    ::signal(SIGXFSZ, SIG_IGN);
    // m_clock's elapsed time is the base for m_plain_until and for the search timings. It counts
    // from here.
    m_clock.start();
    // The FileServer below reads m_state.down_dir through a lambda at each connection, so a later
    // change of it takes effect at once.
    m_state.down_dir = data_dir + u"/down/"_s;
    m_ip_names = IpNameBook::read(data_dir + u"/ip_name.txt"_s);

    m_messages = new MessageListener(this);
    connect(m_messages, &MessageListener::message, this,
            [this](const QByteArray& bytes, const QString& peer, const QString& code) {
                process_message(from_cp949(bytes), peer, code);
            });

    m_idle_trim = new QTimer(this);
    m_idle_trim->setSingleShot(true);
    // process_message restarts this single-shot timer at each arrival, so a burst gets one trim,
    // 500 ms after its last message.
    m_idle_trim->setInterval(500);
    connect(m_idle_trim, &QTimer::timeout, this, &Messenger::idle_after_arrivals);

    m_retry_writes = new QTimer(this);
    // Runs every five seconds while held-back writes wait. keep_unlogged or process_message start
    // it; write_unsaved stops it once nothing waits.
    m_retry_writes->setInterval(5000);
    connect(m_retry_writes, &QTimer::timeout, this, [this] { write_unsaved(); });

    m_parcels = new ParcelSender(*this, this);
    m_later = new LaterDelivery(*this, QDir(data_dir).filePath(u"later.json"_s), this);

    // data_dir/down/ is both the first download folder and the fallback when the chosen one is
    // missing.
    m_files = new FileServer([this] { return m_state.down_dir; }, data_dir + u"/down/"_s, this);
    connect(m_files, &FileServer::status_text, this, &Messenger::status_text);
    connect(m_files, &FileServer::result_text, this, &Messenger::set_result);
    connect(m_files, &FileServer::receive_started, this, &Messenger::file_receive_started);
    connect(m_files, &FileServer::receive_progress, this, &Messenger::file_receive_progress);
    connect(m_files, &FileServer::receive_finished, this,
            [this](const QString& name, const QString& path, bool ok, const QString& peer, const QString& code) {
                // file_mark turns the peer's address and key code into the mark shown for the
                // file.
                Q_EMIT file_received(name, path, ok, peer, file_mark(peer, code));
            });
}

namespace {
// What the secure link taught about addresses, so that marks mean after a restart what they meant
// before it: UTF-8 lines address TAB key code TAB, or address TAB TAB the UTC time (ms) until which
// it counts as one without the link.
constexpr auto kLinkMemoryFile = "secure_seen.txt";
} // namespace

Messenger::~Messenger() {
    // What the secure link taught in the last moment is kept too.
    if (auto* save = findChild<QTimer*>(QString::fromLatin1(kLinkMemoryFile), Qt::FindDirectChildrenOnly);
        save && save->isActive())
        save_link_memory();
}

void Messenger::adopt_store(std::unique_ptr<MessageStore> store) {
    // A null store leaves the current one in place.
    if (store)
        m_store = std::move(store);
}

void Messenger::set_bind_address(const QHostAddress& address) {
    m_bind = address;
}

void Messenger::set_udp_port(int port) {
    // 0 means the default presence port. This is the port datagrams are sent to; start() always
    // binds kPresencePort.
    m_state.udp_port = port == 0 ? kPresencePort : port;
}

void Messenger::set_sound(const QString& wav_file, bool beep_disable) {
    m_state.WAV_FILE = wav_file;
    m_state.beep_disable = beep_disable;
}

QHostAddress Messenger::listen_address() const {
    // Unbound means listening on every IPv4 address.
    return m_bind.isNull() ? QHostAddress(QHostAddress::AnyIPv4) : m_bind;
}

QString Messenger::own_address() const {
    if (!m_bind.isNull() && m_bind != QHostAddress(QHostAddress::AnyIPv4))
        return m_bind.toString();
    // Without a specific bind address, the interfaces decide, with the user's choice preferred.
    return machine_own_address(m_address_choice);
}

// The directory lists the own copy as "127.0.0.1"; a copy bound to another address is reached there.
QString Messenger::dial_address(const QString& address) const {
    // Every other address, and this one while unbound or bound to any address, is dialed as given.
    if (address == u"127.0.0.1" && !m_bind.isNull() && m_bind != QHostAddress(QHostAddress::AnyIPv4))
        return m_bind.toString();
    return address;
}

bool Messenger::start() {
    if (!m_started_once) {
        // Leftovers are cleared only at the first start of this object, not when start is called
        // again.
        m_started_once = true;
        // What a copy killed in the middle of a write or a transfer left behind.
        remove_leftovers();
    }
    bool all = true;
    const QHostAddress at = listen_address();
    // Each listener is only opened when it is not open yet, so a second start() retries just what
    // failed before. Each failure emits listen_failed with its port.
    if (udp()->state() != QAbstractSocket::BoundState) {
        if (m_udp->bind(at, kPresencePort, QAbstractSocket::DontShareAddress)) {
            // A sweep's answers come back in one burst.
            m_udp->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 << 20);
        } else {
            all = false;
            Q_EMIT listen_failed(kPresencePort, m_udp->errorString());
        }
    }
    QString error;
    if (!m_messages->isListening() && !m_messages->listen(at, kMessagePort, &error)) {
        all = false;
        Q_EMIT listen_failed(kMessagePort, error);
    }
    if (!m_files->isListening() && !m_files->listen(at, kFilePort, &error)) {
        all = false;
        Q_EMIT listen_failed(kFilePort, error);
    }
    // When the secure identity cannot be had, the secure ports are not opened, and that does not
    // count as a failure here.
    start_secure();
    if (secure_ready()) {
        if (!m_messages->isListeningSecure() &&
            !m_messages->listen_secure(at, kSecureMessagePort, m_tls_config, &error)) {
            all = false;
            Q_EMIT listen_failed(kSecureMessagePort, error);
        }
        if (!m_files->isListeningSecure() && !m_files->listen_secure(at, kSecureFilePort, m_tls_config, &error)) {
            all = false;
            Q_EMIT listen_failed(kSecureFilePort, error);
        }
    }
    return all;
}

// Made at the first start; peers pin it, so a damaged pair is reported, never replaced.
void Messenger::start_secure() {
    // After one success, or once a problem has been recorded, later calls return at once; a failed
    // identity is reported only the first time.
    if (!m_secure_on || m_tls.valid() || !m_secure_problem.isEmpty())
        return;
    m_tls = load_or_make_secure_identity(m_data_dir, &m_secure_problem);
    if (!m_tls.valid()) {
        Q_EMIT notice(m_secure_problem);
        return;
    }
    m_tls_config = secure_configuration(m_tls);
    // Link memory is read only once a secure identity exists.
    load_link_memory();
}

// An empty code means the address answered without the secure link. It counts as plain for
// m_plain_memory_ms from now, and its code is forgotten. A code is kept in compact form and marked
// as seen in this run, so probe_secure will not ask it again.
void Messenger::note_link(const QString& address, const QString& code) {
    const QString before = m_seen_code.value(address);
    const bool was_plain = m_plain_until.contains(address);
    if (code.isEmpty()) {
        m_plain_until.insert(address, m_clock.elapsed() + m_plain_memory_ms);
        m_seen_code.remove(address);
        m_seen_now.remove(address);
    } else {
        m_seen_code.insert(address, compact_code(code));
        m_seen_now.insert(address);
        m_plain_until.remove(address);
    }
    // A new time for a plain address is written too: it counts across a restart.
    if (!code.isEmpty() && !was_plain && m_seen_code.value(address) == before)
        return;
    // One write for a burst of answers (a search probes the whole network), not one per answer.
    auto* save = findChild<QTimer*>(QString::fromLatin1(kLinkMemoryFile), Qt::FindDirectChildrenOnly);
    if (!save) {
        save = new QTimer(this);
        save->setObjectName(QString::fromLatin1(kLinkMemoryFile));
        save->setSingleShot(true);
        connect(save, &QTimer::timeout, this, [this] { save_link_memory(); });
    }
    // Not restarted while running, so a save comes at most one second after the first change of a
    // burst.
    if (!save->isActive())
        save->start(1000);
}

void Messenger::load_link_memory() {
    const QString path = QDir(m_data_dir).filePath(QString::fromLatin1(kLinkMemoryFile));
    // Codes others could have written would put a lock beside a stranger.
    if (!QFileInfo::exists(path) || !is_owner_only(path))
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // The file holds wall-clock deadlines, and they are turned into m_clock time. A deadline
    // written ten minutes ahead and read four minutes later leaves six minutes, added to now and
    // capped at m_plain_memory_ms.
    const qint64 wall = Clock::current().toMSecsSinceEpoch();
    const qint64 now = m_clock.elapsed();
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(raw).split(u'\t');
        // Short lines, the empty piece after the last newline, and non-IPv4 addresses are skipped.
        if (fields.size() < 3 || QHostAddress(fields[0]).protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const QString code = compact_code(fields[1]);
        bool ok = false;
        const qint64 left = fields[2].toLongLong(&ok) - wall;
        // A code read here goes into m_seen_code but not m_seen_now, so probe_secure asks that
        // address again in this run. A plain line counts only when its number parses and still
        // lies ahead.
        if (!code.isEmpty())
            m_seen_code.insert(fields[0], code);
        else if (ok && left > 0)
            // However the clock moved meanwhile, never longer than a fresh failure counts.
            m_plain_until.insert(fields[0], now + std::min<qint64>(left, m_plain_memory_ms));
    }
}

void Messenger::save_link_memory() const {
    QByteArray out;
    // Each line holds address TAB code TAB, and the third field stays empty.
    for (auto it = m_seen_code.cbegin(); it != m_seen_code.cend(); ++it)
        out += (it.key() + u'\t' + it.value() + u"\t\n"_s).toUtf8();
    const qint64 wall = Clock::current().toMSecsSinceEpoch();
    const qint64 now = m_clock.elapsed();
    // Only plain deadlines still ahead are written, turned back into wall time as wall + (deadline
    // − now).
    for (auto it = m_plain_until.cbegin(); it != m_plain_until.cend(); ++it)
        if (*it > now)
            out += (it.key() + u"\t\t"_s + QString::number(wall + *it - now) + u'\n').toUtf8();
    // load_link_memory only reads the file while it is owner-only.
    write_owner_only(QDir(m_data_dir).filePath(QString::fromLatin1(kLinkMemoryFile)), out);
}

QString Messenger::own_code() const {
    return secure_ready() ? key_code(m_tls.public_key) : QString();
}

// Expired entries stay in the map but no longer count.
bool Messenger::known_plain(const QString& address) const {
    const auto it = m_plain_until.constFind(address);
    return it != m_plain_until.cend() && *it > m_clock.elapsed();
}

LinkMark Messenger::user_mark(const QString& identity, const QString& address) {
    if (identity == m_identity && address == u"127.0.0.1")
        return secure_ready() ? LinkMark::Secure : LinkMark::Plain;
    const LinkMark pinned = m_pins->mark_of(identity);
    const QString seen = m_seen_code.value(address);
    if (pinned == LinkMark::KeyChanged)
        return pinned;
    if (pinned != LinkMark::Plain) {
        if (!seen.isEmpty() && compact_code(seen) != m_pins->find(identity)->code)
            return LinkMark::KeyChanged;
        return known_plain(address) ? LinkMark::NotVerified : pinned;
    }
    return seen.isEmpty() ? LinkMark::Plain : LinkMark::Secure;
}

// A handshake and an empty close tell whether the address speaks the secure link, and with which
// key, before anything is sent there. A copy of the old kind never hears of it: the port is not
// one it listens on.
void Messenger::probe_secure(const QString& address) {
    // A code remembered from before the start is asked again: the address may have a new owner.
    if (!secure_ready() || address == u"127.0.0.1" || address == own_address() || m_seen_now.contains(address) ||
        known_plain(address) || m_probe_queue.contains(address))
        return;
    // Queued once per address and run at most kProbesAtOnce at a time.
    m_probe_queue.append(address);
    next_probe();
}

void Messenger::next_probe() {
    // Each probe's callback frees a slot and calls this again, so the queue drains as probes end.
    while (m_probes_running < kProbesAtOnce && !m_probe_queue.isEmpty()) {
        const QString address = m_probe_queue.takeFirst();
        ++m_probes_running;
        // Empty bytes and no expected key, so only the handshake and an empty close happen, and no
        // key is checked against a pin.
        deliver_secure(m_tls_config, m_bind, dial_address(address), kSecureMessagePort, QByteArray(), {}, this,
                       [this, address](SecureResult r, const QString& code) {
                           --m_probes_running;
                           // Only a missing secure port or a failed handshake marks the address
                           // plain. Other results, such as an unreachable host, leave the memory
                           // as it was.
                           if (r == SecureResult::Ok)
                               note_link(address, code);
                           else if (r == SecureResult::NoSecurePort || r == SecureResult::HandshakeFailed)
                               note_link(address, {});
                           Q_EMIT marks_changed();
                           next_probe();
                       });
    }
}

// A file names no sender: the address's user in the directory stands for it.
LinkMark Messenger::file_mark(const QString& address, const QString& code) {
    // A file in clear gets Plain from an unlisted address, or the pin store's plain mark for the
    // listed user. A code pinned to someone gives Verified when that owner is verified, and Secure
    // otherwise. An unknown code from an address whose listed user holds a pin gives KeyChanged.
    const QString listed = m_directory.identity_at(address);
    if (code.isEmpty())
        return listed.isEmpty() ? LinkMark::Plain : m_pins->plain_contact(listed);
    const QString owner = m_pins->identity_of(code);
    if (!owner.isEmpty())
        return m_pins->mark_of(owner) == LinkMark::Verified ? LinkMark::Verified : LinkMark::Secure;
    const Pin* p = listed.isEmpty() ? nullptr : m_pins->find(listed);
    return p ? LinkMark::KeyChanged : LinkMark::Secure;
}

void Messenger::deliver_message(const QString& identity, const QString& address, const QByteArray& bytes,
                                bool allow_plain, const std::function<void(const Delivered&)>& done) {
    const QString dial = dial_address(address);
    const Pin* pin = m_pins->find(identity);
    const QString expected = pin ? pin->code : QString();
    // A pinned contact must be reached over the secure link unless the caller allows clear.
    const bool must_be_secure = pin && !allow_plain;
    // Captured by value, because it may run from the secure callback after this method has
    // returned.
    const auto in_clear = [this, dial, bytes, done] {
        deliver_bytes(m_bind, dial, kMessagePort, bytes, this, [done](bool ok) { done(Delivered{ok, {}, {}}); });
    };
    // Without a secure identity, a strict send fails at once. Its fourth field marks that a send
    // in clear would be possible.
    if (!secure_ready()) {
        if (must_be_secure)
            done(Delivered{false, {}, L(Text::SecureOff).arg(identity, m_secure_problem), true});
        else
            in_clear();
        return;
    }
    // An unpinned address known to lack the link goes straight to clear, without a handshake.
    if (!pin && known_plain(address)) {
        in_clear();
        return;
    }
    deliver_secure(
        m_tls_config, m_bind, dial, kSecureMessagePort, bytes, expected, this,
        [this, identity, address, expected, must_be_secure, in_clear, done](SecureResult r, const QString& code) {
            switch (r) {
            case SecureResult::Ok:
                note_link(address, code);
                // The first secure contact pins the code it was reached with.
                if (expected.isEmpty())
                    m_pins->secure_contact(identity, code);
                done(Delivered{true, code, {}});
                return;
            case SecureResult::KeyChanged:
                // The new code is passed to the pin store and the piece counts as not delivered.
                // The reason shows the expected code and the new one, both grouped.
                m_pins->secure_contact(identity, code);
                done(Delivered{
                    false, code,
                    L(Text::SecureKeyChanged).arg(identity, grouped_code(expected), grouped_code(compact_code(code)))});
                return;
            case SecureResult::NoSecurePort:
            case SecureResult::HandshakeFailed:
                // Asked again later: a copy of ours may take the address's place.
                note_link(address, {});
                // A strict send fails with a send in clear marked possible; any other falls back
                // to clear.
                if (must_be_secure)
                    done(Delivered{false, {}, L(Text::SecureNoLink).arg(identity), true});
                else
                    in_clear();
                return;
            case SecureResult::Failed:
                // Failed means no fallback to clear, and the piece is not delivered.
                done(Delivered{false, code, {}});
                return;
            }
        });
}

void Messenger::stop() {
    if (m_udp)
        m_udp->close();
    // The listener's close hands on the messages it has already read before it stops.
    m_messages->close();
    m_files->close();
}

void Messenger::set_peer_limits(int message_deadline_ms, qint64 file_min_bytes, int file_pace_window_ms) {
    m_messages->set_deadline_ms(message_deadline_ms);
    m_files->set_min_pace(file_min_bytes, file_pace_window_ms);
}

void Messenger::remove_leftovers() {
    remove_stale_temporaries(m_data_dir);
    remove_stale_temporaries(m_data_dir + u"/date"_s);
    remove_stale_temporaries(m_data_dir + u"/group"_s);
    // Folders packed for a send that a killed copy never finished.
    for (const QString& d : QDir(m_data_dir).entryList({u".cw-pack-*"_s}, QDir::Dirs | QDir::Hidden))
        QDir(QDir(m_data_dir).filePath(d)).removeRecursively();
    // The current download folder and data_dir/down are both cleared, since the user may have
    // moved the folder. They may also be the same folder.
    for (const QString& dir : {m_state.down_dir, m_data_dir + u"/down"_s}) {
        remove_stale_parts(dir);
        // An extraction a killed copy never finished: its private folder, never the user's files.
        for (const QString& d : QDir(dir).entryList({u".cw-extract-*"_s}, QDir::Dirs | QDir::Hidden))
            QDir(QDir(dir).filePath(d)).removeRecursively();
    }
}

void Messenger::set_connection_timeouts(int idle_ms, int file_header_ms) {
    m_messages->set_idle_timeout_ms(idle_ms);
    m_files->set_idle_timeout_ms(idle_ms);
    m_files->set_header_timeout_ms(file_header_ms);
}

bool Messenger::listening() const {
    return m_udp && m_udp->state() == QAbstractSocket::BoundState && m_messages->isListening() &&
           m_files->isListening();
}

void Messenger::set_absent_on(bool on) {
    if (m_absent_on == on)
        return;
    m_absent_on = on;
    Q_EMIT modes_changed();
}

void Messenger::set_autoforward_on(bool on) {
    if (m_autoforward_on == on)
        return;
    m_autoforward_on = on;
    // Turning autoforward on turns absent off. Turning absent on leaves autoforward as it is.
    if (on)
        m_absent_on = false;
    Q_EMIT modes_changed();
}

bool Messenger::no_popup_on() const {
    return m_state.no_popup_on;
}

void Messenger::set_no_popup_on(bool on) {
    m_state.no_popup_on = on;
    // no_popup also blocks popups at once.
    m_state.popup_blocked = on;
    Q_EMIT modes_changed();
}

void Messenger::set_trim_batch(int slack, int idle_ms) {
    // A negative slack becomes 0, and with 0 no trim happens at idle.
    m_trim_slack = std::max(slack, 0);
    m_idle_trim->setInterval(idle_ms);
}

void Messenger::idle_after_arrivals() {
    // With a slack, the received list is cut back to Max_msg here, after a quiet spell, and the
    // result goes through note_write like any write.
    if (m_trim_slack > 0)
        note_write(m_store->trim_received(m_state.Max_msg), m_store->recv_path());
    // A burst leaves the heap full of freed pieces the allocator keeps; give them back to the system.
    if (m_arrived_since_idle >= kArrivalsWorthATrim)
        release_free_memory();
    m_arrived_since_idle = 0;
}

void Messenger::mark_all_read() {
    m_store->mark_all_read();
    Q_EMIT counters_changed();
}

void Messenger::note_write(bool ok, const QString& path) {
    if (ok) {
        m_write_failed = false;
        return;
    }
    // Once, until a write succeeds again: a flood on a full disk must not bury the user in boxes.
    if (m_write_failed)
        return;
    m_write_failed = true;
    Q_EMIT notice(L(ToolText::StoreDiskFull).arg(QDir::toNativeSeparators(path)));
}

// Writes what a full disk held back, in order; true when nothing waits any more.
bool Messenger::write_unsaved() {
    // The received file goes first, then the log entries oldest first. The first entry that fails
    // stops the loop, so the order is kept.
    if (m_recv_unsaved && m_store->save_recv_file())
        m_recv_unsaved = false;
    while (!m_unlogged.empty()) {
        const auto& [day, entry] = m_unlogged.front();
        if (!append_log(m_data_dir, day, entry))
            break;
        Q_EMIT logged(day, QFileInfo(log_path(m_data_dir, day)).size());
        m_unlogged_bytes -= entry.size();
        m_unlogged.pop_front();
    }
    // Only when nothing waits does the timer stop and the disk notice become possible again.
    const bool all = !m_recv_unsaved && m_unlogged.empty();
    if (all) {
        m_retry_writes->stop();
        m_write_failed = false;
    }
    report_unsaved();
    return all;
}

void Messenger::keep_unlogged(const QDate& day, const QByteArray& entry) {
    m_unlogged.emplace_back(day, entry);
    m_unlogged_bytes += entry.size();
    // The oldest entries are dropped while the total is over kMaxUnloggedBytes, but the newest
    // always stays, even when it alone is over the cap.
    while (m_unlogged_bytes > kMaxUnloggedBytes && m_unlogged.size() > 1) {
        m_unlogged_bytes -= m_unlogged.front().second.size();
        m_unlogged.pop_front();
    }
    if (!m_retry_writes->isActive())
        m_retry_writes->start();
}

void Messenger::report_unsaved() {
    // Held-back log entries, plus one for the received file only when no entry waits. Three
    // entries and an unsaved file give 3; no entry and an unsaved file give 1. The signal fires
    // only on a change.
    const int n = int(m_unlogged.size()) + (m_recv_unsaved && m_unlogged.empty() ? 1 : 0);
    if (n != m_unsaved_reported) {
        m_unsaved_reported = n;
        Q_EMIT unsaved_changed(n);
    }
}

void Messenger::set_result(const QString& text) {
    m_result_text = text;
    Q_EMIT result_text_changed(text);
}

// ---------------------------------------------------------------- presence

void Messenger::read_datagrams() {
    while (m_udp->hasPendingDatagrams()) {
        // Longer datagrams are cut at the receive buffer's size.
        const QNetworkDatagram d = m_udp->receiveDatagram(kDatagramReadBuffer);
        if (!d.isValid())
            continue;
        // The sender is given in dotted IPv4 form, also when it arrives IPv4-mapped.
        handle_datagram(d.data(), ipv4_text(d.senderAddress()));
    }
}

// Answer and Announce both add the user, note the answer for the search, probe the link, and
// report the user seen; Announce also answers the source. Leave removes by address and reaches the
// directory_changed after the switch.
void Messenger::handle_datagram(const QByteArray& bytes, const QString& source) {
    const PresenceDatagram d = parse_presence_datagram(bytes);
    switch (d.kind) {
    case PresenceDatagram::Ignore:
        return;
    case PresenceDatagram::Answer:
        m_directory.add_user(d.identity, source);
        note_answer(d.identity);
        probe_secure(source);
        Q_EMIT directory_changed();
        Q_EMIT user_seen(d.identity);
        return;
    case PresenceDatagram::Leave:
        m_directory.remove_user(source);
        break;
    case PresenceDatagram::Announce:
        m_directory.add_user(d.identity, source);
        note_answer(d.identity);
        probe_secure(source);
        send_datagram(answer_datagram(m_identity), source);
        Q_EMIT directory_changed();
        Q_EMIT user_seen(d.identity);
        return;
    }
    Q_EMIT directory_changed();
}

// The one presence socket, made on first use (sending may come before listening) with its reader.
QUdpSocket* Messenger::udp() {
    // Made on first use and kept for the whole life of this object.
    if (!m_udp) {
        m_udp = new QUdpSocket(this);
        m_udp->setProxy(QNetworkProxy::NoProxy);
        connect(m_udp, &QUdpSocket::readyRead, this, &Messenger::read_datagrams);
    }
    return m_udp;
}

void Messenger::send_datagram(const QByteArray& payload, const QString& address) {
    // Bound means a specific address, not the any-address.
    const bool bound = !m_bind.isNull() && m_bind != QHostAddress(QHostAddress::AnyIPv4);
    // The own entry "127.0.0.1" only reaches this copy; when bound elsewhere it would even move it.
    if (bound && address == u"127.0.0.1" && m_bind.toString() != address)
        return;
    const QHostAddress to(address);
    // An address that does not parse, or is not IPv4, is dropped without notice.
    if (to.isNull() || to.protocol() != QAbstractSocket::IPv4Protocol)
        return;
    // An unbound socket gets an ephemeral port on the listen address, so datagrams can still be
    // sent.
    if (udp()->state() != QAbstractSocket::BoundState) {
        // Without the listener, datagrams still leave from the bound address.
        m_udp->bind(listen_address(), 0);
    }
    // Sent to the presence port set by set_udp_port, not to the port this socket is bound to.
    m_udp->writeDatagram(payload, to, quint16(m_state.udp_port));
}

void Messenger::search_network() {
    // However many requests come during a search, one more search runs after it.
    if (m_searching) {
        m_search_again = true;
        return;
    }
    m_searching = true;
    Q_EMIT search_started();
    run_search();
}

void Messenger::note_answer(const QString& identity) {
    // Only the first answer from another user is recorded, so m_answers_ms holds at most one time
    // per search.
    if (identity != m_identity && m_answers_ms.isEmpty())
        m_answers_ms.append(m_clock.elapsed());
}

void Messenger::settle_search(int number) {
    // A timer of an earlier search finds a newer number and does nothing.
    if (number != m_search_number)
        return;
    const qint64 now = m_clock.elapsed();
    const SearchVerdict v = search_verdict(m_last_sent_ms, m_answers_ms, m_answer_window_ms, now);
    if (v == SearchVerdict::Waiting) {
        // A timer may fire a little early.
        const qint64 left = m_last_sent_ms ? *m_last_sent_ms + m_answer_window_ms - now : m_answer_window_ms;
        QTimer::singleShot(int(qMax<qint64>(left, 1)), this, [this, number] { settle_search(number); });
        return;
    }
    Q_EMIT search_settled(v == SearchVerdict::Answered);
}

void Messenger::run_search() {
    // The new number makes any settle timer of the last search do nothing.
    ++m_search_number;
    m_last_sent_ms.reset();
    m_answers_ms.clear();
    // Stages run one per turn of the event loop, so answers and messages are served in between.
    announce_known();
    Q_EMIT directory_changed();
    const QString own = own_address();
    const QString my_prefix = net_prefix(own);
    m_search_stages.clear();
    if (own != u"127.0.0.1") {
        m_search_stages.append(my_prefix);
        // Each other network is added once, skipping empty ones and the own network.
        for (const QString& net : m_other_networks)
            if (!net.isEmpty() && net != my_prefix && !m_search_stages.contains(net))
                m_search_stages.append(net);
    }
    m_search_stage = 0;
    QTimer::singleShot(0, this, &Messenger::search_step);
}

void Messenger::search_step() {
    if (m_search_stage < m_search_stages.size()) {
        const int i = m_search_stage++;
        // The first stage is the own network, where the own host is skipped.
        sweep(m_search_stages[i], i == 0 ? host_part(own_address()) : QString());
        Q_EMIT directory_changed();
        QTimer::singleShot(0, this, &Messenger::search_step);
        return;
    }
    // The ip_name addresses are announced to after the last sweep.
    const QByteArray announce = announce_datagram(m_identity);
    for (const QString& a : ip_name_announce_addresses(m_data_dir + u"/ip_name.txt"_s))
        send_datagram(announce, a);
    Q_EMIT directory_changed();
    m_searching = false;
    // The answer window counts from the end of sending, not from its start.
    m_last_sent_ms = m_clock.elapsed();
    Q_EMIT search_finished();
    QTimer::singleShot(m_answer_window_ms, this, [this, n = m_search_number] { settle_search(n); });
    if (m_search_again) {
        m_search_again = false;
        QTimer::singleShot(0, this, [this] { search_network(); });
    }
}

void Messenger::announce_known() {
    // The directory is rebuilt: cleared, the own entry added back, and known users outside the
    // swept networks announced to, so their answers add them again.
    const QStringList kept = m_directory.addresses();
    m_directory.clear();
    m_directory.add_user(m_identity, u"127.0.0.1"_s);
    const QString my_prefix = net_prefix(own_address());
    const QByteArray announce = announce_datagram(m_identity);
    for (const QString& a : kept) {
        const QString prefix = net_prefix(a);
        // Those networks are swept in a moment anyway.
        if (prefix == my_prefix || m_other_networks.contains(prefix))
            continue;
        if (!a.isEmpty())
            send_datagram(announce, a);
    }
}

void Messenger::sweep(const QString& prefix, const QString& skip_host) {
    const QByteArray announce = announce_datagram(m_identity);
    // Hosts 1 to 254 of the prefix.
    for (int k = 1; k <= 254; ++k) {
        const QString host = QString::number(k);
        if (host == skip_host)
            continue;
        send_datagram(announce, prefix + host);
    }
}

void Messenger::broadcast_leave() {
    const QByteArray leave = leave_datagram(m_identity);
    for (const QString& a : m_directory.addresses())
        if (!a.isEmpty())
            send_datagram(leave, a);
}

// ---------------------------------------------------------------- reception

void Messenger::process_message(const QString& text, const QString& address, const QString& code) {
    ProgramState& f = m_state;
    // These come before the line check, so a message of fewer than four lines still sets the flag
    // and may raise the popup, though it is neither stored nor logged.
    f.new_msg_pending = true;
    Q_EMIT status_text(L(Text::ReceivedAMessage));
    if (!f.popup_blocked && !m_absent_on && !m_autoforward_on)
        Q_EMIT popup_requested();
    const QDateTime now = Clock::current();
    const QStringList raw = split_lines(text);
    if (raw.size() < 4)
        return;
    // Taken from the raw lines, before prepare_received changes them, and passed on so that
    // automatic_reply can tell an automatic reply apart.
    const bool was_reply = is_automatic_reply(raw);
    const QStringList lines = prepare_received(text, now);
    // Lines a full disk held back go first (the whole list is written again).
    bool stored = m_store->add_received(encode_received(lines), m_state.Max_msg, m_trim_slack);
    // An earlier unsaved state means the whole file is written again; a failure keeps the flag.
    if (stored && m_recv_unsaved) {
        stored = m_store->save_recv_file();
        m_recv_unsaved = !stored;
    } else if (!stored) {
        m_recv_unsaved = true;
        if (!m_retry_writes->isActive())
            m_retry_writes->start();
    }
    note_write(stored, m_store->recv_path());
    ++m_arrived_since_idle;
    // Restarting pushes the idle trim to 500 ms after this arrival.
    m_idle_trim->start();

    ArrivedMessage arrived;
    arrived.lines = lines;
    arrived.address = address;
    // A fifth line that is an attachment line announces a file to follow.
    arrived.announces_file = lines.size() >= 5 && is_attachment_line(lines[4]);
    arrived.pinned = f.msg_pinned;
    // The sender line names who claims to send; the key (or its lack) says whether that holds.
    const QString claimed = raw.value(0);
    // In clear, the pin store marks the claimed sender by its plain contact. With a key, the code
    // is grouped for display, noted for the address, and checked by the pin store against the
    // sender's pin.
    if (code.isEmpty()) {
        arrived.mark = m_pins->plain_contact(claimed);
    } else {
        arrived.code = grouped_code(compact_code(code));
        note_link(address, code);
        arrived.mark = m_pins->secure_contact(claimed, code);
        if (arrived.mark == LinkMark::KeyChanged) {
            if (const Pin* p = m_pins->find(claimed))
                arrived.pinned_code = grouped_code(p->code);
        }
    }
    Q_EMIT message_arrived(arrived);
    if (arrived.announces_file)
        set_result(L(Text::WaitingForReceivingAFile));

    QStringList logged = lines;
    // Only the logged copy gets the sender's address after its first line; the stored lines stay
    // as they are.
    logged[0] += u'[' + address + u']';
    log_entry(now.date(), received_log_entry(logged));

    // "0" stands for no sound file and is passed on as an empty string.
    Q_EMIT sound_requested(!m_state.beep_disable, m_state.WAV_FILE == u"0" ? QString() : m_state.WAV_FILE);
    Q_EMIT counters_changed();

    // Empty when no reply is due.
    const QString reply = automatic_reply(m_absent_on, m_autoforward_on, was_reply, m_identity, now, m_memo);
    if (!reply.isEmpty()) {
        // A reply that cannot be delivered is dropped; it goes back the way the message came.
        deliver_message(claimed, address, message_wire_bytes(reply), false, [](const Delivered&) {});
    }
    if (!f.popup_blocked)
        Q_EMIT foreground_requested();
}

void Messenger::log_entry(const QDate& day, const QByteArray& entry) {
    // Entries held back by a full disk keep their place before this one.
    const bool ok = (m_unlogged.empty() || write_unsaved()) && append_log(m_data_dir, day, entry);
    if (ok)
        Q_EMIT logged(day, QFileInfo(log_path(m_data_dir, day)).size());
    else
        keep_unlogged(day, entry);
    // The write counts as good only when both the log and the received file are saved.
    note_write(ok && !m_recv_unsaved, log_path(m_data_dir, day));
    report_unsaved();
}

// ---------------------------------------------------------------- sending

bool Messenger::file_transfer_running() const {
    return m_file_sender && m_file_sender->running();
}

void Messenger::hold_sending(bool on) {
    // hold_released is emitted only when sending() was true before this change and false after it.
    const bool was = sending();
    m_hold = on;
    if (was && !sending())
        Q_EMIT hold_released();
}

bool Messenger::send_message(const QStringList& recipients, const QString& compose_text, const QString& attach_path,
                             bool allow_plain, bool quiet) {
    // One send at a time, and no attachment while a file transfer runs. A refusal returns false
    // and emits nothing.
    if (m_send || (!attach_path.isEmpty() && file_transfer_running()))
        return false;
    // The user's own send marks a single unread message read unless pinned, clears the pending
    // flag, and turns absent off.
    if (!quiet) {
        if (m_store->unread_total() == 1 && !m_state.msg_pinned)
            mark_all_read();
        m_state.new_msg_pending = false;
        set_absent_on(false);
    }
    Q_EMIT status_text(L(Text::ItIsSendingMessage));
    m_send = std::make_unique<SendJob>();
    SendJob& job = *m_send;
    job.recipients = recipients;
    job.compose = compose_text;
    job.attach_path = attach_path;
    job.allow_plain = allow_plain;
    job.quiet = quiet;
    // The attachment line names the file as it will arrive.
    job.attach_name = attach_path.isEmpty() ? QString() : wire_file_name(QFileInfo(attach_path).fileName());
    if (!quiet)
        Q_EMIT send_started();
    // With no recipients, finish_send still runs on the next turn, so the caller gets its finished
    // signal with a recipient count of 0.
    if (recipients.isEmpty()) {
        Q_EMIT notice(L(Text::NoRecipientIsSelected));
        Q_EMIT status_text(L(Text::ConnectionStatus));
        QTimer::singleShot(0, this, [this] { finish_send(); });
        return true;
    }
    set_result(u" "_s);
    const QDateTime now = Clock::current();
    job.co_line = co_recipients_line(recipients);
    job.stamp = message_stamp(now);
    job.message_text = message_text_without_sender(now, job.co_line, job.attach_name, compose_text);
    // Recipients are served from later turns of the event loop, so this returns before anything is
    // sent.
    QTimer::singleShot(0, this, [this] { send_next_recipient(); });
    return true;
}

void Messenger::send_next_recipient() {
    SendJob& job = *m_send;
    for (;;) {
        ++job.index;
        if (job.index >= job.recipients.size()) {
            finish_send();
            return;
        }
        const QString r = job.recipients[job.index];
        // An empty name is skipped and not counted as failed.
        if (r.isEmpty())
            continue;
        QString address;
        // Names beginning with '@' come from the ip_name book. Others come from the directory, and
        // the own identity always goes to 127.0.0.1.
        if (r.startsWith(u'@')) {
            address = m_ip_names.address_of(r);
        } else {
            const int i = m_directory.find_identity(r);
            if (i >= 0)
                address = m_directory.addresses()[i];
            if (r == m_identity)
                address = u"127.0.0.1"_s;
        }
        // Without an address the recipient fails without any connection.
        if (address.isEmpty()) {
            job.failed.append(r);
            continue;
        }
        job.recipient = r;
        job.address = address;
        // A recipient beginning with '@' gets a sender line that carries the own address.
        const QString sender_line = r.startsWith(u'@') ? internet_sender_line(m_identity, own_address()) : m_identity;
        job.last_text = sender_line + u"\r\n"_s + job.message_text;
        job.pieces = message_pieces(sender_line, job.message_text, job.stamp, job.co_line);
        job.piece = 0;
        job.code.clear();
        job.refused = false;
        Q_EMIT status_text(r + u' ' + L(Text::ItIsSendingMessage));
        Q_EMIT send_progress(r);
        QTimer::singleShot(0, this, [this] { send_next_piece(); });
        return;
    }
}

void Messenger::send_next_piece() {
    // Each piece is a connection of its own: a receiver that serves every connection on a thread of
    // its own could put pieces close together out of order. One piece has nothing to keep apart.
    const int pause = m_send->pieces.size() == 1 ? 0 : 150;
    QTimer::singleShot(pause, this, [this] {
        SendJob& now = *m_send;
        // The own copy is reached on its own key; nothing to pin.
        const QString pin_as = now.recipient == m_identity ? QString() : now.recipient;
        deliver_message(pin_as, now.address, message_wire_bytes(now.pieces[now.piece]), now.allow_plain,
                        [this](const Delivered& d) {
                            SendJob& job = *m_send;
                            // A reason means the send was refused; the user sees it at once.
                            if (!d.reason.isEmpty()) {
                                job.reasons.append(d.reason);
                                job.refused = true;
                                Q_EMIT notice(d.reason);
                            }
                            if (d.plain_possible && !job.plain_possible.contains(job.recipient))
                                job.plain_possible.append(job.recipient);
                            // The code of the last delivered piece is kept for the reached lists.
                            if (d.ok)
                                job.code = d.code;
                            // A failed piece ends this recipient, and its remaining pieces are not
                            // sent.
                            if (!d.ok)
                                recipient_done(false);
                            else if (++job.piece < job.pieces.size())
                                send_next_piece();
                            else
                                recipient_done(true);
                        });
    });
}

void Messenger::recipient_done(bool ok) {
    SendJob& job = *m_send;
    if (ok) {
        job.reached_addresses.append(job.address);
        job.reached_names.append(job.recipient);
        job.reached_codes.append(job.code);
        LinkMark mark = LinkMark::Plain;
        if (!job.code.isEmpty())
            mark = m_pins->mark_of(job.recipient) == LinkMark::Verified ? LinkMark::Verified : LinkMark::Secure;
        job.reached_marks.append(mark);
        // A reached recipient also gets an answer datagram, so it sees this copy as present.
        send_datagram(answer_datagram(m_identity), job.address);
    } else {
        Q_EMIT status_text(job.recipient + u' ' + L(Text::SendingFailed));
        job.failed.append(job.recipient);
    }
    // The next recipient is served on a later turn.
    QTimer::singleShot(0, this, [this] { send_next_recipient(); });
}

void Messenger::finish_send() {
    // m_send is empty from here on, so a receiver of the signals below can start the next send.
    std::unique_ptr<SendJob> job = std::move(m_send);
    SendOutcome outcome;
    outcome.recipients = int(job->recipients.size());
    outcome.reached_names = job->reached_names;
    outcome.reached_addresses = job->reached_addresses;
    outcome.failed_names = job->failed;
    outcome.reached_marks = job->reached_marks;
    outcome.reasons = job->reasons;
    outcome.plain_possible = job->plain_possible;
    if (!job->recipients.isEmpty()) {
        const int reached = int(job->reached_names.size());
        set_result(send_result_line(job->failed, reached, outcome.recipients));
        // "Sending success" alone would hide the ones that were not reached.
        const int asked = reached + int(job->failed.size());
        const QString count = L(Text::SendReachedOf).arg(reached).arg(asked);
        Q_EMIT status_text(reached == asked ? L(Text::SendingSuccess) + u" ("_s + count + u')'
                           : reached == 0   ? L(Text::SendingFailed) + u" ("_s + count + u')'
                                            : count);
        m_last_failed_names = failed_names_text(job->failed);
        // The sent list records only the names that were reached.
        note_write(m_store->add_sent(encode_sent(job->compose, job->reached_names), m_state.Max_msg),
                   m_store->send_path());
        outcome.all_failed = reached == 0;
        Q_EMIT counters_changed();
        // A send refused for want of recipients sent nothing: the log records no "success" for it.
        log_entry(Clock::current().date(),
                  sent_log_entry(job->last_text, job->reached_names, !job->attach_path.isEmpty()));
    }
    // The first line of the current result text, kept for the file summary and the outcome.
    m_last_result_line = split_lines(m_result_text).value(0);
    outcome.result_line = m_last_result_line;
    // With an attachment, either no one was reached and the result shows the file failing, or the
    // file goes to the reached addresses with the codes they were reached with.
    if (!job->attach_path.isEmpty()) {
        if (job->reached_addresses.isEmpty())
            set_result(m_last_result_line + u". [FILE]"_s + L(Text::Fail));
        else
            outcome.file_transfer =
                start_file_transfer(job->attach_path, job->attach_name, job->reached_addresses, job->reached_codes);
    }
    if (job->quiet)
        Q_EMIT quiet_send_finished(outcome);
    else
        Q_EMIT send_finished(outcome);
}

void Messenger::ping_user(const QString& identity) {
    const int i = m_directory.find_identity(identity);
    // Only users the directory holds, and never the own identity.
    if (i >= 0 && identity != m_identity)
        send_datagram(announce_datagram(m_identity), m_directory.addresses()[i]);
}

void Messenger::cancel_file_send() {
    if (!file_transfer_running())
        return;
    // The finished handler consumes this flag and then shows TransferCancelled.
    m_file_send_cancelled = true;
    m_file_sender->cancel();
}

void Messenger::cancel_file_receives() {
    // The status shows only when something was given up.
    if (m_files->cancel_receiving() > 0)
        Q_EMIT status_text(L(Text::TransferCancelled));
}

bool Messenger::start_file_transfer(const QString& path, const QString& name, const QStringList& reached,
                                    const QStringList& reached_codes) {
    const QFileInfo info(path);
    QStringList addresses = reached;
    QStringList codes = reached_codes;
    // The file already lies in the own download folder: the own copy need not get it again.
    if (QDir(info.absolutePath()).canonicalPath() == QDir(m_state.down_dir).canonicalPath()) {
        for (qsizetype i = 0; i < addresses.size(); ++i) {
            if (addresses[i] == u"127.0.0.1" || addresses[i] == own_address()) {
                addresses.removeAt(i);
                codes.removeAt(i);
                break;
            }
        }
    }
    // False when the own copy was the only one reached.
    if (addresses.isEmpty())
        return false;
    // The file is checked to open before any transfer starts.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        Q_EMIT notice(L(Text::TheSelectedFileCanNot));
        return false;
    }
    probe.close();
    // Made once and reused; the secure port is set again at each transfer while a secure identity
    // exists.
    if (!m_file_sender)
        m_file_sender = new FileSender(m_bind, kFilePort, this);
    if (secure_ready())
        m_file_sender->set_secure(m_tls_config, kSecureFilePort);
    // Old connections to this object are removed so the handlers below use this transfer's
    // addresses.
    m_file_sender->disconnect(this);
    connect(m_file_sender, &FileSender::progress, this, &Messenger::file_send_progress);
    connect(m_file_sender, &FileSender::sending_to, this, [this, addresses](int i, const QString&) {
        Q_EMIT status_text(L(Text::FileIsSending) + m_directory.identity_at(addresses.value(i)));
    });
    connect(m_file_sender, &FileSender::finished, this, [this, addresses](const QList<int>& failed) {
        QString names;
        QStringList failed_addresses;
        // Failed indices point into addresses. Names come from the directory, or else from the
        // ip_name book, each followed by a comma.
        for (int i : failed) {
            const QString a = addresses.value(i);
            failed_addresses.append(a);
            const QString id = m_directory.identity_at(a);
            if (!id.isEmpty()) {
                names += id + u',';
            } else {
                for (const QString& n : m_ip_names.names_at(a))
                    names += n + u',';
            }
        }
        // Reading the flag also clears it for the next transfer.
        Q_EMIT status_text(std::exchange(m_file_send_cancelled, false) ? L(Text::TransferCancelled) : QString());
        const QString summary = file_summary_line(m_last_result_line, m_last_failed_names, names);
        set_result(summary);
        Q_EMIT file_send_finished(summary, failed_addresses);
    });
    QStringList dial;
    // Dial addresses keep the order of codes, so each file goes to the key its message was reached
    // with.
    for (const QString& a : addresses)
        dial.append(dial_address(a));
    // A file follows its message's way: over the secure link to the key it was reached with.
    m_file_sender->start(path, name, dial, codes);
    Q_EMIT file_send_started(name, info.size());
    return true;
}

} // namespace cw
