#include "support/platform_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "support/file_faults.h"
#include "support/path_limit.h"

namespace vocabulor {
namespace {

Status system_failure(int code) { return Status::from_system(static_cast<uint32_t>(code)); }

// The failure of the system call just made.
Status last_failure() { return system_failure(errno); }

// Asks the fault hook; true when the operation is to fail.
bool injected_failure(FileOp op) { return file_fault_before(op) == FaultAction::Fail; }

// The lock conflict is this layer's own share rule; errno has no such value.
Status in_use() {
  return Status::failure(StatusCode::InUse, "File is in use by another open that excludes this one",
                         static_cast<uint32_t>(EBUSY));
}

// Whole-file open-file-description lock: readers share, writers exclude. It
// conflicts between separate opens even inside one process, so it covers the
// in-process case as well as other processes of this tool.
Status lock_for_sharing(int fd, FileAccess access) {
  struct flock lock = {};
  lock.l_type = access == FileAccess::Read ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return Status();
  if (errno == EAGAIN || errno == EACCES) return in_use();
  // File systems without lock support: the share check cannot be enforced.
  if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) return Status();
  return last_failure();
}

int open_flags(const OpenOptions& options) {
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (options.access) {
    case FileAccess::Read: flags |= O_RDONLY; break;
    case FileAccess::ReadWrite: flags |= O_RDWR; break;
    case FileAccess::Write: flags |= O_WRONLY; break;
  }
  // Never O_TRUNC here: a file is emptied only after the share check passed.
  if (options.disposition == Disposition::CreateAlways) flags |= O_CREAT;
  if (!options.follow_links) flags |= O_NOFOLLOW;
  return flags;
}

// Refuses directories; reports whether the file is a regular one (only those
// are locked and truncated: a device such as /dev/null is opened as it is).
Status check_kind(int fd, bool* regular) {
  struct stat info = {};
  if (fstat(fd, &info) != 0) return last_failure();
  if (S_ISDIR(info.st_mode)) return system_failure(EISDIR);
  *regular = S_ISREG(info.st_mode);
  return Status();
}

// O_NONBLOCK keeps a FIFO from blocking the open; it is cleared afterwards.
Status clear_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return last_failure();
  return Status();
}

// Closes a descriptor that failed one of the steps after its open and passes
// that step's status on.
Status close_after(int fd, const Status& status) {
  ::close(fd);
  return status;
}

Status finish_open(int fd, const OpenOptions& options) {
  bool regular = false;
  Status status = check_kind(fd, &regular);
  if (status.ok()) status = clear_nonblocking(fd);
  if (status.ok() && regular) status = lock_for_sharing(fd, options.access);
  if (status.ok() && regular && options.disposition == Disposition::CreateAlways &&
      ftruncate(fd, 0) != 0) {
    status = last_failure();
  }
  return status;
}

// One read or write of up to `count` bytes, retried when a signal interrupts
// it. A Short fault moves half the bytes (a full disk, a short file); writes
// then report the full disk.
// `call` makes the system call for a count of bytes. Positional transfers go
// through here too, and count as reads and writes for the fault hook.
template <typename Call>
Status transfer(FileOp op, uint32_t count, uint32_t* moved, Call call) {
  *moved = 0;
  const FaultAction action = file_fault_before(op);
  if (action == FaultAction::Fail) return system_failure(op == FileOp::Write ? ENOSPC : EIO);
  if (action == FaultAction::Short) count /= 2;
  ssize_t done;
  do {
    done = call(count);
  } while (done < 0 && errno == EINTR);
  if (done < 0) return last_failure();
  *moved = static_cast<uint32_t>(done);
  if (action == FaultAction::Short && op == FileOp::Write) return system_failure(ENOSPC);
  return Status();
}

// Creates an unnamed file in the directory: nothing of it can outlive the
// descriptor. -1 with errno when the file system cannot do that.
int open_unnamed(const char* directory) {
  return ::open(directory, O_TMPFILE | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
}

// Makes a named file exclusively and owner-only, then removes its name at once.
Status open_named_then_unlink(const char* directory, const char* prefix, int* fd) {
  char name[PATH_MAX];
  int length = snprintf(name, sizeof name, "%s%sXXXXXX", directory, prefix);
  if (length < 0 || static_cast<size_t>(length) >= sizeof name) return system_failure(ENAMETOOLONG);
  // mkostemp creates with O_EXCL (which never follows a link) and mode 0600.
  int made = mkostemp(name, O_CLOEXEC);
  if (made < 0) return last_failure();
  if (::unlink(name) != 0) {
    Status status = last_failure();
    ::close(made);
    return status;
  }
  *fd = made;
  return Status();
}

}  // namespace

Status platform_open(const char* path, const OpenOptions& options, FileHandle* file) {
  if (path == nullptr) return system_failure(EINVAL);
  if (injected_failure(FileOp::Open)) return system_failure(EIO);
  int fd;
  do {
    fd = ::open(path, open_flags(options), 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return last_failure();
  Status status = finish_open(fd, options);
  if (!status.ok()) return close_after(fd, status);
  *file = fd;
  return Status();
}

Status platform_close(FileHandle file) {
  if (file == kInvalidFile) return system_failure(EBADF);
  if (injected_failure(FileOp::Close)) {
    ::close(file);  // the descriptor must not leak even when a failure is reported
    return system_failure(EIO);
  }
  // Closing the descriptor releases its open-file-description lock.
  if (::close(file) != 0 && errno != EINTR) return last_failure();
  return Status();
}

Status platform_read(FileHandle file, void* buffer, uint32_t count, uint32_t* moved) {
  return transfer(FileOp::Read, count, moved, [&](uint32_t n) { return ::read(file, buffer, n); });
}

Status platform_write(FileHandle file, const void* buffer, uint32_t count, uint32_t* moved) {
  return transfer(FileOp::Write, count, moved, [&](uint32_t n) { return ::write(file, buffer, n); });
}

Status platform_read_at(FileHandle file, void* buffer, uint32_t count, uint64_t offset, uint32_t* moved) {
  if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return system_failure(EOVERFLOW);
  return transfer(FileOp::Read, count, moved,
                  [&](uint32_t n) { return ::pread(file, buffer, n, static_cast<off_t>(offset)); });
}

Status platform_write_at(FileHandle file, const void* buffer, uint32_t count, uint64_t offset, uint32_t* moved) {
  if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return system_failure(EOVERFLOW);
  return transfer(FileOp::Write, count, moved,
                  [&](uint32_t n) { return ::pwrite(file, buffer, n, static_cast<off_t>(offset)); });
}

Status platform_seek(FileHandle file, int64_t distance, SeekOrigin origin, uint64_t* position) {
  if (injected_failure(FileOp::Seek)) return system_failure(EIO);
  int whence = origin == SeekOrigin::Start ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  off_t at = ::lseek(file, static_cast<off_t>(distance), whence);
  if (at < 0) return last_failure();
  *position = static_cast<uint64_t>(at);
  return Status();
}

Status platform_size(FileHandle file, uint64_t* size) {
  if (injected_failure(FileOp::Size)) return system_failure(EIO);
  struct stat info = {};
  if (fstat(file, &info) != 0) return last_failure();
  *size = static_cast<uint64_t>(info.st_size);
  return Status();
}

Status platform_delete(const char* path) {
  if (injected_failure(FileOp::Delete)) return system_failure(EIO);
  if (::unlink(path) != 0) return last_failure();
  return Status();
}

Status platform_open_mapping(FileHandle file, MappingHandle* mapping) {
  if (injected_failure(FileOp::Map)) return system_failure(ENOMEM);
  *mapping = file;
  return Status();
}

// The descriptor is the file's, closed with it.
Status platform_close_mapping(MappingHandle) { return Status(); }

uint64_t platform_view_alignment() { return static_cast<uint64_t>(sysconf(_SC_PAGESIZE)); }

Status platform_map_view(MappingHandle mapping, uint64_t offset, uint64_t length, const uint8_t** base) {
  if (injected_failure(FileOp::Map)) return system_failure(ENOMEM);
  if (length == 0 || length > SIZE_MAX || offset > static_cast<uint64_t>(INT64_MAX)) return system_failure(EINVAL);
  void* mapped = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, mapping, static_cast<off_t>(offset));
  if (mapped == MAP_FAILED) return last_failure();
  // Each view is read once, front to back.
  madvise(mapped, static_cast<size_t>(length), MADV_SEQUENTIAL);
  *base = static_cast<const uint8_t*>(mapped);
  return Status();
}

Status platform_unmap(const uint8_t* base, uint64_t size) {
  if (injected_failure(FileOp::Unmap)) return system_failure(EINVAL);
  if (munmap(const_cast<uint8_t*>(base), static_cast<size_t>(size)) != 0) return last_failure();
  return Status();
}

bool platform_is_separator(char c) { return c == '/'; }

size_t platform_max_path_chars() { return PATH_MAX - 1; }

size_t platform_path_length(const char* path) { return strlen(path); }

bool platform_path_exists(const char* path) {
  struct stat info = {};
  return path != nullptr && lstat(path, &info) == 0;
}

bool platform_is_directory(const char* path) {
  struct stat info = {};
  return path != nullptr && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

Status platform_make_directory(const char* path) {
  if (injected_failure(FileOp::MakeDirectory)) return system_failure(EIO);
  if (::mkdir(path, 0777) != 0) return last_failure();
  return Status();
}

Status platform_temp_directory(char* buffer, uint32_t capacity) {
  const char* dir = getenv("TMPDIR");
  if (dir == nullptr || dir[0] == '\0') dir = "/tmp";
  size_t length = strlen(dir);
  bool needs_separator = dir[length - 1] != '/';
  size_t total = length + (needs_separator ? 1 : 0);
  if (buffer == nullptr || total + 1 > capacity) return system_failure(ENAMETOOLONG);
  // Used as it is: a directory that is not there is an error, never made.
  if (!platform_is_directory(dir)) {
    char text[Status::kTextCapacity];
    snprintf(text, sizeof text, "TMPDIR names no directory: %s", dir);
    return Status::failure(StatusCode::NotFound, text);
  }
  memcpy(buffer, dir, length);
  if (needs_separator) buffer[length] = '/';
  buffer[total] = '\0';
  return Status();
}

Status platform_make_temp_file(const char* directory, const char* prefix, FileHandle* file) {
  if (injected_failure(FileOp::TempFile)) return system_failure(EIO);
  int fd = open_unnamed(directory);
  if (fd < 0) {
    // Not every file system has unnamed files; a name that lives for two
    // system calls is the next best thing.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return last_failure();
    Status status = open_named_then_unlink(directory, prefix, &fd);
    if (!status.ok()) return status;
  }
  Status status = lock_for_sharing(fd, FileAccess::ReadWrite);
  if (!status.ok()) return close_after(fd, status);
  *file = fd;
  return Status();
}

StatusCode platform_error_kind(uint32_t system_code) {
  switch (static_cast<int>(system_code)) {
    case 0: return StatusCode::Ok;
    case ENOENT: return StatusCode::NotFound;
    case EBUSY: return StatusCode::InUse;
    case ENOSPC:
    case EDQUOT: return StatusCode::NoSpace;
    case ENOMEM: return StatusCode::NoMemory;
    case EFBIG:
    case EOVERFLOW:
    case ENAMETOOLONG: return StatusCode::TooLarge;
    default: return StatusCode::Failed;
  }
}

void platform_error_text(uint32_t system_code, char* buffer, uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) return;
  if (system_code == 0) {
    snprintf(buffer, capacity, "Unknown failure");
    return;
  }
  char text[256];
  // The GNU strerror_r returns its text (maybe not in `text`); the POSIX one
  // fills `text`. Both are safe where strerror is not.
  auto result = strerror_r(static_cast<int>(system_code), text, sizeof text);
  const char* cause = text;
  if constexpr (std::is_same_v<decltype(result), char*>) {
    cause = result;
  } else if (result != 0) {
    snprintf(text, sizeof text, "System error %u", system_code);
  }
  snprintf(buffer, capacity, "%s", cause);
}

}  // namespace vocabulor
