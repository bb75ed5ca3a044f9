/*
 * Keeps an atomic pointer to the installed Clock; release on install and acquire on read publish
 * it across threads.
 */
#include "clock.h"

#include <atomic>

namespace cw {
namespace {
std::atomic<const Clock*> g_clock{nullptr};
}

QDateTime Clock::current() {
    const Clock* c = g_clock.load(std::memory_order_acquire);
    return c ? c->now() : QDateTime::currentDateTime();
}

void Clock::install(const Clock* clock) {
    g_clock.store(clock, std::memory_order_release);
}

} // namespace cw
