/*
 * Keeps received and sent messages in memory and in recv.txt and send.txt, one stored line each,
 * with an unread flag beside each received entry. Additions append to the file, or rewrite it when
 * a trim drops old entries; removals and clears change memory only. The unread counts change only
 * in set_unread(), mark_all_read() and load(), which keep the total and per-sender counts in step;
 * changes emit unread_changed() and schedule a delayed write of unread.txt.
 */
#include "messaging/message_store.h"

#include "text/cp949.h"
#include "text/text_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// A file that exists but cannot be read gives an empty list and is not recreated.
QStringList load_or_create(const QString& path) {
    if (auto lines = read_lines(path))
        return *lines;
    if (!QFileInfo::exists(path))
        append_bytes(path, {});
    return {};
}

bool append_line(const QString& path, const QString& stored) {
    // One stored line plus CR, encoded in CP949, added at the end without rewriting the file.
    return append_bytes(path, to_cp949(stored) + '\r');
}

// unread.txt names entries by a digest of the stored line, so that it holds no message text and
// still finds its entries after recv.txt was trimmed or edited.
QByteArray entry_key(const QString& stored) {
    return QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Sha1).toHex();
}

// The first line of the decoded message, without decoding the whole of a long one.
QString sender_of(const QString& stored) {
    qsizetype end = 0;
    // Characters 1 and 2 stand for LF and CR in a stored line, so the sender ends at either.
    while (end < stored.size() && !QStringView(u"\x01\x02\r\n").contains(stored[end]))
        ++end;
    return stored.left(end);
}

// A burst of arrivals or a quick browse writes the record once.
constexpr int kUnreadSaveDelayMs = 500;

} // namespace

MessageStore::MessageStore(QString folder) : m_folder(std::move(folder)), m_unread_save(new QTimer(this)) {
    m_unread_save->setSingleShot(true);
    m_unread_save->setInterval(kUnreadSaveDelayMs);
    connect(m_unread_save, &QTimer::timeout, this, [this] { save_unread(); });
}

MessageStore::~MessageStore() {
    // Flushes an unread.txt write the timer has not done yet.
    save_unread();
}

QString MessageStore::unread_path() const {
    return m_folder + u"/unread.txt"_s;
}

QString MessageStore::recv_path() const {
    return m_folder + u"/recv.txt"_s;
}

QString MessageStore::send_path() const {
    return m_folder + u"/send.txt"_s;
}

void MessageStore::load() {
    m_list1 = load_or_create(recv_path());
    m_list2 = load_or_create(send_path());
    load_unread();
    recv_index = int(m_list1.size()) - 1;
    sent_index = int(m_list2.size()) - 1;
}

bool MessageStore::add_received(const QString& stored, int max_msg, int slack) {
    max_msg = std::max(max_msg, 1); // a trim never empties the store
    m_list1.append(stored);
    m_unread.append(false);
    set_unread(int(m_list1.size()) - 1, true);
    // Example: max_msg 100, slack 20: the 121st arrival triggers the trim, back to 100 if enough
    // are read; with every entry unread nothing can go, so it only appends.
    const bool trims = m_list1.size() > max_msg + std::max(slack, 0) && m_list1.size() > m_unread_total;
    const bool ok = trims ? trim_received(max_msg) : append_line(recv_path(), stored);
    recv_index = int(m_list1.size()) - 1;
    return ok;
}

bool MessageStore::trim_received(int max_msg) {
    max_msg = std::max(max_msg, 1);
    qsizetype excess = m_list1.size() - max_msg;
    if (excess <= 0 || m_list1.size() <= m_unread_total)
        return true;
    // Oldest first, read ones only.
    QStringList kept;
    QList<bool> kept_unread;
    for (qsizetype i = 0; i < m_list1.size(); ++i) {
        // Drops the first excess read entries. Example: five entries, max_msg 3, index 0 unread:
        // indexes 1 and 2 go. Only read entries go, so unread.txt stays valid.
        if (excess > 0 && !m_unread[i]) {
            --excess;
            continue;
        }
        kept.append(m_list1[i]);
        kept_unread.append(m_unread[i]);
    }
    m_list1 = std::move(kept);
    m_unread = std::move(kept_unread);
    recv_index = int(m_list1.size()) - 1;
    return save_recv_file();
}

bool MessageStore::add_sent(const QString& stored, int max_msg) {
    max_msg = std::max(max_msg, 1); // a trim never empties the store
    bool ok = false;
    m_list2.append(stored);
    if (m_list2.size() > max_msg) {
        while (m_list2.size() > max_msg && !m_list2.isEmpty())
            m_list2.removeFirst();
        ok = save_send_file();
    } else {
        ok = append_line(send_path(), stored);
    }
    sent_index = int(m_list2.size()) - 1;
    return ok;
}

void MessageStore::remove_received(int index) {
    if (index >= 0 && index < m_list1.size()) {
        // Cleared first so this sender's count drops while its line still exists; recv.txt is not
        // rewritten here.
        set_unread(index, false);
        m_list1.removeAt(index);
        m_unread.removeAt(index);
    }
}

void MessageStore::remove_sent(int index) {
    if (index >= 0 && index < m_list2.size())
        m_list2.removeAt(index);
}

void MessageStore::clear_received() {
    // Before the clear, so the counts go to zero and unread_changed() fires.
    mark_all_read();
    m_list1.clear();
    m_unread.clear();
}

void MessageStore::clear_sent() {
    m_list2.clear();
}

bool MessageStore::save_recv_file() const {
    return write_lines(recv_path(), m_list1);
}

bool MessageStore::save_send_file() const {
    return write_lines(send_path(), m_list2);
}

// ---------------------------------------------------------------- unread

bool MessageStore::is_unread(int index) const {
    return index >= 0 && index < m_unread.size() && m_unread[index];
}

QString MessageStore::newest_unread_sender() const {
    // Newest first; the total test skips the scan when nothing is unread.
    for (qsizetype i = m_unread.size() - 1; i >= 0 && m_unread_total > 0; --i)
        if (m_unread[i])
            return sender_of(m_list1[i]);
    return {};
}

void MessageStore::set_unread(int index, bool unread) {
    if (index < 0 || index >= m_unread.size() || m_unread[index] == unread)
        return;
    m_unread[index] = unread;
    const QString sender = sender_of(m_list1[index]);
    const int step = unread ? 1 : -1;
    m_unread_total += step;
    // operator[] creates a zero count for a new sender; a count at zero is removed, so contains()
    // means at least one unread.
    if (int& n = m_unread_by_sender[sender]; (n += step) <= 0)
        m_unread_by_sender.remove(sender);
    unread_touched();
}

void MessageStore::mark_read_from(const QString& person) {
    if (!m_unread_by_sender.contains(person))
        return;
    for (qsizetype i = 0; i < m_unread.size(); ++i)
        if (m_unread[i] && sender_of(m_list1[i]) == person)
            set_unread(int(i), false);
}

void MessageStore::mark_all_read() {
    if (m_unread_total == 0)
        return;
    m_unread.fill(false);
    m_unread_by_sender.clear();
    m_unread_total = 0;
    unread_touched();
}

void MessageStore::unread_touched() {
    m_unread_dirty = true;
    // Not restarted while running, so steady changes still write 500 ms after the first one rather
    // than being postponed.
    if (!m_unread_save->isActive())
        m_unread_save->start();
    Q_EMIT unread_changed();
}

bool MessageStore::save_unread() {
    if (!m_unread_dirty)
        return true;
    QByteArray bytes;
    for (qsizetype i = 0; i < m_list1.size(); ++i)
        if (m_unread[i])
            bytes += entry_key(m_list1[i]) + '\n';
    // Nothing unread: no file, as before the first arrival.
    const bool ok = bytes.isEmpty() ? (!QFileInfo::exists(unread_path()) || QFile::remove(unread_path()))
                                    : write_bytes_atomic(unread_path(), bytes);
    // Stays dirty on failure, so the next change or the destructor tries again.
    m_unread_dirty = !ok;
    return ok;
}

void MessageStore::load_unread() {
    // Starts all read, so a missing or unreadable unread.txt means nothing waits.
    m_unread = QList<bool>(m_list1.size(), false);
    m_unread_by_sender.clear();
    m_unread_total = 0;
    QFile file(unread_path());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A key may stand for several identical lines; each key marks one of them.
    QHash<QByteArray, int> keys;
    // 40 characters is the length of a hex SHA-1 digest; other lines are skipped.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.size() == 40)
            ++keys[line];
    // From the newest entry back, so of several identical lines the newest are the ones marked.
    for (qsizetype i = m_list1.size() - 1; i >= 0 && !keys.isEmpty(); --i) {
        const auto key = keys.find(entry_key(m_list1[i]));
        if (key == keys.end())
            continue;
        m_unread[i] = true;
        ++m_unread_total;
        ++m_unread_by_sender[sender_of(m_list1[i])];
        if (--*key == 0)
            keys.erase(key);
    }
}

} // namespace cw
