#pragma once

#include <QHostInfo>
#include <QObject>
#include <QString>
#include <functional>

namespace cw {

// Host-name resolution (name to addresses, dotted address to name) for the windows. Every lookup
// of the program goes through here so that tests can answer it and no query reaches a name server.
class Resolver {
public:
    using Answer = std::function<void(const QHostInfo&)>;
    // Looks `name` up and calls `done` on `context`'s thread later, never before returning; nothing
    // is called once `context` is gone.
    static void lookup(const QString& name, QObject* context, Answer done);

    // Tests: answer every lookup with `answer(name)` instead of asking the system; an empty
    // function restores the system's resolver.
    using Implementation = std::function<QHostInfo(const QString& name)>;
    static void set_implementation(Implementation answer);
};

} // namespace cw
