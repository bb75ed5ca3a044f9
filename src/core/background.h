#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace cw {

// The one way work leaves the GUI thread. `work` runs on a thread of `pool` (QtConcurrent::run);
// `done` gets its result afterwards on the thread of `context`, from that thread's event loop, and
// is dropped when `context` is gone by then. Nothing waits: the caller returns at once.
//
// `work` must not touch `context` or anything else of the calling thread: give it copies. A pool
// of one thread that never expires runs its work in order on one thread (what a database
// connection needs).
template <typename Work, typename Done>
void run_in_background(QObject* context, Work&& work, Done&& done, QThreadPool* pool = QThreadPool::globalInstance()) {
    using Result = std::invoke_result_t<std::decay_t<Work>>;
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::forward<Done>(done)]() mutable {
                         watcher->deleteLater();
                         if constexpr (std::is_void_v<Result>)
                             done();
                         else
                             done(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run(pool, std::forward<Work>(work)));
}

} // namespace cw
