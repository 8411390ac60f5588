// The POSIX side of the platform layer: what only a POSIX system has or shows
// (forked processes, modes, links, unnamed temporary files, TMPDIR).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "support/file_faults.h"
#include "support/file_helpers.h"
#include "support/instance_lock.h"
#include "support/platform_files.h"
#include "open_helpers.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

using testing::creating;
using testing::open_or_invalid;
using testing::read_file;
using testing::reading;
using testing::try_open;
using testing::TempDir;
using testing::write_file;

// Runs `child` in a forked process and returns its exit status.
template <typename F>
int in_child_process(F child) {
  pid_t pid = fork();
  // `_exit` ends the child without running the rest of the test, its copy of gtest's exit path or
  // static destructors; the parent sees only the low 8 bits of `child()`.
  if (pid == 0) _exit(child());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that dies from a signal gives -1, which fails each caller's expectation of 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two temporary files are made in the same directory so that distinct inode numbers show that each
// call yields its own file and not a second handle to one shared name; masking `st_mode` with 0777
// keeps only the permission bits, so the 0600 check tests owner read and write alone.
TEST(SupportPlatformFiles, TempFilesAreNewOwnerOnlyAndLeaveNoName) {
  TempDir dir;
  std::string directory = dir.path() + "/";
  FileHandle first = kInvalidFile;
  FileHandle second = kInvalidFile;
  ASSERT_TRUE(platform_make_temp_file(directory.c_str(), "@IX", &first).ok());
  ASSERT_TRUE(platform_make_temp_file(directory.c_str(), "@IX", &second).ok());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no name outlives the call";
  struct stat first_info = {};
  struct stat second_info = {};
  ASSERT_EQ(fstat(first, &first_info), 0);
  ASSERT_EQ(fstat(second, &second_info), 0);
  EXPECT_NE(first_info.st_ino, second_info.st_ino);
  EXPECT_EQ(first_info.st_size, 0);
  EXPECT_EQ(first_info.st_mode & 0777, 0600u);
  EXPECT_TRUE(write_exact(first, "abc", 3).ok());
  EXPECT_EQ(file_size(first), 3u);
  EXPECT_TRUE(platform_close(first).ok());
  EXPECT_TRUE(platform_close(second).ok());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  FileHandle nowhere = kInvalidFile;
  // The directory named here does not exist; a failed call must leave the out-handle at
  // `kInvalidFile`, so a caller can't close something that was never opened.
  EXPECT_FALSE(platform_make_temp_file(dir.file("missing/").c_str(), "@DB", &nowhere).ok());
  EXPECT_EQ(nowhere, kInvalidFile);
}

TEST(SupportPlatformFiles, TempDirectoryFollowsTmpdirWithATrailingSeparator) {
  // TMPDIR is process-wide, so its value is saved here and put back at the end for the tests that
  // follow.
  const char* saved = getenv("TMPDIR");
  std::string saved_value = saved != nullptr ? saved : "";
  char buffer[261];
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_TRUE(platform_temp_directory(buffer, sizeof buffer).ok());
  EXPECT_STREQ(buffer, "/var/tmp/");
  // An empty TMPDIR counts as unset and falls back to /tmp/.
  setenv("TMPDIR", "", 1);
  EXPECT_TRUE(platform_temp_directory(buffer, sizeof buffer).ok());
  EXPECT_STREQ(buffer, "/tmp/");
  // TMPDIR is still empty here, so the answer would be "/tmp/": 5 characters plus the terminator
  // need 6 bytes, one more than the buffer of 5.
  EXPECT_EQ(platform_temp_directory(buffer, 5).code(), StatusCode::TooLarge);
  if (saved != nullptr) setenv("TMPDIR", saved_value.c_str(), 1); else unsetenv("TMPDIR");
}

TEST(SupportFileHelpers, CreateAlwaysNeverFollowsALink) {
  TempDir dir;
  std::string target = dir.file("target");
  std::string link = dir.file("link");
  write_file(target, "keep me");
  // A link named `link` points at a file with content, so an open that followed it would truncate
  // "keep me".
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  FileHandle file = kInvalidFile;
  EXPECT_FALSE(open_file(link.c_str(), Disposition::CreateAlways, &file).ok());
  EXPECT_EQ(file, kInvalidFile);
  EXPECT_EQ(read_file(target), "keep me");
}

TEST(SupportShareModesPosix, AnotherProcessIsRefusedTheSameWay) {
  TempDir dir;
  std::string source = dir.file("source.txt");
  write_file(source, "precious words");
  FileHandle reader = open_or_invalid(source, reading());
  ASSERT_NE(reader, kInvalidFile);
  // The lambda captures `source` by reference; this holds in the child because fork gives it a
  // copy of the parent's memory. The child returns 0 only when `try_open` reports `InUse`, which
  // shows the reader's hold is seen from another process as well.
  EXPECT_EQ(in_child_process([&] { return try_open(source, creating()).code() == StatusCode::InUse ? 0 : 1; }),
            0);
  EXPECT_EQ(read_file(source), "precious words");
  EXPECT_TRUE(platform_close(reader).ok());
}

TEST(SupportInstanceLockPosix, AnotherProcessIsRefusedUntilTheFirstReleases) {
  TempDir dir;
  // setenv changes the environment of this process, and forked children inherit it, so both
  // processes see the same value.
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  InstanceLock first;
  ASSERT_EQ(first.acquire("VocabulorTestMutex"), InstanceLock::Result::Acquired);
  // The parent still holds the lock, so the child's attempt must report `AlreadyHeld`.
  EXPECT_EQ(in_child_process([] {
              InstanceLock second;
              return second.acquire("VocabulorTestMutex") == InstanceLock::Result::AlreadyHeld ? 0 : 1;
            }),
            0);
  // After the release, a new process gets the lock.
  first.release();
  EXPECT_EQ(in_child_process([] {
              InstanceLock again;
              return again.acquire("VocabulorTestMutex") == InstanceLock::Result::Acquired ? 0 : 1;
            }),
            0);
  // Unset here so later tests in this process don't inherit the temporary directory.
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace vocabulor
