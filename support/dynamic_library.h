#pragma once

// A shared library loaded at run time, for a library the program can do
// without (a missing one is a setting of the run, not an error). POSIX:
// dlopen/dlsym; Windows: LoadLibraryExW/GetProcAddress, from the system
// folder only, so that no DLL beside a document is ever loaded.

namespace vocabulor {

// Any exported function, to be cast to its own type by the caller.
using LibraryFunction = void (*)();

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads the library `name` (UTF-8), in place of the one held; false, with
  // nothing held, when it cannot be loaded. A library once loaded stays in
  // the process until it ends, whatever is closed.
  bool open(const char* name);
  void close();
  bool is_open() const { return handle_ != nullptr; }
  // The function the library exports as `symbol`, or null.
  LibraryFunction function(const char* symbol) const;

 private:
  void* handle_ = nullptr;  // the system's handle of the loaded library
};

}  // namespace vocabulor
