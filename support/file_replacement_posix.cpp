#include "support/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "support/file_faults.h"

namespace vocabulor {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

Status system_failure(int code) { return Status::from_system(static_cast<uint32_t>(code)); }
Status last_failure() { return system_failure(errno); }

FileIdentity identity_of(const struct stat& info) {
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// The directory part of a path, with its final '/', or "" for a bare name.
std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The mode bits a file created with 0666 gets under the process's umask.
// umask can only be read by setting it, so it is set back at once.
mode_t new_file_mode() {
  const mode_t mask = umask(022);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

Status path_identity(const char* path, FileIdentity* identity) {
  struct stat info = {};
  if (stat(path, &info) != 0) return last_failure();
  *identity = identity_of(info);
  return Status();
}

Status handle_identity(FileHandle file, FileIdentity* identity) {
  struct stat info = {};
  if (fstat(file, &info) != 0) return last_failure();
  *identity = identity_of(info);
  return Status();
}

Status resolve_target(const char* path, std::string* target, TargetKind* kind) {
  std::string at = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info = {};
    if (lstat(at.c_str(), &info) != 0) {
      if (errno != ENOENT) return last_failure();
      *target = at;
      *kind = TargetKind::Missing;
      return Status();
    }
    if (S_ISLNK(info.st_mode)) {
      std::vector<char> link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
      const ssize_t length = readlink(at.c_str(), link.data(), link.size());
      if (length < 0) return last_failure();
      if (static_cast<size_t>(length) >= link.size()) return system_failure(ENAMETOOLONG);
      const std::string next(link.data(), static_cast<size_t>(length));
      // A relative link is read from the directory that holds the link.
      at = next.front() == '/' ? next : directory_of(at) + next;
      continue;
    }
    if (S_ISDIR(info.st_mode)) return system_failure(EISDIR);
    *target = at;
    *kind = S_ISREG(info.st_mode) ? TargetKind::Regular : TargetKind::Other;
    return Status();
  }
  return system_failure(ELOOP);
}

Status check_replaceable(const std::string& target) {
  const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == EACCES ? Status() : last_failure();
  // Any lock of the platform layer's share rule excludes a writer.
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  if (!held) return Status();
  return Status::failure(StatusCode::InUse, "File is in use by another open that excludes this one",
                         static_cast<uint32_t>(EBUSY));
}

Status make_sibling_file(const std::string& target, FileHandle* file, std::string* name) {
  if (file_fault_before(FileOp::Open) == FaultAction::Fail) return system_failure(EIO);
  std::string pattern = directory_of(target) + ".vocabulor-XXXXXX";
  // mkostemp creates with O_EXCL (never through a link) and mode 0600.
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return last_failure();
  *file = fd;
  *name = pattern;
  return Status();
}

Status replace_with(FileHandle file, const std::string& name, const std::string& target) {
  Status status;
  if (fchmod(file, new_file_mode()) != 0 || fsync(file) != 0) status = last_failure();
  if (::close(file) != 0 && status.ok() && errno != EINTR) status = last_failure();
  if (status.ok()) status = check_replaceable(target);
  if (!status.ok()) return status;
  if (file_fault_before(FileOp::Rename) == FaultAction::Fail) return system_failure(EIO);
  if (::rename(name.c_str(), target.c_str()) != 0) return last_failure();
  return Status();
}

}  // namespace vocabulor
