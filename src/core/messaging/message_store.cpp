#include "messaging/message_store.h"

#include "text/cp949.h"
#include "text/text_file.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

QStringList load_or_create(const QString& path) {
    if (auto lines = read_lines(path))
        return *lines;
    if (!QFileInfo::exists(path))
        append_bytes(path, {});
    return {};
}

bool append_line(const QString& path, const QString& stored) {
    return append_bytes(path, to_cp949(stored) + '\r');
}

} // namespace

MessageStore::MessageStore(QString folder) : m_folder(std::move(folder)) {}

QString MessageStore::recv_path() const {
    return m_folder + u"/recv.txt"_s;
}

QString MessageStore::send_path() const {
    return m_folder + u"/send.txt"_s;
}

void MessageStore::load() {
    m_list1 = load_or_create(recv_path());
    m_list2 = load_or_create(send_path());
    recv_index = int(m_list1.size()) - 1;
    sent_index = int(m_list2.size()) - 1;
}

bool MessageStore::add_received(const QString& stored, int max_msg, int new_msg_count, int slack) {
    max_msg = std::max(max_msg, 1); // a trim never empties the store
    bool ok = false;
    m_list1.append(stored);
    if (m_list1.size() > max_msg + std::max(slack, 0) && max_msg > new_msg_count)
        ok = trim_received(max_msg, new_msg_count);
    else
        ok = append_line(recv_path(), stored);
    recv_index = int(m_list1.size()) - 1;
    return ok;
}

bool MessageStore::trim_received(int max_msg, int new_msg_count) {
    max_msg = std::max(max_msg, 1);
    if (m_list1.size() <= max_msg || max_msg <= new_msg_count)
        return true;
    m_list1.remove(0, m_list1.size() - max_msg);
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
    if (index >= 0 && index < m_list1.size())
        m_list1.removeAt(index);
}

void MessageStore::remove_sent(int index) {
    if (index >= 0 && index < m_list2.size())
        m_list2.removeAt(index);
}

void MessageStore::clear_received() {
    m_list1.clear();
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

} // namespace cw
