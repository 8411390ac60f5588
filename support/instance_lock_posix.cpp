#include "support/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace vocabulor {
namespace {

// $XDG_RUNTIME_DIR is private to the user; /tmp is shared, so the name there
// carries the user id and the file is checked to be ours.
bool lock_path(const char* name, char* out, size_t capacity) {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  int length = (runtime != nullptr && runtime[0] == '/')
                   ? snprintf(out, capacity, "%s/%s.lock", runtime, name)
                   : snprintf(out, capacity, "/tmp/%s-%u.lock", name,
                              static_cast<unsigned>(getuid()));
  return length > 0 && static_cast<size_t>(length) < capacity;
}

bool owned_regular_file(int fd) {
  struct stat info = {};
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid();
}

}  // namespace

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Result InstanceLock::acquire(const char* name) {
  if (held()) return Result::Acquired;
  char path[4096];
  if (!lock_path(name, path, sizeof path)) return Result::Failed;
  int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Result::Failed;
  if (!owned_regular_file(fd)) {
    close(fd);
    return Result::Failed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? Result::AlreadyHeld : Result::Failed;
  }
  lock_ = fd;
  return Result::Acquired;
}

void InstanceLock::release() {
  if (lock_ == kNone) return;
  close(static_cast<int>(lock_));  // closing drops the lock; the file stays for the next start
  lock_ = kNone;
}

}  // namespace vocabulor
