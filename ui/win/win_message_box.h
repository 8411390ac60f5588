#pragma once

// Message boxes of the Windows dialog.

#include <windows.h>

#include <string>

namespace vocabulor {

// Shows `text` (UTF-8) in a message box owned by `owner`, with the
// application's name as its caption; `style` holds the MB_* flags. Returns
// the button pressed (IDOK, IDYES, ...).
int show_message_box(HWND owner, const std::string& text, UINT style);

// The application's name (UTF-8): the program file's name without its extension.
std::string application_name();

}  // namespace vocabulor
