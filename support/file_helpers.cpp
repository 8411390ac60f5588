#include "support/file_helpers.h"

#include <cerrno>
#include <cstring>

#include "support/os_error.h"

namespace vocabulor {
namespace {

constexpr size_t kMaxPath = 260;

void record_os_error() { last_os_error = static_cast<uint32_t>(errno); }

uint32_t position_or_bad(int64_t position) {
  if (position < 0 || position > 0xFFFFFFFELL) return kBadPosition;
  return static_cast<uint32_t>(position);
}

// The platform's directory separators: '/' here; the Windows form of the
// same path splitting uses '\\'.
#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

}  // namespace

FileHandle open_file(const char* path, Disposition disposition) {
  OpenOptions options;
  options.access = FileAccess::ReadWrite;
  options.disposition = disposition;
  options.follow_links = false;
  FileHandle file = platform_open(path, options);
  record_os_error();
  return file;
}

bool close_file(FileHandle file) {
  if (file == kInvalidFile) return true;
  if (platform_close(file)) return true;
  record_os_error();
  return false;
}

bool read_exact(FileHandle file, void* buffer, uint32_t count) {
  if (count == 0) return true;
  int64_t got = platform_read(file, buffer, count);
  if (got != static_cast<int64_t>(count)) {
    record_os_error();
    return false;
  }
  return true;
}

bool write_exact(FileHandle file, const void* buffer, uint32_t count) {
  if (count == 0) return true;
  int64_t put = platform_write(file, buffer, count);
  if (put != static_cast<int64_t>(count)) {
    record_os_error();
    return false;
  }
  return true;
}

uint32_t file_size(FileHandle file) {
  if (file == kInvalidFile) {
    last_os_error = EBADF;
    return 0;
  }
  int64_t size = platform_size(file);
  if (size < 0) return kBadPosition;
  return static_cast<uint32_t>(static_cast<uint64_t>(size) & 0xFFFFFFFFu);
}

uint32_t seek_to_end(FileHandle file) {
  int64_t position = platform_seek(file, 0, 2);
  record_os_error();
  return position_or_bad(position);
}

uint32_t seek_file(FileHandle file, int32_t distance, int origin) {
  int64_t position = platform_seek(file, distance, origin);
  record_os_error();
  return position_or_bad(position);
}

void make_directory_path(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  const char* last = strrchr(path, kSeparator);
  if (last != nullptr && last != path) {
    char parent[kMaxPath + 1] = {};
    size_t length = static_cast<size_t>(last - path);
    memcpy(parent, path, length < kMaxPath ? length : kMaxPath);
    make_directory_path(parent);
  }
  if (!platform_path_exists(path)) platform_make_directory(path);
}

}  // namespace vocabulor
