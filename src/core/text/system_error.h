#pragma once

#include <QString>
#include <system_error>

namespace cw {

// The system's words for an errno value. strerror() hands back a buffer that other threads may
// overwrite; this may run on any thread.
inline QString system_error_text(int code) {
    return QString::fromLocal8Bit(std::generic_category().message(code).c_str());
}

} // namespace cw
