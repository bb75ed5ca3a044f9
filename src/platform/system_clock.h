#pragma once

#include "clock.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QMetaType>
#include <QObject>

namespace cw {

// Sets the system clock with clock_settime; needs the right to change it, and says so otherwise.
class SystemClockSetter final : public ClockSetter {
public:
    bool set_utc(const QDateTime& utc, QString* error) override;
};

// What systemd-timedated says about network time: whether an NTP service keeps the clock and
// whether it has reached its server. known is false when timedated did not answer.
struct NtpState {
    bool known = false;
    bool ntp = false;
    bool synchronized = false;
};

enum class TimedatedOutcome {
    Set,           // timedated set the clock
    Refused,       // timedated answered with an error (NTP keeps the clock, bad time ...)
    NotAuthorised, // polkit said no, or the user cancelled the password dialog
    Unavailable,   // no timedated on the bus
};

// org.freedesktop.timedate1 over D-Bus (the system bus; tests give a private one). Every call is
// asynchronous: SetTime may wait minutes for the administrator's password.
class Timedated : public QObject {
    Q_OBJECT
public:
    explicit Timedated(const QDBusConnection& bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    // Reads the NTP and NTPSynchronized properties; answers with ntpState.
    void query_ntp();
    // SetTime(utc, absolute, interactive): polkit may ask the desktop for a password. Answers
    // with setTimeFinished; detail is the service's error text, empty on success.
    void set_time(const QDateTime& utc);
    // SetTime with relative = true: moves the clock by offset_ms when timedated applies it, so a
    // password typed slowly does not make the time stale.
    void shift_time(qint64 offset_ms);

    // How long SetTime may wait for the password dialog before it counts as unanswered.
    static constexpr int kSetTimeTimeoutMs = 5 * 60 * 1000;
    static constexpr int kQueryTimeoutMs = 5000;

Q_SIGNALS:
    void ntpState(const cw::NtpState& state);
    void setTimeFinished(cw::TimedatedOutcome outcome, const QString& detail);

private:
    void call_set_time(qlonglong usec, bool relative);
    QDBusConnection m_bus;
};

// The outcome of SetTime in the program's language (own texts).
QString timedated_outcome_text(TimedatedOutcome outcome, const QString& detail);

} // namespace cw

Q_DECLARE_METATYPE(cw::NtpState)
Q_DECLARE_METATYPE(cw::TimedatedOutcome)
