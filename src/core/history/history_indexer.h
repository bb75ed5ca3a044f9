#pragma once

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class QThreadPool;
class QTimer;

namespace cw {

// Keeps history.db current off the GUI thread. At start it opens the index (making it anew when
// missing or damaged) and reads what the logs hold beyond it; afterwards each logged entry is read
// from the day's log in batches, so the arrival path only notes the day. The index is only ever
// touched on one thread of its own (its SQLite connection belongs to that thread), in the order
// the work was asked for.
class HistoryIndexer : public QObject {
    Q_OBJECT
public:
    explicit HistoryIndexer(const QString& data_dir, QObject* parent = nullptr);
    // Waits for the work already asked for; entries still waiting for their batch are indexed first.
    ~HistoryIndexer() override;

    QString data_dir() const { return m_data_dir; }
    // The day's log now holds `size` bytes. Any thread.
    void logged(const QDate& day, qint64 size);
    // Empties the index and reads every log again.
    void rebuild();
    // True once the first sync has finished.
    bool ready() const { return m_ready; }

Q_SIGNALS:
    // The index was opened and caught up with the logs (made_anew: it had to be made again).
    void synced(bool made_anew, bool full_text);
    // Entries were added to the index (or it was built again).
    void updated(int added);

private:
    struct Index;
    void flush();

    QString m_data_dir;
    QThreadPool* m_pool;            // one thread that never expires
    std::shared_ptr<Index> m_index; // used by the pool's work only
    QTimer* m_batch;
    QHash<QDate, qint64> m_pending; // day -> the log's size, waiting for the batch
    bool m_ready = false;
};

} // namespace cw
