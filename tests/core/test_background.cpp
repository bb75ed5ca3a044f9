// Work handed off the GUI thread: where it runs, where its answer comes back, and that an answer
// for an object that is gone is dropped.
#include "background.h"

#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <memory>

class TestBackground : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // run_in_background takes a context object, work that returns a value and an answer taking
    // that value; the work must run on another thread and the answer on the thread that called.
    void work_runs_elsewhere_and_answers_on_the_callers_thread() {
        QObject context;
        QThread* work_thread = nullptr;
        QThread* answer_thread = nullptr;
        int answer = 0;
        cw::run_in_background(
            &context,
            [&work_thread] {
                work_thread = QThread::currentThread();
                return 42;
            },
            [&](int result) {
                answer_thread = QThread::currentThread();
                answer = result;
            });
        // QTRY_COMPARE_WITH_TIMEOUT runs the event loop while it waits, which is what lets the
        // answer, posted back to this thread, be delivered.
        QTRY_COMPARE_WITH_TIMEOUT(answer, 42, 30000);
        QVERIFY(work_thread && work_thread != QThread::currentThread());
        QCOMPARE(answer_thread, QThread::currentThread());
    }

    // The work blocks on the semaphore until the context has been destroyed, so it can finish only
    // after the context is gone.
    void answer_for_a_context_that_is_gone_is_dropped() {
        QThreadPool pool;
        auto context = std::make_unique<QObject>();
        auto release = std::make_shared<QSemaphore>();
        bool answered = false;
        cw::run_in_background(
            context.get(), [release] { release->acquire(); }, [&answered] { answered = true; }, &pool);
        context.reset();
        release->release();
        // waitForDone makes sure the work has finished and processEvents delivers anything posted
        // to this thread; the answer must still not have run.
        QVERIFY(pool.waitForDone(30000));
        QCoreApplication::processEvents();
        QVERIFY(!answered);
    }

    // A pool of one thread runs the work in the order it was given, and on one thread.
    void one_thread_pool_keeps_the_order() {
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        // With no expiry the one thread is never retired between tasks, so the set of threads can
        // hold exactly one.
        pool.setExpiryTimeout(-1);
        QObject context;
        QList<int> done;
        QSet<QThread*> threads;
        auto mutex = std::make_shared<QMutex>();
        for (int i = 0; i < 20; ++i)
            cw::run_in_background(
                &context,
                [i, &threads, mutex] {
                    QMutexLocker lock(mutex.get());
                    threads.insert(QThread::currentThread());
                    return i;
                },
                [&done](int n) { done.append(n); }, &pool);
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 20, 30000);
        QList<int> expected;
        for (int i = 0; i < 20; ++i)
            expected.append(i);
        QCOMPARE(done, expected);
        QCOMPARE(threads.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBackground)
#include "test_background.moc"
