// The Windows side of the platform layer: share modes as the system enforces
// them, the named mutex, the temporary directory and files, paths with
// backslashes and drive letters, and in-page errors inside a mapping.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/file_helpers.h"
#include "support/file_replacement.h"
#include "support/instance_lock.h"
#include "support/mapped_view.h"
#include "support/mapping_guard.h"
#include "support/path_limit.h"
#include "support/platform_files.h"
#include "support/process_streams.h"
#include "support/testing/test_host.h"
#include "open_helpers.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

using testing::open_or_invalid;
using testing::read_file;
using testing::reading;
using testing::TempDir;
using testing::utf8_path;
using testing::write_file;

TEST(SupportShareModesWin, AHeldSourceRefusesWritersAndDeletionWithASharingViolation) {
  TempDir dir;
  const std::string source = dir.file("source.txt");
  write_file(source, "precious words");
  UniqueFile reader(open_or_invalid(source, reading()));
  ASSERT_TRUE(reader.valid());

  FileHandle refused = kInvalidFile;
  Status status = open_file(source.c_str(), Disposition::CreateAlways, &refused);
  EXPECT_EQ(status.code(), StatusCode::InUse);
  EXPECT_EQ(status.system_code(), static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
  EXPECT_STRNE(status.text(), "") << "the system's own text";
  EXPECT_EQ(refused, kInvalidFile);
  // Not only opens through this layer: the system refuses every writer.
  HANDLE other = CreateFileA(source.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(other, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(DeleteFileA(source.c_str()));
  EXPECT_EQ(read_file(source), "precious words");

  // Another reader that shares reading gets in.
  UniqueFile second_reader(open_or_invalid(source, reading()));
  EXPECT_TRUE(second_reader.valid());
}

TEST(SupportInstanceLockWin, TheNamedMutexExistsExactlyWhileTheLockIsHeld) {
  const char* name = "VocabulorMutex";
  InstanceLock lock;
  ASSERT_EQ(lock.acquire(), InstanceLock::Result::Acquired);
  HANDLE seen = OpenMutexA(SYNCHRONIZE, FALSE, name);
  EXPECT_NE(seen, nullptr) << "the lock is the mutex named " << name;
  if (seen != nullptr) CloseHandle(seen);
  // A second copy of the program creates the same name and learns that it
  // already exists.
  HANDLE second = CreateMutexA(nullptr, TRUE, name);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(second);
  InstanceLock second_lock;
  EXPECT_EQ(second_lock.acquire(), InstanceLock::Result::AlreadyHeld);

  lock.release();
  EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, name), nullptr);
  EXPECT_EQ(second_lock.acquire(), InstanceLock::Result::Acquired);
}

TEST(SupportTempFilesWin, TheTempDirectoryComesFromTmpWithABackslash) {
  TempDir dir;
  char buffer[261];
  // Its name as it is, also outside the code page, in UTF-8.
  for (const char* name : {"plain", "t\u00ebmp \u65e5\u672c"}) {
    const std::string directory = dir.file(name);
    ASSERT_TRUE(std::filesystem::create_directory(utf8_path(directory)));
    testing::ScopedTempDirectory temp(directory);  // no trailing separator
    ASSERT_TRUE(platform_temp_directory(buffer, sizeof buffer).ok()) << name;
    EXPECT_EQ(std::string(buffer), directory + "\\");
    EXPECT_EQ(platform_temp_directory(buffer, static_cast<uint32_t>(directory.size() + 1)).code(),
              StatusCode::TooLarge);
    FileHandle file = kInvalidFile;
    ASSERT_TRUE(platform_make_temp_file(buffer, "@IX", &file).ok()) << name;
    EXPECT_TRUE(platform_close(file).ok());
  }
  EXPECT_TRUE(platform_temp_directory(buffer, sizeof buffer).ok());
  EXPECT_EQ(buffer[strlen(buffer) - 1], '\\');
}

// Where the system keeps the name while the file is open, it begins with the
// prefix; every file goes with its handle.
TEST(SupportTempFilesWin, TempFilesArePrefixedNewFilesThatGoWithTheirHandles) {
  TempDir dir;
  const std::string directory = dir.path() + "\\";
  for (const char* prefix : {"@IX", "@DB"}) {
    FileHandle file = kInvalidFile;
    ASSERT_TRUE(platform_make_temp_file(directory.c_str(), prefix, &file).ok());
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().filename().string().rfind(prefix, 0), 0u) << entry.path();
    }
    EXPECT_TRUE(write_exact(file, "abc", 3).ok());
    EXPECT_EQ(file_size(file), 3u);
    EXPECT_TRUE(platform_close(file).ok());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << prefix;
  }
  // A directory that is not there makes no file.
  FileHandle nowhere = kInvalidFile;
  EXPECT_EQ(platform_make_temp_file((directory + "missing\\").c_str(), "@IX", &nowhere).code(),
            StatusCode::NotFound);
  EXPECT_EQ(nowhere, kInvalidFile);
}

TEST(SupportPathsWin, MakeDirectoryPathSplitsOnBothSeparatorsFromTheDrive) {
  TempDir dir;
  ASSERT_EQ(dir.path()[1], ':') << "a drive-letter path";
  struct Case {
    std::string path;
    std::string made;
  } cases[] = {
      {dir.path() + "\\a\\b\\c", dir.path() + "\\a\\b\\c"},
      {dir.path() + "\\d/e\\f/", dir.path() + "\\d\\e\\f"},
      {dir.path() + "/g/h", dir.path() + "\\g\\h"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(make_directory_path(c.path.c_str()).ok()) << c.path;
    EXPECT_TRUE(std::filesystem::is_directory(c.made)) << c.path;
  }
  // A drive on its own, or the root of one, exists and is left alone.
  // What they answer matters less than that they are left alone.
  (void)make_directory_path(dir.path().substr(0, 2).c_str());
  (void)make_directory_path(dir.path().substr(0, 3).c_str());
  write_file(dir.file("plain"), "x");
  EXPECT_TRUE(make_directory_path((dir.path() + "\\plain").c_str()).ok());
  EXPECT_EQ(read_file(dir.file("plain")), "x");
}

// Names are UTF-8. Bytes that are not (here 0xE9, "\u00e9" in code page
// 1252) are refused by every call that takes a name, before the system sees
// them: nothing is made, and the file that a code-page reading would reach
// is left alone.
TEST(SupportPathsWin, ANameThatIsNoUtf8IsRefusedByEveryCall) {
  TempDir dir;
  // Joined by hand: the library's own path type refuses such bytes too.
  const std::string latin1 = dir.path() + "\\\xe9.txt";
  const std::string look_alike = dir.file("\u00e9.txt");
  write_file(look_alike, "kept");
  FileIdentity identity;
  std::string target;
  TargetKind kind = TargetKind::Missing;
  FileHandle file = kInvalidFile;
  const std::pair<const char*, Status> calls[] = {
      {"open", platform_open(latin1.c_str(), testing::creating(), &file)},
      {"open to read", platform_open(latin1.c_str(), reading(), &file)},
      {"delete", platform_delete(latin1.c_str())},
      {"make directory", platform_make_directory((dir.path() + "\\\xe9").c_str())},
      {"identity", path_identity(latin1.c_str(), &identity)},
      {"target", resolve_target(latin1.c_str(), &target, &kind)},
  };
  for (const auto& [call, status] : calls) {
    EXPECT_EQ(status.system_code(), static_cast<uint32_t>(ERROR_NO_UNICODE_TRANSLATION)) << call;
    EXPECT_STRNE(status.text(), "") << call;
  }
  EXPECT_EQ(file, kInvalidFile);
  EXPECT_FALSE(platform_path_exists(latin1.c_str()));
  EXPECT_FALSE(is_stream_path(latin1.c_str()));
  EXPECT_EQ(read_file(look_alike), "kept");
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(utf8_path(dir.path()))) {
    EXPECT_EQ(testing::utf8_name(entry.path()), look_alike);
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

// The system's limit counts UTF-16 units: a name beyond the Basic
// Multilingual Plane counts two, any other character one, whatever its bytes.
TEST(SupportPathsWin, APathIsMeasuredInUtf16Units) {
  EXPECT_EQ(platform_path_length("abc"), 3u);
  EXPECT_EQ(platform_path_length("\u0101\u65e5"), 2u);
  EXPECT_EQ(platform_path_length("\U0001F600"), 2u);
}

TEST(SupportPathsWin, FilesOpenByDriveLetterPathsWithEitherSeparator) {
  TempDir dir;
  write_file(dir.file("words.txt"), "alpha");
  std::string forward = dir.path() + "/words.txt";
  for (char& c : forward) {
    if (c == '\\') c = '/';
  }
  for (const std::string& path : {dir.path() + "\\words.txt", forward}) {
    UniqueFile file(open_or_invalid(path, reading()));
    ASSERT_TRUE(file.valid()) << path;
    uint64_t size = 0;
    EXPECT_TRUE(platform_size(file.get(), &size).ok());
    EXPECT_EQ(size, 5u) << path;
  }
}

// Raises, from inside the guarded body, the exception that a failed page-in
// of `address` raises: the in-page error on Windows, an access violation on
// Wine when the file shrank.
struct InPageError {
  const uint8_t* address;
  DWORD code = EXCEPTION_IN_PAGE_ERROR;
  bool finished = false;
};

void raise_in_page_error(void* context) {
  auto* fault = static_cast<InPageError*>(context);
  const ULONG_PTR details[3] = {0, reinterpret_cast<ULONG_PTR>(fault->address), 0};
  RaiseException(fault->code, 0, 3, details);
  fault->finished = true;
}

// Stands for whatever handles the exceptions the guard declines: continues
// after the raise.
LONG CALLBACK continue_after_raise(EXCEPTION_POINTERS* pointers) {
  const DWORD code = pointers->ExceptionRecord->ExceptionCode;
  return code == EXCEPTION_IN_PAGE_ERROR || code == EXCEPTION_ACCESS_VIOLATION
             ? EXCEPTION_CONTINUE_EXECUTION
             : EXCEPTION_CONTINUE_SEARCH;
}

class SupportMappingGuardFaultsWin : public ::testing::TestWithParam<DWORD> {};

TEST_P(SupportMappingGuardFaultsWin, AFaultInsideTheRangeEndsTheBodyAndOnlyThere) {
  const DWORD code = GetParam();
  uint8_t range[64] = {};
  InPageError inside{range + 63, code};
  EXPECT_FALSE(run_guarding_mapping(range, sizeof range, raise_in_page_error, &inside));
  EXPECT_FALSE(inside.finished);

  void* fallback = AddVectoredExceptionHandler(0, continue_after_raise);
  ASSERT_NE(fallback, nullptr);
  InPageError outside{range + 64, code};
  EXPECT_TRUE(run_guarding_mapping(range, sizeof range, raise_in_page_error, &outside));
  EXPECT_TRUE(outside.finished);
  // After the guard has returned, even an address of its range is not its.
  InPageError after{range, code};
  raise_in_page_error(&after);
  EXPECT_TRUE(after.finished);
  RemoveVectoredExceptionHandler(fallback);

  // The guard works again after a fault.
  InPageError again{range, code};
  EXPECT_FALSE(run_guarding_mapping(range, sizeof range, raise_in_page_error, &again));
}

INSTANTIATE_TEST_SUITE_P(Faults, SupportMappingGuardFaultsWin,
                         ::testing::Values(EXCEPTION_IN_PAGE_ERROR, EXCEPTION_ACCESS_VIOLATION),
                         [](const ::testing::TestParamInfo<DWORD>& row) {
                           return std::string(row.param == EXCEPTION_IN_PAGE_ERROR ? "InPageError"
                                                                                    : "AccessViolation");
                         });

// A view at an offset of the one mapping object, at the allocation
// granularity, reads the file's bytes there; mapped again after it was
// unmapped, it reads the same.
TEST(SupportMappedViewWin, ViewsOfOneMappingReadTheSameAgain) {
  TempDir dir;
  std::string text;
  while (text.size() < 256 * 1024) text += "unmapped views come back from the file ";
  write_file(dir.file("big.txt"), text);
  UniqueFile file(open_or_invalid(dir.file("big.txt"), reading()));
  ASSERT_TRUE(file.valid());
  FileMapping mapping;
  ASSERT_TRUE(mapping.open(file.get(), text.size()).ok());
  EXPECT_EQ(platform_view_alignment() % 4096, 0u);
  for (int pass = 0; pass < 2; ++pass) {
    MappedView view;
    const uint64_t offset = platform_view_alignment() + 100;
    ASSERT_TRUE(view.map(mapping, offset, text.size() - offset).ok());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.bytes()), view.length()), text.substr(offset));
    EXPECT_TRUE(view.unmap().ok());
  }
  EXPECT_TRUE(mapping.close().ok());
}

}  // namespace
}  // namespace vocabulor
