/*
 * Converts the UTF-8 path to UTF-16 and asks the shell to open it, turning ShellExecute's result
 * into a Status.
 */
#include "support/open_document.h"

#include <windows.h>

#include <shellapi.h>

#include "support/wide_text_win.h"

namespace vocabulor {

Status open_with_default_application(const char* path) {
  std::wstring wide;
  if (!utf8_to_wide(path, &wide)) return Status::failure(StatusCode::Failed, "The name is no UTF-8");
  // Values above 32 mean success; the others are the system's error codes.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return Status();
  if (result == SE_ERR_NOASSOC || result == SE_ERR_ASSOCINCOMPLETE) {
    return Status::failure(StatusCode::Failed, "No application is set to open this kind of file");
  }
  // A result of 0 means the system ran out of memory or resources.
  return Status::from_system(static_cast<uint32_t>(result == 0 ? ERROR_OUTOFMEMORY : result));
}

}  // namespace vocabulor
