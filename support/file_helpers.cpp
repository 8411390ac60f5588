/*
 * Wraps the platform file calls so that each transfer either moves exactly the bytes asked for or
 * fails, turning a short count into a Status of its own. It narrows sizes and seek positions to 32
 * bits, with kBadPosition marking a failure. make_directory_path works parents first by recursing
 * on the part before the last separator.
 */
#include "support/file_helpers.h"

#include <cstring>

#include "support/path_limit.h"

namespace vocabulor {
namespace {

// A transfer that moved fewer bytes than asked without an error of the
// system's: the end of the file for a read, a full disk for a write.
Status short_read() { return Status::failure(StatusCode::Failed, "The file ends before the bytes asked for"); }
Status short_write() { return Status::failure(StatusCode::NoSpace, "Fewer bytes were written than asked for"); }

// *position gets the mark before anything else, so it holds kBadPosition on every failure path. A
// position of exactly 0xFFFFFFFF also fails, because it could not be told apart from the mark.
Status seek_result(const Status& status, uint64_t at, uint32_t* position) {
  *position = kBadPosition;
  if (!status.ok()) return status;
  if (at >= kBadPosition) return Status::failure(StatusCode::TooLarge, "Position beyond 4 GiB");
  *position = static_cast<uint32_t>(at);
  return status;
}

// The last separator of the path, or null when it has none.
const char* last_separator(const char* path) {
  const char* last = nullptr;
  for (const char* p = path; *p != '\0'; ++p) {
    if (platform_is_separator(*p)) last = p;
  }
  return last;
}

}  // namespace

Status open_file(const char* path, Disposition disposition, FileHandle* file) {
  OpenOptions options;
  options.access = FileAccess::ReadWrite;
  options.disposition = disposition;
  options.follow_links = false;
  *file = kInvalidFile;
  return platform_open(path, options, file);
}

Status close_file(FileHandle file) {
  if (file == kInvalidFile) return Status();
  return platform_close(file);
}

Status read_exact(FileHandle file, void* buffer, uint32_t count) {
  if (count == 0) return Status();
  uint32_t got = 0;
  Status status = platform_read(file, buffer, count, &got);
  // A call that succeeds but moves fewer bytes (say 10 of 16 at the end of the file) becomes
  // short_read. An error from the platform is returned as it is.
  if (status.ok() && got != count) return short_read();
  return status;
}

Status write_exact(FileHandle file, const void* buffer, uint32_t count) {
  if (count == 0) return Status();
  uint32_t put = 0;
  Status status = platform_write(file, buffer, count, &put);
  if (status.ok() && put != count) return short_write();
  return status;
}

Status read_exact_at(FileHandle file, void* buffer, uint32_t count, uint64_t offset) {
  if (count == 0) return Status();
  uint32_t got = 0;
  Status status = platform_read_at(file, buffer, count, offset, &got);
  if (status.ok() && got != count) return short_read();
  return status;
}

Status write_exact_at(FileHandle file, const void* buffer, uint32_t count, uint64_t offset) {
  if (count == 0) return Status();
  uint32_t put = 0;
  Status status = platform_write_at(file, buffer, count, offset, &put);
  if (status.ok() && put != count) return short_write();
  return status;
}

uint32_t file_size(FileHandle file) {
  if (file == kInvalidFile) return 0;
  uint64_t size = 0;
  if (!platform_size(file, &size).ok()) return kBadPosition;
  // The high bits are dropped, not clamped: a 5 GiB size (0x140000000) comes back as 1 GiB
  // (0x40000000).
  return static_cast<uint32_t>(size & 0xFFFFFFFFu);
}

Status seek_to_end(FileHandle file, uint32_t* position) {
  uint64_t at = 0;
  Status status = platform_seek(file, 0, SeekOrigin::End, &at);
  return seek_result(status, at, position);
}

Status seek_file(FileHandle file, int32_t distance, int origin, uint32_t* position) {
  // Any origin other than 0 or 1, not only 2, seeks from the end.
  const SeekOrigin from = origin == 0 ? SeekOrigin::Start : origin == 1 ? SeekOrigin::Current : SeekOrigin::End;
  uint64_t at = 0;
  Status status = platform_seek(file, distance, from, &at);
  return seek_result(status, at, position);
}

Status make_directory_path(const char* path) {
  if (path == nullptr || path[0] == '\0') return Status();
  Status status;
  const char* last = last_separator(path);
  // A separator at the very start (as in "/a") leaves no parent to make, so the recursion stops
  // there.
  if (last != nullptr && last != path) {
    char parent[kPathBufferSize] = {};
    size_t length = static_cast<size_t>(last - path);
    // A parent longer than kMaxPathChars is cut to that length.
    memcpy(parent, path, length < kMaxPathChars ? length : kMaxPathChars);
    status = make_directory_path(parent);
  }
  if (!platform_path_exists(path)) {
    const Status made = platform_make_directory(path);
    // The directory is still tried after a parent fails, but the parent's failure is the one kept,
    // so the first failure in parent-first order is returned.
    if (status.ok()) status = made;
  }
  return status;
}

}  // namespace vocabulor
