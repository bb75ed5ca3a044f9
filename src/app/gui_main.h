#pragma once

#include "app/options.h"

class QString;
class QWidget;

namespace cw {

class Messenger;
class SettingsStore;
class TForm1;

// First start (no networks.txt): asks name and group (a cancelled box keeps the computer's name,
// no group) and commits the identity with group "A" unless the name is empty. A name or group the
// rules refuse (identity_parts_allowed) is answered with the rules, and both are asked again. The
// only place the questions are asked.
void ask_identity(SettingsStore& store, QWidget* parent, const QString& computer);

// The main window and the engine follow every change of the settings; the window is dressed from
// those in force at once.
void follow_settings(SettingsStore& store, TForm1& form, Messenger* m);

// The program with its windows. A QApplication must exist; the working folder is the data folder.
int run_gui(const Options& options);

} // namespace cw
