/*
 * Answers lookups from the test implementation when one is set, and otherwise through Qt's
 * asynchronous host lookup.
 */
#include "platform/resolver.h"

#include <QTimer>

namespace cw {
namespace {
Resolver::Implementation g_implementation;
} // namespace

void Resolver::lookup(const QString& name, QObject* context, Answer done) {
    if (g_implementation) {
        QHostInfo info = g_implementation(name);
        // The answer is queued on context with a zero timer, so done runs only after lookup has
        // returned.
        QTimer::singleShot(0, context, [done = std::move(done), info = std::move(info)] { done(info); });
        return;
    }
    QHostInfo::lookupHost(name, context, std::move(done));
}

void Resolver::set_implementation(Implementation answer) {
    g_implementation = std::move(answer);
}

} // namespace cw
