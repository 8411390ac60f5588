/*
 * Converts between UTF-8 and UTF-16 with the Windows code-page calls in strict mode, and wraps the
 * UTF-8 to UTF-16 step as a Status for paths. Each conversion sizes its output with a first call
 * and fills it with a second.
 */
#include <windows.h>

#include "support/wide_text_win.h"

namespace vocabulor {

bool utf8_to_wide(std::string_view text, std::wstring* wide) {
  wide->clear();
  // Empty input returns early because the sizing call yields zero for it, which would otherwise
  // read as a failure.
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  // MB_ERR_INVALID_CHARS turns invalid bytes into a zero-length failure instead of replacement
  // characters.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide->resize(static_cast<size_t>(length));
  // A second call that converts a different length leaves no partial text behind: the output is
  // cleared.
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide->data(), length) != length) {
    wide->clear();
    return false;
  }
  return true;
}

bool wide_to_utf8(std::wstring_view wide, std::string* text) {
  text->clear();
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
  // WC_ERR_INVALID_CHARS makes a lone surrogate fail here rather than being replaced.
  if (length <= 0) return false;
  text->resize(static_cast<size_t>(length));
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, text->data(), length, nullptr,
                          nullptr) != length) {
    text->clear();
    return false;
  }
  return true;
}

Status wide_path(const char* path, std::wstring* wide) {
  if (path == nullptr) return Status::from_system(ERROR_INVALID_PARAMETER);
  if (!utf8_to_wide(path, wide)) {
    return Status::failure(StatusCode::Failed, "The name is not valid UTF-8 text",
                           ERROR_NO_UNICODE_TRANSLATION);
  }
  return Status();
}

}  // namespace vocabulor
