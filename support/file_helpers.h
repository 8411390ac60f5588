#pragma once

// Exact-length file helpers over the platform layer, with 32-bit positions and
// sizes. A short transfer is a failure. Each records the system's error code in
// last_os_error as documented per function.

#include <cstdint>

#include "support/platform_files.h"

namespace vocabulor {

inline constexpr uint32_t kBadPosition = 0xFFFFFFFFu;

// Opens for reading and writing, shared for reading only, never following a
// symbolic link. Returns the handle or kInvalidFile. Sets last_os_error always.
FileHandle open_file(const char* path, Disposition disposition);
// Closes a handle from open_file (kInvalidFile is ignored). False on failure.
bool close_file(FileHandle file);
// True only when exactly count bytes moved (count 0 always succeeds). On a
// failure or a short transfer sets last_os_error and returns false.
bool read_exact(FileHandle file, void* buffer, uint32_t count);
bool write_exact(FileHandle file, const void* buffer, uint32_t count);
// Low 32 bits of the size; 0 (and last_os_error) for kInvalidFile;
// kBadPosition when the size cannot be read.
uint32_t file_size(FileHandle file);
// New position (the size) or kBadPosition. Sets last_os_error always.
uint32_t seek_to_end(FileHandle file);
// origin: 0 start, 1 current, 2 end. New position or kBadPosition.
uint32_t seek_file(FileHandle file, int32_t distance, int origin);
// Creates every missing directory of path, parents first. Splits on '/' (and
// on '\\' where that is the platform's separator). Reports nothing.
void make_directory_path(const char* path);

// Owns a handle from open_file and closes it at the end of its scope.
class UniqueFile {
 public:
  UniqueFile() = default;
  explicit UniqueFile(FileHandle file) : file_(file) {}
  ~UniqueFile() { reset(); }
  UniqueFile(UniqueFile&& other) noexcept : file_(other.release()) {}
  UniqueFile& operator=(UniqueFile&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFile(const UniqueFile&) = delete;
  UniqueFile& operator=(const UniqueFile&) = delete;

  FileHandle get() const { return file_; }
  bool valid() const { return file_ != kInvalidFile; }
  FileHandle release() {
    FileHandle f = file_;
    file_ = kInvalidFile;
    return f;
  }
  // Closes the held handle (if any); returns false when the close failed.
  bool reset(FileHandle file = kInvalidFile) {
    bool ok = true;
    if (file_ != kInvalidFile) ok = close_file(file_);
    file_ = file;
    return ok;
  }

 private:
  FileHandle file_ = kInvalidFile;
};

}  // namespace vocabulor
