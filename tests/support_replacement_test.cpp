// FileReplacement: the target changes only on commit, whole, and nothing of
// the new file outlives the guard.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_replacement.h"
#include "support/platform_files.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Counts every entry in the directory, used to see the new file lying beside the target and to
// check that it is gone afterwards.
size_t files_in(const TempDir& dir) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++count;
  }
  return count;
}

// Writes through the platform call and asserts that the whole text was moved.
void put(FileHandle file, const std::string& text) {
  uint32_t moved = 0;
  ASSERT_TRUE(platform_write(file, text.data(), static_cast<uint32_t>(text.size()), &moved).ok());
  ASSERT_EQ(moved, text.size());
}

// The loop runs twice, first abandoning the replacement and then committing it; each pass rewrites
// the target, and leaving the scope without commit must keep the old contents and remove the new
// file.
TEST(FileReplacement, TheTargetChangesOnlyOnCommit) {
  TempDir dir;
  const std::string target = dir.file("list.txt");
  for (bool commit : {false, true}) {
    write_file(target, "the earlier list");
    {
      FileReplacement replacement;
      ASSERT_TRUE(replacement.begin(target).ok());
      put(replacement.file(), "the new list");
      EXPECT_EQ(read_file(target), "the earlier list") << "before the end";
      EXPECT_EQ(files_in(dir), 2u) << "the new file lies beside the target";
      if (commit) {
        EXPECT_TRUE(replacement.commit().ok());
      }
    }
    EXPECT_EQ(read_file(target), commit ? "the new list" : "the earlier list");
    EXPECT_EQ(files_in(dir), 1u) << "commit " << commit;
  }
}

// resolve_target reports a path that does not exist as Missing, and a replacement there creates
// the file on commit; a directory path makes resolve_target fail.
TEST(FileReplacement, AMissingTargetIsMadeAndADirectoryRefused) {
  TempDir dir;
  std::string target;
  TargetKind kind = TargetKind::Regular;
  ASSERT_TRUE(resolve_target(dir.file("new.txt").c_str(), &target, &kind).ok());
  EXPECT_EQ(kind, TargetKind::Missing);
  FileReplacement replacement;
  ASSERT_TRUE(replacement.begin(target).ok());
  put(replacement.file(), "words");
  ASSERT_TRUE(replacement.commit().ok());
  EXPECT_EQ(read_file(dir.file("new.txt")), "words");
  EXPECT_FALSE(resolve_target(dir.path().c_str(), &target, &kind).ok());
}

// A path through "./" gives the same identity as the plain path, and a second file with the same
// bytes gives another identity; a missing path reports NotFound.
TEST(FileIdentity, TwoNamesOfOneFileAreOneFile) {
  TempDir dir;
  write_file(dir.file("a.txt"), "a");
  write_file(dir.file("b.txt"), "a");
  FileIdentity a, a_again, b;
  ASSERT_TRUE(path_identity(dir.file("a.txt").c_str(), &a).ok());
  ASSERT_TRUE(path_identity((dir.path() + "/./a.txt").c_str(), &a_again).ok());
  ASSERT_TRUE(path_identity(dir.file("b.txt").c_str(), &b).ok());
  EXPECT_EQ(a, a_again);
  EXPECT_FALSE(a == b) << "same bytes, another file";
  EXPECT_EQ(path_identity(dir.file("missing").c_str(), &b).code(), StatusCode::NotFound);
}

}  // namespace
}  // namespace vocabulor
