#pragma once

#include "app/options.h"

class QString;

namespace cw {

class Messenger;
class TForm1;

// First run (no networks.txt): asks name and group (a cancelled box keeps the computer's name, no
// group), then writes networks.txt with the identity and group "A" unless the name is empty.
void ask_identity(TForm1& form, Messenger& m, const QString& data_dir);

// The program with its windows. A QApplication must exist; the working folder is the data folder.
int run_gui(const Options& options);

} // namespace cw
