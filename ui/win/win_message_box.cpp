#include "ui/win/win_message_box.h"

#include "support/wide_text_win.h"

namespace vocabulor {
namespace {

// The system's messages take UTF-16; the run's texts are UTF-8 (one of them
// is Russian, and names may be in any script). Converted to what UTF-16 can
// show; a message is no name, so a stray byte need not stop it.
std::wstring widen(const std::string& text) {
  std::wstring wide;
  if (utf8_to_wide(text, &wide)) return wide;
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  wide.assign(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  }
  return wide;
}

}  // namespace

std::string application_name() {
  wchar_t path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::string result;
  if (length == 0 || length >= MAX_PATH || !wide_to_utf8(std::wstring_view(path, length), &result)) {
    return "vocabulor";
  }
  const size_t separator = result.find_last_of("\\/");
  if (separator != std::string::npos) result.erase(0, separator + 1);
  size_t dot = result.rfind('.');
  if (dot != std::string::npos && dot > 0) result.resize(dot);
  return result;
}

int show_message_box(HWND owner, const std::string& text, UINT style) {
  return MessageBoxW(owner, widen(text).c_str(), widen(application_name()).c_str(), style);
}

}  // namespace vocabulor
