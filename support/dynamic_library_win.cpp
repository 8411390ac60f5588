#include <windows.h>

#include <string>

#include "support/dynamic_library.h"
#include "support/wide_text_win.h"

namespace vocabulor {

DynamicLibrary::~DynamicLibrary() { close(); }

bool DynamicLibrary::open(const char* name) {
  close();
  std::wstring wide;
  if (name == nullptr || !utf8_to_wide(name, &wide)) return false;
  // Only the system folder: never a DLL of the same name beside the program
  // or in the working folder.
  handle_ = LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (handle_ == nullptr) return false;
  // Kept loaded after the last close, with the caches it keeps for the
  // process, as on POSIX.
  HMODULE pinned = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     static_cast<LPCWSTR>(handle_), &pinned);
  return true;
}

void DynamicLibrary::close() {
  if (handle_ == nullptr) return;
  FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

LibraryFunction DynamicLibrary::function(const char* symbol) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<LibraryFunction>(GetProcAddress(static_cast<HMODULE>(handle_), symbol));
}

}  // namespace vocabulor
