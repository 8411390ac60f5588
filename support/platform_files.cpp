/*
 * The POSIX file layer. Each call first asks the fault hook, which can make it fail or shorten it,
 * then makes the system call, retrying on EINTR, and sets errno to 0 on success. Opening checks
 * the file's kind, clears O_NONBLOCK and locks regular files before truncating them, so a file
 * held by another opener is refused before it is emptied.
 */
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

#include "support/file_faults.h"

namespace vocabulor {
namespace {

// Asks the fault hook; on an injected failure sets errno and returns true.
bool injected_failure(FileOp op, int code = EIO) {
  if (file_fault_before(op) != FaultAction::Fail) return false;
  errno = code;
  return true;
}

template <typename T>
T succeed(T value) {
  // Zeroing errno lets a caller read it after a success and see no stale code.
  errno = 0;
  return value;
}

// Whole-file open-file-description lock: readers share, writers exclude. It
// conflicts between separate opens even inside one process, so it covers the
// in-process case as well as other processes of this tool.
bool lock_for_sharing(int fd, FileAccess access) {
  struct flock lock = {};
  // Read access shares the lock; Write and ReadWrite take it exclusively.
  lock.l_type = access == FileAccess::Read ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  // A length of 0 covers the whole file, however far it grows.
  lock.l_len = 0;
  // F_OFD_SETLK does not wait: a conflicting lock fails at once.
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) {
    // A conflict is reported as EBUSY, the value that sharing_violation_code returns.
    errno = EBUSY;
    return false;
  }
  // File systems without lock support: the share check cannot be enforced.
  return errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP;
}

int open_flags(const OpenOptions& options) {
  // O_CLOEXEC keeps the descriptor out of child processes, such as the one that starts xdg-open.
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (options.access) {
    case FileAccess::Read: flags |= O_RDONLY; break;
    case FileAccess::ReadWrite: flags |= O_RDWR; break;
    case FileAccess::Write: flags |= O_WRONLY; break;
  }
  // Never O_TRUNC here: a file is emptied only after the share check passed.
  if (options.disposition == Disposition::CreateAlways) flags |= O_CREAT;
  // Without follow_links, a final symbolic link makes the open fail.
  if (!options.follow_links) flags |= O_NOFOLLOW;
  return flags;
}

// Refuses directories; reports whether the file is a regular one (only those
// are locked and truncated: a device such as /dev/null is opened as it is).
bool check_kind(int fd, bool* regular) {
  struct stat info = {};
  if (fstat(fd, &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  *regular = S_ISREG(info.st_mode);
  return true;
}

// O_NONBLOCK keeps a FIFO from blocking the open; it is cleared afterwards.
bool clear_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

void close_keeping_errno(int fd) {
  // The saved errno keeps the cause of the failed step rather than anything close sets.
  int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace

FileHandle platform_open(const char* path, const OpenOptions& options) {
  if (path == nullptr) {
    errno = EINVAL;
    return kInvalidFile;
  }
  if (injected_failure(FileOp::Open)) return kInvalidFile;
  int fd;
  do {
    // The mode 0666 applies only when the file is created, and the umask still narrows it.
    fd = ::open(path, open_flags(options), 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kInvalidFile;
  bool regular = false;
  // The checks run in order, so a directory is refused before any lock is tried, and a device is
  // never locked.
  if (!check_kind(fd, &regular) || !clear_nonblocking(fd) ||
      (regular && !lock_for_sharing(fd, options.access))) {
    close_keeping_errno(fd);
    return kInvalidFile;
  }
  // Truncation comes only after the lock is held, and only for regular files, so a device such as
  // /dev/null is left as it is.
  if (regular && options.disposition == Disposition::CreateAlways && ftruncate(fd, 0) != 0) {
    close_keeping_errno(fd);
    return kInvalidFile;
  }
  return succeed(fd);
}

bool platform_close(FileHandle file) {
  if (file == kInvalidFile) {
    errno = EBADF;
    return false;
  }
  if (injected_failure(FileOp::Close)) {
    ::close(file);  // the descriptor must not leak even when a failure is reported
    errno = EIO;
    return false;
  }
  // Closing the descriptor releases its open-file-description lock.
  if (::close(file) != 0 && errno != EINTR) return false;
  // An EINTR from close counts as success; the descriptor is not closed again.
  return succeed(true);
}

int64_t platform_read(FileHandle file, void* buffer, uint32_t count) {
  FaultAction action = file_fault_before(FileOp::Read);
  if (action == FaultAction::Fail) {
    errno = EIO;
    return -1;
  }
  // A Short fault halves the request, for example from 100 bytes to 50.
  if (action == FaultAction::Short) count /= 2;
  ssize_t got;
  do {
    got = ::read(file, buffer, count);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return -1;
  return succeed<int64_t>(got);
}

int64_t platform_write(FileHandle file, const void* buffer, uint32_t count) {
  FaultAction action = file_fault_before(FileOp::Write);
  if (action == FaultAction::Fail) {
    errno = ENOSPC;
    return -1;
  }
  if (action == FaultAction::Short) count /= 2;
  ssize_t put;
  do {
    put = ::write(file, buffer, count);
  } while (put < 0 && errno == EINTR);
  if (put < 0) return -1;
  // A shortened write returns the bytes it put, with ENOSPC left in errno as the reason.
  if (action == FaultAction::Short) {
    errno = ENOSPC;
    return put;
  }
  return succeed<int64_t>(put);
}

int64_t platform_seek(FileHandle file, int64_t distance, int origin) {
  if (injected_failure(FileOp::Seek)) return -1;
  // Origin 0 is the start and 1 is the current position; any other value counts from the end.
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  off_t position = ::lseek(file, static_cast<off_t>(distance), whence);
  if (position < 0) return -1;
  return succeed<int64_t>(position);
}

int64_t platform_size(FileHandle file) {
  if (injected_failure(FileOp::Size)) return -1;
  struct stat info = {};
  if (fstat(file, &info) != 0) return -1;
  return succeed<int64_t>(info.st_size);
}

bool platform_delete(const char* path) {
  if (injected_failure(FileOp::Delete)) return false;
  if (::unlink(path) != 0) return false;
  return succeed(true);
}

const uint8_t* platform_map_read(FileHandle file, uint64_t size) {
  if (injected_failure(FileOp::Map, ENOMEM)) return nullptr;
  // mmap cannot map zero bytes, and on a 32-bit build a size above SIZE_MAX does not fit in
  // size_t.
  if (size == 0 || size > SIZE_MAX) {
    errno = EINVAL;
    return nullptr;
  }
  // PROT_READ with MAP_PRIVATE: the mapping is read-only.
  void* base = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, file, 0);
  if (base == MAP_FAILED) return nullptr;
  return succeed(static_cast<const uint8_t*>(base));
}

bool platform_unmap(const uint8_t* base, uint64_t size) {
  if (injected_failure(FileOp::Unmap, EINVAL)) return false;
  if (munmap(const_cast<uint8_t*>(base), static_cast<size_t>(size)) != 0) return false;
  return succeed(true);
}

void platform_advise_sequential(const uint8_t* base, uint64_t size) {
  // The advice is only a hint, so its result is ignored and errno is kept.
  int saved = errno;
  madvise(const_cast<uint8_t*>(base), static_cast<size_t>(size), MADV_SEQUENTIAL);
  errno = saved;
}

void platform_release_range(const uint8_t* base, uint64_t offset, uint64_t length) {
  // Only whole pages inside the range can go.
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, offset 100 and length 10000 give start 4096 and end 8192, so one page is
  // released.
  uint64_t start = (offset + page - 1) / page * page;
  uint64_t end = (offset + length) / page * page;
  // A range inside one page, or across a single page boundary, releases nothing.
  if (end <= start) return;
  int saved = errno;
  madvise(const_cast<uint8_t*>(base) + start, static_cast<size_t>(end - start), MADV_DONTNEED);
  errno = saved;
}

bool platform_path_exists(const char* path) {
  struct stat info = {};
  // lstat does not follow links, so a dangling link still counts as existing.
  return path != nullptr && lstat(path, &info) == 0;
}

bool platform_is_directory(const char* path) {
  struct stat info = {};
  // stat follows links, so a link to a directory counts as a directory.
  return path != nullptr && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool platform_make_directory(const char* path) {
  if (injected_failure(FileOp::MakeDirectory)) return false;
  // The mode 0777 is narrowed by the umask.
  if (::mkdir(path, 0777) != 0) return false;
  return succeed(true);
}

uint32_t platform_temp_directory(char* buffer, uint32_t capacity) {
  const char* dir = getenv("TMPDIR");
  if (dir == nullptr || dir[0] == '\0') dir = "/tmp";
  size_t length = strlen(dir);
  // dir is never empty here, so dir[length - 1] is in bounds.
  bool needs_separator = dir[length - 1] != '/';
  size_t total = length + (needs_separator ? 1 : 0);
  // The capacity must hold the terminating NUL: "/tmp" becomes "/tmp/", which needs 6 bytes.
  if (buffer == nullptr || total + 1 > capacity) {
    errno = ENAMETOOLONG;
    return 0;
  }
  memcpy(buffer, dir, length);
  if (needs_separator) buffer[length] = '/';
  buffer[total] = '\0';
  // The returned length does not count the NUL.
  return succeed(static_cast<uint32_t>(total));
}

bool platform_make_temp_file(const char* directory, const char* prefix, char* name_out,
                             uint32_t capacity) {
  if (injected_failure(FileOp::TempFile)) return false;
  char name[PATH_MAX];
  // mkostemp replaces the six X characters with a unique suffix.
  int length = snprintf(name, sizeof name, "%s%sXXXXXX", directory, prefix);
  // The name must fit both the local buffer and the caller's capacity, each with its NUL.
  if (length < 0 || static_cast<size_t>(length) >= sizeof name ||
      static_cast<uint32_t>(length) + 1 > capacity) {
    errno = ENAMETOOLONG;
    return false;
  }
  // mkstemp creates exclusively (O_EXCL never follows a link) and owner-only.
  int fd = mkostemp(name, O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  memcpy(name_out, name, static_cast<size_t>(length) + 1);
  return succeed(true);
}

}  // namespace vocabulor
