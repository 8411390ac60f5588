#pragma once

// Hands a file to the desktop's default application for its type, as a
// double click in the file manager would.

#include "support/status.h"

namespace vocabulor {

// Starts the opening and returns without waiting for the application:
// xdg-open on POSIX, ShellExecute's "open" on Windows. Fails when it could
// not be started (on POSIX a failure of xdg-open itself is not seen here).
Status open_with_default_application(const char* path);

}  // namespace vocabulor
