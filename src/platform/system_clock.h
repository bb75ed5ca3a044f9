#pragma once

#include "clock.h"

namespace cw {

// Sets the system clock with clock_settime; needs the right to change it, and says so otherwise.
class SystemClockSetter final : public ClockSetter {
public:
    bool set_utc(const QDateTime& utc, QString* error) override;
};

} // namespace cw
