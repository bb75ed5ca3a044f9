#include "history/history_indexer.h"

#include "history/history_store.h"

#include <QHash>
#include <QThread>
#include <QTimer>

namespace cw {

class HistoryIndexer::Worker : public QObject {
public:
    explicit Worker(const QString& data_dir) : m_data_dir(data_dir) {}

    void start(HistoryIndexer* owner) {
        m_store = std::make_unique<HistoryStore>(m_data_dir);
        m_batch = new QTimer(this);
        m_batch->setSingleShot(true);
        m_batch->setInterval(20);
        connect(m_batch, &QTimer::timeout, this, [this, owner] { flush(owner); });
        const bool opened = m_store->open();
        if (opened)
            m_store->sync();
        QMetaObject::invokeMethod(owner, [owner, anew = m_store->made_anew(), fts = m_store->full_text()] {
            owner->m_ready = true;
            Q_EMIT owner->synced(anew, fts);
        });
    }
    void add(const QDate& day, qint64 size) {
        qint64& known = m_pending[day];
        known = qMax(known, size);
        if (m_batch && !m_batch->isActive())
            m_batch->start();
    }
    void flush(HistoryIndexer* owner) {
        QList<QPair<QDate, qint64>> logged;
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            logged.append({it.key(), it.value()});
        m_pending.clear();
        std::sort(logged.begin(), logged.end());
        const int added = m_store->index_logs(logged);
        if (added > 0 && owner)
            QMetaObject::invokeMethod(owner, [owner, added] { Q_EMIT owner->updated(added); });
    }
    void rebuild(HistoryIndexer* owner) {
        m_pending.clear();
        if (!m_store->is_open() && !m_store->open())
            return;
        const int added = m_store->rebuild();
        QMetaObject::invokeMethod(owner, [owner, added] { Q_EMIT owner->updated(added); });
    }
    void stop() {
        delete m_batch;
        m_batch = nullptr;
        if (!m_pending.isEmpty())
            flush(nullptr);
        m_store.reset();
    }

private:
    QString m_data_dir;
    std::unique_ptr<HistoryStore> m_store;
    QTimer* m_batch = nullptr;
    QHash<QDate, qint64> m_pending;
};

HistoryIndexer::HistoryIndexer(const QString& data_dir, QObject* parent)
    : QObject(parent), m_data_dir(data_dir), m_thread(new QThread), m_worker(new Worker(data_dir)) {
    m_thread->setObjectName(QStringLiteral("history index"));
    m_worker->moveToThread(m_thread);
    m_thread->start(QThread::LowPriority);
    QMetaObject::invokeMethod(m_worker, [w = m_worker, this] { w->start(this); });
}

HistoryIndexer::~HistoryIndexer() {
    // The store's connection belongs to the worker's thread and is closed there; entries still
    // waiting for their batch are read at the next start.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { w->stop(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

void HistoryIndexer::logged(const QDate& day, qint64 size) {
    QMetaObject::invokeMethod(m_worker, [w = m_worker, day, size] { w->add(day, size); });
}

void HistoryIndexer::rebuild() {
    QMetaObject::invokeMethod(m_worker, [w = m_worker, this] { w->rebuild(this); });
}

} // namespace cw
