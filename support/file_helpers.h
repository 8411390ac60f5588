#pragma once

// Exact-length file helpers over the platform layer, with 32-bit positions and
// sizes (64-bit offsets for the positional transfers). A short transfer is a failure. Each returns the Status of the step
// that failed.

#include <cstdint>

#include "support/platform_files.h"

namespace vocabulor {

inline constexpr uint32_t kBadPosition = 0xFFFFFFFFu;

// Opens for reading and writing, shared for reading only, never following a
// symbolic link. *file is the handle, or kInvalidFile on a failure.
Status open_file(const char* path, Disposition disposition, FileHandle* file);
// Closes a handle from open_file (kInvalidFile is ignored).
Status close_file(FileHandle file);
// Ok only when exactly count bytes moved (count 0 always succeeds). The
// bytes of a short read stay in the buffer.
Status read_exact(FileHandle file, void* buffer, uint32_t count);
Status write_exact(FileHandle file, const void* buffer, uint32_t count);
// The same at a 64-bit offset from the start of the file, whatever the
// current position.
Status read_exact_at(FileHandle file, void* buffer, uint32_t count, uint64_t offset);
Status write_exact_at(FileHandle file, const void* buffer, uint32_t count, uint64_t offset);
// Low 32 bits of the size; 0 for kInvalidFile; kBadPosition when the size
// cannot be read.
uint32_t file_size(FileHandle file);
// New position (the size) into *position, kBadPosition on a failure.
Status seek_to_end(FileHandle file, uint32_t* position);
// origin: 0 start, 1 current, 2 end. New position into *position,
// kBadPosition on a failure or a position of 4 GiB or more.
Status seek_file(FileHandle file, int32_t distance, int origin, uint32_t* position);
// Creates every missing directory of path, parents first, splitting at the
// platform's separators. The first failure to make one, or ok; a path that
// exists (even as a file) is left alone.
Status make_directory_path(const char* path);

// Owns a handle from open_file and closes it at the end of its scope.
class UniqueFile {
 public:
  UniqueFile() = default;
  explicit UniqueFile(FileHandle file) : file_(file) {}
  // A close that fails at the end of a scope has no one left to tell: whoever
  // needed the file's last bytes closed it with reset() and read the Status.
  ~UniqueFile() { (void)reset(); }
  UniqueFile(UniqueFile&& other) noexcept : file_(other.release()) {}
  UniqueFile& operator=(UniqueFile&& other) noexcept {
    if (this != &other) (void)reset(other.release());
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
  // Closes the held handle (if any) and holds `file` instead.
  Status reset(FileHandle file = kInvalidFile) {
    Status status;
    if (file_ != kInvalidFile) status = close_file(file_);
    file_ = file;
    return status;
  }

 private:
  FileHandle file_ = kInvalidFile;
};

}  // namespace vocabulor
