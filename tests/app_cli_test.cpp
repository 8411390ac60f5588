// vocabulor-cli end to end: exit status, messages and files.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "scan/source_view.h"
#include "support/platform_files.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// status is -1 when the shell did not exit normally.
struct CliResult {
  int status;
  std::string err;
  std::string out;
};

class CliTest : public ::testing::Test {
 protected:
  // Every test gets an empty tmp folder that the run's TMPDIR points at, so temp_dir_empty shows
  // whether the CLI left temporary files behind.
  void SetUp() override {
    std::filesystem::create_directory(tmp());
    write_file(source(), "The cat saw the Elephant and the elephant saw the cat.");
  }
  std::string tmp() const { return dir_.file("tmp"); }
  std::string source() const { return dir_.file("source.txt"); }
  std::string output() const { return dir_.file("out.txt"); }

  // args are pasted into the shell line unquoted, so callers single-quote their paths. Standard
  // input comes from /dev/null and both output streams go to files that are read back after
  // std::system returns, whose value is a wait status.
  CliResult cli(const std::string& args) {
    std::string command = "TMPDIR='" + tmp() + "' " VOCABULOR_CLI_PATH " " + args + " >'" +
                          dir_.file("stdout") + "' 2>'" + dir_.file("stderr") + "' </dev/null";
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir_.file("stderr")),
            read_file(dir_.file("stdout"))};
  }
  // Single quotes keep the shell from splitting or expanding the temporary folder's path.
  std::string paths() const { return "'" + source() + "' '" + output() + "'"; }
  bool temp_dir_empty() const { return std::filesystem::is_empty(tmp()); }

  TempDir dir_;
};

TEST_F(CliTest, RunsWithOptionsAndExitsZero) {
  // With case folding and lengths from 5 to 9, Elephant and elephant merge into one line that the
  // word-size column shows as 8. Lines end in CR LF.
  CliResult r = cli("--case-insensitive --word-size --min 5 --max=9 --quiet " + paths());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(output()), "  8  elephant\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(temp_dir_empty());

  // In the expected list, under_score splits into two words, while Therefore, the and any part of
  // don't do not appear.
  write_file(source(), "Therefore the elephant under_score don't");
  r = cli("--stop-words internal --break-underscore --break-apostrophe " + paths());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(output()), "elephant\r\nunder\r\nscore\r\n");
}

TEST_F(CliTest, AMemoryCapChangesNothingInTheOutput) {
  std::string text;
  // Builds 30000 distinct words: w followed by five base-26 digits of i, least significant first.
  // For example, i = 27 gives wbbaaa. Every third word is followed by elephant.
  for (int i = 0; i < 30000; ++i) {
    std::string word = "w";
    for (int n = i, k = 0; k < 5; ++k, n /= 26) word += static_cast<char>('a' + n % 26);
    text += word + (i % 3 == 0 ? " elephant " : " ");
  }
  write_file(source(), text);
  CliResult plain = cli("--quiet " + paths());
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string expected = read_file(output());
  // Every cap, tiny or large, must give byte for byte the uncapped run's list and leave no
  // temporary files.
  for (const char* size : {"1", "300k", "2M", "1G"}) {
    CliResult r = cli(std::string("--quiet --memory ") + size + " " + paths());
    EXPECT_EQ(r.status, 0) << size << r.err;
    EXPECT_EQ(read_file(output()), expected) << size;
    EXPECT_TRUE(temp_dir_empty()) << size;
  }
}

TEST_F(CliTest, UsageErrorsExitTwoWithAReasonAndTouchNothing) {
  // A 261-character name must be refused as a usage error, whether it is given as the source or as
  // the output.
  const std::string too_long(261, 'x');
  // Each entry must be refused with status 2 before any output exists. The entries cover bad or
  // missing option values, an unknown stop-word list, zero, malformed or overflowing memory sizes,
  // an unknown option, too few or too many paths, and over-long names.
  for (const std::string& args :
       {"--min 3 " + paths(), "--max 11 " + paths(), "--min abc " + paths(), "--min " + paths(),
        "--stop-words external " + paths(), "--memory 0 " + paths(), "--memory 12X " + paths(),
        "--memory 1MB " + paths(), "--memory " + paths(), "--memory 99999999999G " + paths(), "--frobnicate " + paths(), "'" + source() + "'",
        paths() + " extra", "'" + too_long + "' '" + output() + "'",
        "'" + source() + "' '" + too_long + "'"}) {
    CliResult r = cli(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("usage: vocabulor-cli"), std::string::npos) << args;
    EXPECT_FALSE(std::filesystem::exists(output())) << args;
  }
}

TEST_F(CliTest, RunFailuresExitOneWithTheMessage) {
  write_file(dir_.file("empty.txt"), "");
  // A source that another open holds for writing.
  write_file(dir_.file("locked.txt"), "words");
  // Held open for writing until the loop ends, so the locked.txt case meets a conflicting open.
  FileHandle writer = kInvalidFile;
  ASSERT_TRUE(platform_open(dir_.file("locked.txt").c_str(), {FileAccess::Write, Disposition::OpenExisting},
                            &writer).ok());
  const std::string cant_open = "Err: [OnBtnSrc]: Can't open Src file (";
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"'" + dir_.file("missing") + "' '" + output() + "'", cant_open + strerror(ENOENT) + ").\n"},
      {"'" + dir_.file("empty.txt") + "' '" + output() + "'", cant_open + "The file is empty).\n"},
      {"'" + dir_.path() + "' '" + output() + "'", cant_open + strerror(EISDIR) + ").\n"},
      {"'" + dir_.file("locked.txt") + "' '" + output() + "'",
       cant_open + "File is in use by another open that excludes this one).\n"},
      {"'" + source() + "' ''", "Err: [OnBtnGo]: Gimme Out file name.\n"},
      {"'" + source() + "' '" + dir_.file("no/such/dir/out.txt") + "'", "Err: [OnBtnGo]: Can't create Out file"},
      {"'" + source() + "' '" + dir_.path() + "'", "Err: [OnBtnGo]: Can't create Out file"},
  };
  // Every run failure must exit with 1, create no output and leave the temporary folder empty.
  for (const Case& c : cases) {
    CliResult r = cli(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    // rfind(message, 0) == 0 checks that err starts with message. The Can't create Out file cases
    // stop before the reason because it varies with the cause.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.args << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(output())) << c.args;
    EXPECT_TRUE(temp_dir_empty()) << c.args;
  }
  platform_close(writer);
}

TEST_F(CliTest, SourceWithoutLettersGivesAnEmptyOutput) {
  // Only digits, a line break, and control and high bytes. The run still succeeds and creates an
  // empty output.
  write_file(source(), "1234 5678\r\n\x01\xff\xfe");
  CliResult r = cli(paths());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(output()));
  EXPECT_EQ(read_file(output()), "");
}

TEST_F(CliTest, TwoRunsAtOnceOnOneSourceEachWriteTheirOwnOutput) {
  std::string text;
  // The two suffix letters cycle through 26 × 26 = 676 distinct words, each 6 letters long.
  for (int i = 0; i < 200000; ++i) text += "word" + std::string(1, static_cast<char>('a' + i % 26)) +
                                           std::string(1, static_cast<char>('a' + i / 26 % 26)) + " ";
  write_file(source(), text);
  const std::string run = VOCABULOR_CLI_PATH " --quiet '" + source() + "' '";
  // Both runs start in the background of one bash, and each writes its own exit status to a file
  // that is checked after wait.
  const std::string script = "TMPDIR='" + tmp() + "'; export TMPDIR; (" + run + dir_.file("a") +
                             "'; echo $? > '" + dir_.file("a.status") + "') & (" + run +
                             dir_.file("b") + "'; echo $? > '" + dir_.file("b.status") + "') & wait";
  ASSERT_EQ(std::system(("bash -c \"" + script + "\"").c_str()), 0);
  EXPECT_EQ(read_file(dir_.file("a.status")), "0\n");
  EXPECT_EQ(read_file(dir_.file("b.status")), "0\n");
  EXPECT_EQ(read_file(dir_.file("a")), read_file(dir_.file("b")));
  // 676 lines of 6 letters plus CR LF give 676 × 8 bytes.
  EXPECT_EQ(read_file(dir_.file("a")).size(), 26u * 26u * 8u);
  EXPECT_TRUE(temp_dir_empty());
}

TEST_F(CliTest, ASourceHeldByTheDialogCanBeReadButNotOverwritten) {
  // While the source is held, another run can still read it. Naming it as the output must fail
  // with a create error and leave its bytes as they were.
  SourceView held;  // as the dialog holds a source after a failed run
  ASSERT_TRUE(held.open(source().c_str()));
  const std::string before = read_file(source());
  CliResult reader = cli(paths());
  EXPECT_EQ(reader.status, 0) << reader.err;
  // With default settings the two spellings stay separate lines.
  EXPECT_EQ(read_file(output()), "Elephant\r\nelephant\r\n");
  CliResult writer = cli("'" + output() + "' '" + source() + "'");
  EXPECT_EQ(writer.status, 1);
  EXPECT_EQ(writer.err.rfind("Err: [OnBtnGo]: Can't create Out file", 0), 0u) << writer.err;
  EXPECT_EQ(read_file(source()), before);
}

TEST_F(CliTest, HelpAndVersion) {
  // Help and version print to standard output and exit 0.
  CliResult help = cli("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--stop-words"), std::string::npos);
  CliResult version = cli("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("vocabulor-cli ", 0), 0u);
}

}  // namespace
}  // namespace vocabulor
