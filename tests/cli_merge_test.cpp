// vocabulor-cli --merge end to end: lists of shards made by separate runs,
// merged flat or in steps, against one run over the shards.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/testing/test_host.h"
#include "cli_fixture.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

using testing::read_file;
using testing::write_file;

using Args = std::vector<std::string>;

class CliMergeTest : public testing::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    const char* texts[] = {
        "The cat saw the Elephant and the elephant saw the cat. Well-known words,\r\nwords!",
        "Elephants don't forget; the ELEPHANT remembers well-known zebras.\n",
        "zebras zebras words Words, and a cat that saw them all",
    };
    for (size_t i = 0; i < std::size(texts); ++i) {
      shards_.push_back(file("shard" + std::to_string(i) + ".txt"));
      write_file(shards_.back(), texts[i]);
    }
  }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Runs the program with `args` and its temporary directory in tmp();
  // returns its status and puts its standard error in `err`.
  int cli(Args args, std::string* err = nullptr) {
    testing::ScopedTempDirectory temp_directory(tmp());
    args.insert(args.begin(), VOCABULOR_CLI_PATH);
    const int status = testing::run_program(args, file("stdout"), file("stderr"));
    // Messages are text lines: CR LF on Windows.
    if (err != nullptr) {
      *err = read_file(file("stderr"));
      for (size_t at; (at = err->find("\r\n")) != std::string::npos;) err->erase(at, 1);
    }
    return status;
  }
  // The lists of the shards, each written with `options`.
  std::vector<std::string> lists(const Args& options) {
    std::vector<std::string> made;
    for (size_t i = 0; i < shards_.size(); ++i) {
      made.push_back(file("list" + std::to_string(i)));
      Args args = options;
      args.insert(args.end(), {"--quiet", shards_[i], made.back()});
      EXPECT_EQ(cli(args), 0);
    }
    return made;
  }

  std::vector<std::string> shards_;
};

TEST_F(CliMergeTest, MergedListsEqualOneRunOverTheShards) {
  struct Case {
    Args options;       // the run's and the merge's
    Args list_options;  // the form of the lists, besides the options
  };
  const Case cases[] = {
      {{}, {"--lf"}},
      {{"--case-insensitive", "--lf"}, {"--count", "--word-size"}},
      {{"--count"}, {"--lf"}},
      {{"--count", "--word-size", "--min", "5", "--break-hyphen"}, {}},
  };
  for (const Case& c : cases) {
    Args whole = c.options;
    whole.insert(whole.end(), {"--quiet", "-o", output()});
    whole.insert(whole.end(), shards_.begin(), shards_.end());
    ASSERT_EQ(cli(whole), 0);
    const std::string expected = read_file(output());
    ASSERT_NE(expected, "");

    Args list_options = c.options;
    list_options.insert(list_options.end(), c.list_options.begin(), c.list_options.end());
    const std::vector<std::string> made = lists(list_options);
    Args flat = c.options;
    flat.insert(flat.end(), {"--merge", "--quiet", "-o", file("flat")});
    flat.insert(flat.end(), made.begin(), made.end());
    ASSERT_EQ(cli(flat), 0);
    EXPECT_EQ(read_file(file("flat")), expected);

    // The first two, then the result with the third.
    Args first = list_options;
    first.insert(first.end(), {"--merge", "--quiet", "-o", file("step"), made[0], made[1]});
    ASSERT_EQ(cli(first), 0);
    Args second = c.options;
    second.insert(second.end(), {"--merge", "--quiet", "-o", file("tree"), file("step"), made[2]});
    ASSERT_EQ(cli(second), 0);
    EXPECT_EQ(read_file(file("tree")), expected);
  }
  EXPECT_TRUE(temp_dir_empty());
}

TEST_F(CliMergeTest, AListThatDoesNotParseFailsTheRunAndLeavesTheOutput) {
  const std::vector<std::string> made = lists({"--count"});
  const std::string good = read_file(made[1]);
  write_file(made[1], good + "zebra\r\n");
  const auto bad_line = std::count(good.begin(), good.end(), '\n') + 1;
  write_file(output(), "before");
  std::string err;
  EXPECT_EQ(cli(Args{"--merge", "--count", "-o", output(), made[0], made[1], made[2]}, &err), 1);
  EXPECT_EQ(err, "Err: [OnBtnGo]: Can't merge word list (" + made[1] + ", line " + std::to_string(bad_line) +
                     ": no count before the word).\n");
  EXPECT_EQ(read_file(output()), "before");
  EXPECT_TRUE(temp_dir_empty());

  // Nor does a word reach a stream: the words wait until every list is read.
  write_file(made[1], good + "      1  zebra!\n");
  EXPECT_EQ(cli(Args{"--merge", "-o", "-", made[0], made[1], made[2]}, &err), 1);
  EXPECT_EQ(err, "Err: [OnBtnGo]: Can't merge word list (" + made[1] + ", line " + std::to_string(bad_line) +
                     ": a word that these settings would split).\n");
  EXPECT_EQ(read_file(file("stdout")), "");
  EXPECT_TRUE(temp_dir_empty());
  for (const auto& entry : std::filesystem::directory_iterator(testing::utf8_path(dir_.path()))) {
    EXPECT_NE(entry.path().filename().string().rfind(".vocabulor-", 0), 0u) << entry.path();
  }
}

}  // namespace
}  // namespace vocabulor
