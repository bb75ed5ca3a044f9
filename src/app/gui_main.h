#pragma once

#include "app/options.h"

namespace cw {

// True when there is a display to open windows on (or a platform plugin was chosen explicitly).
bool display_available();

// The program with its windows. A QApplication must exist; the working folder is the data folder.
int run_gui(const Options& options);

} // namespace cw
