#include "ui/win/win_message_box.h"

#include <cstring>

namespace vocabulor {
namespace {

// The system's messages take UTF-16; the run's texts are UTF-8 (one of them
// is Russian).
std::wstring widen(const std::string& text, UINT code_page) {
  int length = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()),
                                   nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  }
  return wide;
}

}  // namespace

std::string application_name() {
  char path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return "vocabulor";
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  std::string result(name);
  size_t dot = result.rfind('.');
  if (dot != std::string::npos && dot > 0) result.resize(dot);
  return result;
}

int show_message_box(HWND owner, const std::string& text, UINT style) {
  std::wstring caption = widen(application_name(), CP_ACP);
  return MessageBoxW(owner, widen(text, CP_UTF8).c_str(), caption.c_str(), style);
}

}  // namespace vocabulor
