#pragma once

// The system's open and save dialogs for one path.

#include <windows.h>

#include <optional>
#include <string>

namespace vocabulor {

enum class FileChoice { Open, Save };

// Asks for a file, starting from `current` (may be empty). Open wants an
// existing file; Save asks before replacing one. The chosen path, in the ANSI
// code page; nothing when the user cancels.
std::optional<std::string> choose_file(HWND owner, FileChoice choice, const char* title,
                                       const std::string& current);

}  // namespace vocabulor
