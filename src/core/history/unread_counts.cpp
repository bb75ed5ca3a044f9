#include "history/unread_counts.h"

namespace cw {

void UnreadCounts::add(const QString& person) {
    if (person.isEmpty())
        return;
    ++m_counts[person];
    ++m_total;
    m_order.removeOne(person);
    m_order.append(person);
    Q_EMIT changed();
}

void UnreadCounts::clear(const QString& person) {
    const int n = m_counts.take(person);
    if (n == 0)
        return;
    m_total -= n;
    m_order.removeOne(person);
    Q_EMIT changed();
}

void UnreadCounts::clear_all() {
    if (m_total == 0)
        return;
    m_counts.clear();
    m_order.clear();
    m_total = 0;
    Q_EMIT changed();
}

} // namespace cw
