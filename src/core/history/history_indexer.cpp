/*
 * Runs all work on a HistoryStore on a private one-thread pool and hands results back to this
 * object's thread. The constructor opens and syncs the store there, then emits synced. logged()
 * gathers day sizes in m_pending, and a short single-shot timer passes them to flush() as one
 * sorted batch. rebuild() drops what is pending and has every log read again. The destructor
 * queues the last batch and the store's closing, then waits for them.
 */
#include "history/history_indexer.h"

#include "background.h"
#include "history/history_store.h"

#include <QThreadPool>
#include <QTimer>
#include <algorithm>

namespace cw {

struct HistoryIndexer::Index {
    std::unique_ptr<HistoryStore> store;
};

namespace {

struct Opened {
    bool made_anew = false;
    bool full_text = false;
};

// QHash order is arbitrary, so sorting gives date order: {Mar 3: 900, Mar 1: 400} becomes [(Mar 1,
// 400), (Mar 3, 900)].
QList<QPair<QDate, qint64>> sorted(const QHash<QDate, qint64>& pending) {
    QList<QPair<QDate, qint64>> logged;
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        logged.append({it.key(), it.value()});
    std::sort(logged.begin(), logged.end());
    return logged;
}

} // namespace

HistoryIndexer::HistoryIndexer(const QString& data_dir, QObject* parent)
    : QObject(parent), m_data_dir(data_dir), m_pool(new QThreadPool(this)), m_index(std::make_shared<Index>()),
      m_batch(new QTimer(this)) {
    // One thread, kept for the indexer's life: the work runs in order, and the store's
    // connection is used on the thread that opened it.
    m_pool->setObjectName(QStringLiteral("history index"));
    m_pool->setMaxThreadCount(1);
    m_pool->setExpiryTimeout(-1);
    m_pool->setThreadPriority(QThread::LowPriority);
    m_batch->setSingleShot(true);
    // Entries logged within 20 ms of the first pending one are indexed together.
    m_batch->setInterval(20);
    connect(m_batch, &QTimer::timeout, this, &HistoryIndexer::flush);
    run_in_background(
        this,
        [index = m_index, dir = data_dir] {
            index->store = std::make_unique<HistoryStore>(dir);
            if (index->store->open())
                index->store->sync();
            return Opened{index->store->made_anew(), index->store->full_text()};
        },
        [this](const Opened& opened) {
            m_ready = true;
            Q_EMIT synced(opened.made_anew, opened.full_text);
        },
        m_pool);
}

HistoryIndexer::~HistoryIndexer() {
    // The store's connection is closed on its own thread, after the entries still waiting.
    m_batch->stop();
    run_in_background(
        this,
        [index = m_index, logged = sorted(m_pending)] {
            if (!logged.isEmpty())
                index->store->index_logs(logged);
            index->store.reset();
        },
        [] {}, m_pool);
    m_pool->waitForDone();
}

void HistoryIndexer::logged(const QDate& day, qint64 size) {
    // When called from another thread, this is queued onto this object's thread, so m_pending and
    // the timer are only touched there.
    QMetaObject::invokeMethod(this, [this, day, size] {
        qint64& known = m_pending[day];
        // Keeps the largest size seen for the day, so a late report of 900 after 1200 leaves 1200.
        known = qMax(known, size);
        // The timer is not restarted while running, so a steady stream cannot postpone the batch.
        if (!m_batch->isActive())
            m_batch->start();
    });
}

void HistoryIndexer::flush() {
    run_in_background(
        this, [index = m_index, logged = sorted(m_pending)] { return index->store->index_logs(logged); },
        [this](int added) {
            if (added > 0)
                Q_EMIT updated(added);
        },
        m_pool);
    m_pending.clear();
}

void HistoryIndexer::rebuild() {
    m_pending.clear();
    m_batch->stop();
    run_in_background(
        this,
        [index = m_index] {
            if (!index->store->is_open() && !index->store->open())
                return -1;
            return index->store->rebuild();
        },
        [this](int added) {
            // Zero still emits updated, so views refresh after an emptied index; -1, when the
            // store could not open, emits nothing.
            if (added >= 0)
                Q_EMIT updated(added);
        },
        m_pool);
}

} // namespace cw
