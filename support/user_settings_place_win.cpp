/*
 * Asks the shell for the user's roaming application data folder and builds the Vocabulor folder
 * and its ini file path from it, in UTF-8.
 */
#include "support/user_settings_place.h"

#include <windows.h>

#include <shlobj.h>

#include "support/wide_text_win.h"

namespace vocabulor {

Status user_settings_place(std::string* folder, std::string* file) {
  wchar_t path[MAX_PATH] = {};
  const HRESULT found = SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
  std::string base;
  // HRESULT_CODE keeps only the low system error code, which is what Status takes.
  if (FAILED(found)) return Status::from_system(static_cast<uint32_t>(HRESULT_CODE(found)));
  if (!wide_to_utf8(path, &base)) {
    return Status::failure(StatusCode::Failed, "The application data folder has no UTF-8 name");
  }
  *folder = base + "\\Vocabulor";
  *file = *folder + "\\vocabulor.ini";
  return Status();
}

}  // namespace vocabulor
