#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/file_faults.h"
#include "support/file_helpers.h"
#include "support/instance_lock.h"
#include "support/os_error.h"
#include "support/platform_files.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

OpenOptions reading() { return OpenOptions{FileAccess::Read, Disposition::OpenExisting, true}; }
OpenOptions creating() { return OpenOptions{FileAccess::Write, Disposition::CreateAlways, true}; }

// Runs `child` in a forked process and returns its exit status.
template <typename F>
int in_child_process(F child) {
  pid_t pid = fork();
  if (pid == 0) _exit(child());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SupportShareModes, WriterIsRefusedWhileAReaderHoldsTheFileAndTheFileIsUnchanged) {
  TempDir dir;
  std::string source = dir.file("source.txt");
  write_file(source, "precious words");
  FileHandle reader = platform_open(source.c_str(), reading());
  ASSERT_NE(reader, kInvalidFile);

  EXPECT_EQ(platform_open(source.c_str(), creating()), kInvalidFile);
  EXPECT_EQ(errno, EBUSY);
  EXPECT_EQ(open_file(source.c_str(), Disposition::CreateAlways), kInvalidFile);
  EXPECT_EQ(last_os_error, sharing_violation_code());
  // Another process of this tool is refused the same way.
  EXPECT_EQ(in_child_process([&] {
              return platform_open(source.c_str(), creating()) == kInvalidFile && errno == EBUSY ? 0 : 1;
            }),
            0);
  EXPECT_EQ(read_file(source), "precious words");

  // Readers share; once the reader is gone a writer gets in.
  FileHandle second_reader = platform_open(source.c_str(), reading());
  EXPECT_NE(second_reader, kInvalidFile);
  platform_close(second_reader);
  platform_close(reader);
  FileHandle writer = platform_open(source.c_str(), creating());
  ASSERT_NE(writer, kInvalidFile);
  EXPECT_EQ(read_file(source), "");
  // ... and then a reader is refused while the writer holds it.
  EXPECT_EQ(platform_open(source.c_str(), reading()), kInvalidFile);
  platform_close(writer);
}

TEST(SupportPlatformFiles, RefusesDirectoriesAndMissingFiles) {
  TempDir dir;
  EXPECT_EQ(platform_open(dir.path().c_str(), reading()), kInvalidFile);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(platform_open(dir.path().c_str(), creating()), kInvalidFile);
  EXPECT_EQ(platform_open(dir.file("missing").c_str(), reading()), kInvalidFile);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST(SupportPlatformFiles, TempFilesAreNewOwnerOnlyAndCarryThePrefix) {
  TempDir dir;
  std::string directory = dir.path() + "/";
  char first[261];
  char second[261];
  ASSERT_TRUE(platform_make_temp_file(directory.c_str(), "@IX", first, sizeof first));
  ASSERT_TRUE(platform_make_temp_file(directory.c_str(), "@IX", second, sizeof second));
  EXPECT_STRNE(first, second);
  EXPECT_EQ(std::string(first).rfind(directory + "@IX", 0), 0u);
  struct stat info = {};
  ASSERT_EQ(stat(first, &info), 0);
  EXPECT_EQ(info.st_size, 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  char tiny[8];
  EXPECT_FALSE(platform_make_temp_file(directory.c_str(), "@DB", tiny, sizeof tiny));
}

TEST(SupportPlatformFiles, TempDirectoryFollowsTmpdirWithATrailingSeparator) {
  const char* saved = getenv("TMPDIR");
  std::string saved_value = saved != nullptr ? saved : "";
  char buffer[261];
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(platform_temp_directory(buffer, sizeof buffer), 9u);
  EXPECT_STREQ(buffer, "/var/tmp/");
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(platform_temp_directory(buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "/tmp/");
  EXPECT_EQ(platform_temp_directory(buffer, 5), 0u);
  if (saved != nullptr) setenv("TMPDIR", saved_value.c_str(), 1); else unsetenv("TMPDIR");
}

TEST(SupportFileHelpers, CreateAlwaysNeverFollowsALink) {
  TempDir dir;
  std::string target = dir.file("target");
  std::string link = dir.file("link");
  write_file(target, "keep me");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_EQ(open_file(link.c_str(), Disposition::CreateAlways), kInvalidFile);
  EXPECT_EQ(read_file(target), "keep me");
}

TEST(SupportFileHelpers, ExactReadsAndWrites) {
  TempDir dir;
  std::string path = dir.file("data");
  UniqueFile file(open_file(path.c_str(), Disposition::CreateAlways));
  ASSERT_TRUE(file.valid());
  EXPECT_TRUE(write_exact(file.get(), "abcdef", 6));
  EXPECT_TRUE(write_exact(file.get(), "", 0));
  EXPECT_EQ(file_size(file.get()), 6u);
  EXPECT_EQ(seek_file(file.get(), 2, 0), 2u);
  char buffer[8] = {};
  EXPECT_TRUE(read_exact(file.get(), buffer, 0));
  EXPECT_FALSE(read_exact(file.get(), buffer, 8));  // only 4 bytes left
  EXPECT_STREQ(buffer, "cdef");                    // ...which did arrive
  EXPECT_EQ(seek_to_end(file.get()), 6u);
  EXPECT_EQ(seek_file(file.get(), -1, 0), kBadPosition);
  EXPECT_EQ(file_size(kInvalidFile), 0u);
  EXPECT_EQ(last_os_error, static_cast<uint32_t>(EBADF));
  EXPECT_EQ(open_file(dir.file("absent").c_str(), Disposition::OpenExisting), kInvalidFile);
  EXPECT_EQ(last_os_error, static_cast<uint32_t>(ENOENT));
}

TEST(SupportFileHelpers, InjectedFaultsFailTheOperation) {
  TempDir dir;
  UniqueFile file(open_file(dir.file("data").c_str(), Disposition::CreateAlways));
  ASSERT_TRUE(file.valid());
  {
    CountingFaultHook short_write(1, FaultAction::Short, true, FileOp::Write);
    ScopedFileFaults faults(&short_write);
    EXPECT_FALSE(write_exact(file.get(), "abcdef", 6));
    EXPECT_EQ(last_os_error, static_cast<uint32_t>(ENOSPC));
    EXPECT_TRUE(short_write.fired());
  }
  EXPECT_EQ(file_size(file.get()), 3u);
  {
    CountingFaultHook failing_seek(1, FaultAction::Fail, true, FileOp::Seek);
    ScopedFileFaults faults(&failing_seek);
    EXPECT_EQ(seek_file(file.get(), 0, 0), kBadPosition);
    EXPECT_EQ(seek_file(file.get(), 0, 0), 0u);  // only the first one fails
  }
}

TEST(SupportFileHelpers, MakeDirectoryPathCreatesTheMissingChain) {
  TempDir dir;
  std::string deep = dir.path() + "/a/b/c";
  make_directory_path(deep.c_str());
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  make_directory_path((deep + "/d/").c_str());  // trailing separator
  EXPECT_TRUE(std::filesystem::is_directory(deep + "/d"));
  write_file(dir.file("plain"), "x");
  make_directory_path(dir.file("plain").c_str());  // an existing file is left alone
  EXPECT_EQ(read_file(dir.file("plain")), "x");
  make_directory_path("");
  make_directory_path(nullptr);
}

TEST(SupportInstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
  TempDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  InstanceLock first;
  ASSERT_EQ(first.acquire("VocabulorTestMutex"), InstanceLock::Result::Acquired);
  EXPECT_EQ(in_child_process([] {
              InstanceLock second;
              return second.acquire("VocabulorTestMutex") == InstanceLock::Result::AlreadyHeld ? 0 : 1;
            }),
            0);
  first.release();
  EXPECT_EQ(in_child_process([] {
              InstanceLock again;
              return again.acquire("VocabulorTestMutex") == InstanceLock::Result::Acquired ? 0 : 1;
            }),
            0);
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace vocabulor
