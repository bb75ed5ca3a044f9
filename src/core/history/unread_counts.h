#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace cw {

// Messages received from each person that the user has not read yet. Kept for the running
// session only, like the new-message counter.
class UnreadCounts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A message from this person arrived.
    void add(const QString& person);
    // The user read this person's messages.
    void clear(const QString& person);
    void clear_all();

    int count(const QString& person) const { return m_counts.value(person); }
    int total() const { return m_total; }
    // The person whose unread message came last, or empty when nothing waits.
    QString newest() const { return m_order.isEmpty() ? QString() : m_order.last(); }

Q_SIGNALS:
    void changed();

private:
    QHash<QString, int> m_counts;
    QStringList m_order; // people with unread messages, oldest arrival first
    int m_total = 0;
};

} // namespace cw
