// The run's temporary files: two distinct files that go with their handles,
// and the index a run uses always starts empty.

#include "support/temp_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "run_fixture.h"
#include "support/file_faults.h"

namespace vocabulor {
namespace {

using testing::RunFixture;
using testing::TempDir;
using testing::write_file;

TEST(RunTempFiles, TheRunsIndexStartsEmpty) {
  RunFixture f;
  ASSERT_EQ(f.run("The cat saw the Elephant and the elephant saw the cat."), RunOutcome::Completed);
  EXPECT_EQ(f.output_text(), "Elephant\r\nelephant\r\n");
  // A new index has nothing on disk to read; an existing one reads its root.
  EXPECT_EQ(f.index.page_reads, 0u);
  EXPECT_EQ(f.index.keys_inserted, 2u);
}

TEST(RunTempFiles, TemporaryFilesAreDistinctAndGoWithTheirHandles) {
  TempDir dir;
  char directory[kPathBufferSize] = {};
  ASSERT_LT(dir.path().size() + 1, sizeof directory);
  std::copy(dir.path().begin(), dir.path().end(), directory);
  directory[dir.path().size()] = '/';  // a separator on every platform
  {
    UniqueFile first;
    UniqueFile second;
    ASSERT_TRUE(make_temp_file(directory, "@IX", &first).ok());
    ASSERT_TRUE(make_temp_file(directory, "@DB", &second).ok());
    ASSERT_TRUE(write_exact(first.get(), "one", 3).ok());
    EXPECT_EQ(file_size(first.get()), 3u);
    EXPECT_EQ(file_size(second.get()), 0u) << "two files, not one";
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace vocabulor
