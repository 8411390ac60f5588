#pragma once

#include <windows.h>

namespace vocabulor {

// The whole life of the Windows program: one copy per session (a second one
// ends at once, silently), the main dialog run modally. Returns the exit code.
int run_application(HINSTANCE instance);

}  // namespace vocabulor
