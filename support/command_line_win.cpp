#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <utility>

#include "support/command_line.h"
#include "support/wide_text_win.h"

namespace vocabulor {

// argv of the C run-time holds the arguments in the code page, where a
// character outside it has become a look-alike or '?': it is not used.
bool command_line_utf8(int, char**, std::vector<std::string>* arguments, std::string* error) {
  arguments->clear();
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    *error = "can't read the command line";
    return false;
  }
  bool converted = true;
  for (int i = 0; i < count && converted; ++i) {
    std::string argument;
    converted = wide_to_utf8(wide[i], &argument);
    if (converted) {
      arguments->push_back(std::move(argument));
    } else {
      *error = "argument " + std::to_string(i) + " is not valid Unicode text";
    }
  }
  LocalFree(wide);
  return converted;
}

void write_to_standard_error(const char* text) {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  std::wstring wide;
  if (!GetConsoleMode(handle, &mode) || !utf8_to_wide(text, &wide)) {
    fputs(text, stderr);
    return;
  }
  // What the C library still buffers goes first.
  fflush(stderr);
  DWORD written = 0;
  WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

}  // namespace vocabulor
