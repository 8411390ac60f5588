#pragma once

// The system's open and save dialogs for one path.

#include <windows.h>

#include <optional>
#include <string>

namespace vocabulor {

enum class FileChoice { Open, Save };

// Asks for a file, starting from `current` (UTF-8, may be empty) in
// `folder` (where `current` names none). Every file is listed at first, text
// files on request. Open wants an existing file; Save asks before replacing
// one. The chosen path as UTF-8, exactly as the system gives it; nothing
// when the user cancels.
std::optional<std::string> choose_file(HWND owner, FileChoice choice, const char* title,
                                       const std::string& current, const std::string& folder = "");

}  // namespace vocabulor
