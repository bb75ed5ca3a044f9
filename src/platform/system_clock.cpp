/*
 * Changes and reads the system clock in two ways: SystemClockSetter calls clock_settime itself,
 * while Timedated talks to timedated over D-Bus without blocking. Each Timedated request gets a
 * QDBusPendingCallWatcher parented to the object. Its finished handler schedules the watcher's
 * deletion and turns the reply into one ntpState or setTimeFinished signal. When the bus is not
 * connected, the same signal comes from a zero-delay timer instead. D-Bus error names are sorted
 * into outcomes, which timedated_outcome_text turns into the program's own texts.
 */
#include "platform/system_clock.h"

#include "settings/text_names.h"
#include "text/system_error.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QVariantMap>
#include <cerrno>
#include <cstring>
#include <ctime>

using namespace Qt::StringLiterals;

namespace cw {

namespace {
const QString kService = u"org.freedesktop.timedate1"_s;
const QString kPath = u"/org/freedesktop/timedate1"_s;
const QString kInterface = u"org.freedesktop.timedate1"_s;

// Bus-level failures (unknown service, no owner, no reply, disconnected) mean timedated is
// unavailable. Denied access, a required interactive authorisation or any polkit error means not
// authorised. Every other error name counts as a refusal by timedated.
TimedatedOutcome outcome_of_error(const QString& name) {
    if (name == u"org.freedesktop.DBus.Error.ServiceUnknown" || name == u"org.freedesktop.DBus.Error.NoReply" ||
        name == u"org.freedesktop.DBus.Error.Disconnected" || name == u"org.freedesktop.DBus.Error.NameHasNoOwner")
        return TimedatedOutcome::Unavailable;
    if (name == u"org.freedesktop.DBus.Error.AccessDenied" ||
        name == u"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired" ||
        name.startsWith(u"org.freedesktop.PolicyKit1.Error."))
        return TimedatedOutcome::NotAuthorised;
    return TimedatedOutcome::Refused;
}
} // namespace

bool SystemClockSetter::set_utc(const QDateTime& utc, QString* error) {
    timespec ts{};
    // Only whole seconds are set: tv_nsec stays 0, so 12:00:00.750 becomes 12:00:00.000.
    ts.tv_sec = static_cast<time_t>(utc.toSecsSinceEpoch());
    if (::clock_settime(CLOCK_REALTIME, &ts) == 0)
        return true;
    if (error)
        *error = system_error_text(errno);
    return false;
}

Timedated::Timedated(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus) {}

void Timedated::query_ntp() {
    // A bus that is not connected gives no pending call to wait for; answer from the event loop all
    // the same, as a real call would.
    if (!m_bus.isConnected()) {
        QTimer::singleShot(0, this, [this] { Q_EMIT ntpState(NtpState{}); });
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, u"org.freedesktop.DBus.Properties"_s, u"GetAll"_s);
    call << kInterface;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kQueryTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *w;
        NtpState state;
        // On an error reply, state keeps its defaults, so known, ntp and synchronized all read
        // false.
        if (!reply.isError()) {
            const QVariantMap props = reply.value();
            // known shows only whether the NTP property was present; a missing NTPSynchronized
            // reads as false.
            state.known = props.contains(u"NTP"_s);
            state.ntp = props.value(u"NTP"_s).toBool();
            state.synchronized = props.value(u"NTPSynchronized"_s).toBool();
        }
        Q_EMIT ntpState(state);
    });
}

void Timedated::set_time(const QDateTime& utc) {
    // SetTime takes microseconds, so 1,500 ms since the epoch is sent as 1,500,000.
    call_set_time(qlonglong(utc.toMSecsSinceEpoch()) * 1000, false);
}

void Timedated::shift_time(qint64 offset_ms) {
    call_set_time(qlonglong(offset_ms) * 1000, true);
}

void Timedated::call_set_time(qlonglong usec, bool relative) {
    if (!m_bus.isConnected()) {
        QTimer::singleShot(0, this,
                           [this] { Q_EMIT setTimeFinished(TimedatedOutcome::Unavailable, u"no D-Bus connection"_s); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"SetTime"_s);
    // The arguments follow SetTime's order: usec, relative, interactive. Interactive is always
    // true so that polkit may prompt.
    call << usec << relative << true;
    call.setInteractiveAuthorizationAllowed(true);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kSetTimeTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError()) {
            const QDBusError e = w->error();
            // An error that carries no message is reported by its name, so detail still says
            // something.
            Q_EMIT setTimeFinished(outcome_of_error(e.name()), e.message().isEmpty() ? e.name() : e.message());
        } else {
            Q_EMIT setTimeFinished(TimedatedOutcome::Set, QString());
        }
    });
}

QString timedated_outcome_text(TimedatedOutcome outcome, const QString& detail) {
    switch (outcome) {
    case TimedatedOutcome::Set:
        return L(Text::TimeSetBySystem);
    case TimedatedOutcome::NotAuthorised:
        return L(Text::TimeNotAuthorised);
    case TimedatedOutcome::Refused:
        return L(Text::TimeRefused).arg(detail);
    case TimedatedOutcome::Unavailable:
        return L(Text::TimeNotSet).arg(detail);
    }
    // Reached only for a value outside the enum's four cases; it gives an empty text.
    return {};
}

} // namespace cw
