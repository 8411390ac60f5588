// The run's temporary files where POSIX gives them no name: none exists while
// a run works, and none is left by a run however it ends.

#include "support/temp_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "run_fixture.h"
#include "support/file_faults.h"

namespace vocabulor {
namespace {

using testing::RunFixture;
using testing::TempDir;
using testing::write_file;

// Distinct words enough that the index spills into ordinary pages.
std::string distinct_words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string word = "w";
    for (int n = i, k = 0; k < 5; ++k, n /= 26) word += static_cast<char>('a' + n % 26);
    text += word + " ";
  }
  return text;
}

// Lists the temporary directory before every operation of the file layer.
class ListingHook : public FileFaultHook {
 public:
  explicit ListingHook(const RunFixture& fixture) : fixture_(fixture) {}
  FaultAction before(FileOp) override {
    ++operations;
    most_entries = std::max(most_entries, fixture_.temp_files_left());
    return FaultAction::None;
  }
  size_t operations = 0;
  size_t most_entries = 0;

 private:
  const RunFixture& fixture_;
};

TEST(RunTempFiles, NoTemporaryNameExistsAtAnyStepOfARun) {
  RunFixture f;
  f.use_plain_index();
  write_file(f.source(), distinct_words(20000));
  ListingHook hook(f);
  {
    ScopedFileFaults faults(&hook);
    ASSERT_EQ(f.run_settings({}), RunOutcome::Completed);
  }
  EXPECT_GT(f.index.page_writes, 1u) << "the index wrote pages during the run";
  EXPECT_GT(hook.operations, 10u);
  EXPECT_EQ(hook.most_entries, 0u);
}

TEST(RunTempFiles, TemporaryFilesHaveNoNameWhileOpen) {
  TempDir dir;
  char directory[kPathBufferSize] = {};
  ASSERT_LT(dir.path().size() + 1, sizeof directory);
  std::copy(dir.path().begin(), dir.path().end(), directory);
  directory[dir.path().size()] = '/';
  {
    UniqueFile first;
    UniqueFile second;
    ASSERT_TRUE(make_temp_file(directory, "@IX", &first).ok());
    ASSERT_TRUE(make_temp_file(directory, "@DB", &second).ok());
    ASSERT_TRUE(write_exact(first.get(), "one", 3).ok());
    EXPECT_EQ(file_size(first.get()), 3u);
    EXPECT_EQ(file_size(second.get()), 0u) << "two files, not one";
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Runs of the command line killed at random moments of their first
// milliseconds, when they make, open and fill their temporary files.
TEST(RunTempFiles, KilledRunsLeaveNothingBehind) {
  TempDir dir;
  const std::string tmp = dir.file("tmp");
  std::filesystem::create_directory(tmp);
  const std::string source = dir.file("source.txt");
  const std::string output = dir.file("output.txt");
  write_file(source, distinct_words(200000));
  const std::string tmpdir = "TMPDIR=" + tmp;
  char* const envp[] = {const_cast<char*>(tmpdir.c_str()), nullptr};
  char* const argv[] = {const_cast<char*>("vocabulor-cli"), const_cast<char*>("--quiet"),
                        const_cast<char*>(source.c_str()), const_cast<char*>(output.c_str()), nullptr};
  std::mt19937 random(20261213);
  std::uniform_int_distribution<useconds_t> moment(0, 10000);
  int killed = 0;
  for (int i = 0; i < 100; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execve(VOCABULOR_CLI_PATH, argv, envp);
      _exit(127);
    }
    usleep(moment(random));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) ++killed;
    ASSERT_TRUE(std::filesystem::is_empty(tmp)) << "after run " << i;
  }
  EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace vocabulor
