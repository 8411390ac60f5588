#pragma once

// Where the dialog keeps its settings for the user from one start to the
// next: a folder of the program's own in the user's usual place for settings,
// and the file in it.

#include <string>

#include "support/status.h"

namespace vocabulor {

// POSIX: $XDG_CONFIG_HOME/vocabulor (else $HOME/.config/vocabulor) and
// vocabulor.ini in it. Windows: %APPDATA%\Vocabulor and vocabulor.ini.
// The folder may not exist yet. Fails when the system names no such place.
Status user_settings_place(std::string* folder, std::string* file);

}  // namespace vocabulor
