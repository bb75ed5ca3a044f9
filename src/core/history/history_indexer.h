#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <memory>

class QThread;

namespace cw {

class HistoryStore;

// Keeps history.db current on a thread of its own. At start it opens the index (making it anew
// when missing or damaged) and reads what the logs hold beyond it; afterwards each logged entry is
// read from the day's log in batches, so the arrival path only posts an event.
class HistoryIndexer : public QObject {
    Q_OBJECT
public:
    explicit HistoryIndexer(const QString& data_dir, QObject* parent = nullptr);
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
    class Worker;
    QString m_data_dir;
    QThread* m_thread = nullptr;
    Worker* m_worker = nullptr;
    bool m_ready = false;
};

} // namespace cw
