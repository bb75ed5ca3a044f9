#include "platform/system_clock.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace cw {

bool SystemClockSetter::set_utc(const QDateTime& utc, QString* error) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(utc.toSecsSinceEpoch());
    if (::clock_settime(CLOCK_REALTIME, &ts) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace cw
