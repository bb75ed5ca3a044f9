#pragma once

#include "app/options.h"

namespace cw {

// The program with its windows, as the program calls it in the windows module: makes the
// QApplication from argc/argv, enters the data folder and runs until the windows end.
using WindowsEntry = int (*)(int* argc, char** argv, const Options* options);
inline constexpr char kWindowsEntry[] = "chimewick_windows";
inline constexpr char kWindowsModule[] = "chimewick-windows.so";

} // namespace cw
