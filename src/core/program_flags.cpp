/*
 * Hands out one process-wide ProgramFlags, made on the first call.
 */
#include "program_flags.h"

namespace cw {

ProgramFlags& flags() {
    static ProgramFlags f;
    return f;
}

} // namespace cw
