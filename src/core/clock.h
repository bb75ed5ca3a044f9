#pragma once

#include <QDateTime>

namespace cw {

// Every piece of logic asks this for the time, so tests can set it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // Local time from the installed clock (the system clock unless a test installed another).
    static QDateTime current();
    // nullptr puts the system clock back. The caller keeps ownership.
    static void install(const Clock* clock);
};

class MockClock final : public Clock {
public:
    explicit MockClock(const QDateTime& start) : m_now(start) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& t) { m_now = t; }
    void advance_seconds(qint64 s) { m_now = m_now.addSecs(s); }

private:
    QDateTime m_now;
};

// Sets the computer's clock (the platform layer has the real one). Tests install a fake: they
// never change the machine's clock.
class ClockSetter {
public:
    virtual ~ClockSetter() = default;
    // False with the reason when the clock was not set.
    virtual bool set_utc(const QDateTime& utc, QString* error) = 0;
};

} // namespace cw
