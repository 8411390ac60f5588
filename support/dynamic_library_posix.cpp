#include <dlfcn.h>

#include <cstring>

#include "support/dynamic_library.h"

namespace vocabulor {

DynamicLibrary::~DynamicLibrary() { close(); }

bool DynamicLibrary::open(const char* name) {
  close();
  // Bound now, so that a library that lacks a function fails here and not
  // in the middle of a scan; local, so that its names reach no one else;
  // kept loaded after the last close, with the caches it keeps for the
  // process (ICU's data), which it frees only when asked to clean up.
  handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  return handle_ != nullptr;
}

void DynamicLibrary::close() {
  if (handle_ == nullptr) return;
  dlclose(handle_);
  handle_ = nullptr;
}

LibraryFunction DynamicLibrary::function(const char* symbol) const {
  if (handle_ == nullptr) return nullptr;
  void* address = dlsym(handle_, symbol);
  // dlsym hands a function out as an object pointer; copied, not cast.
  LibraryFunction found = nullptr;
  static_assert(sizeof found == sizeof address);
  std::memcpy(&found, &address, sizeof found);
  return found;
}

}  // namespace vocabulor
