// vocabulor-cli never destroys a file of the user's: every file in the
// folder of a run is compared before and after, by inode and byte for byte.
// Driven through bash (links, FIFOs, redirections), so POSIX only.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "cli_fixture.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

using testing::read_file;
using testing::write_file;

// What a name in the folder is: its inode, its kind and what it holds (a
// link's text, a regular file's bytes).
struct Entry {
  ino_t inode;
  mode_t kind;
  std::string bytes;
  bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

void PrintTo(const Entry& e, std::ostream* os) { *os << "inode " << e.inode << " \"" << e.bytes << "\""; }

struct Case {
  const char* name;
  const char* setup;    // shell commands run in the folder first
  const char* command;  // the arguments and redirections of the run
  int status;
  const char* message;  // the start of standard error
  const char* changed;  // the one name whose file may change, or ""
  const char* list;     // what `changed` then holds
  bool no_temp_directory = false;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"output_is_a_later_source", "", "-o p.txt s1.txt p.txt", 1,
     "Err: [OnBtnGo]: Can't create Out file (p.txt is also the source p.txt).", "", ""},
    {"output_is_a_hard_link_of_a_source", "ln p.txt h.txt", "-o h.txt s1.txt p.txt", 1,
     "Err: [OnBtnGo]: Can't create Out file (h.txt is also the source p.txt).", "", ""},
    {"output_is_a_link_to_a_source", "ln -s p.txt l.txt", "-o l.txt s1.txt p.txt", 1,
     "Err: [OnBtnGo]: Can't create Out file (l.txt is also the source p.txt).", "", ""},
    {"output_is_the_first_source", "", "p.txt ./p.txt", 1,
     "Err: [OnBtnGo]: Can't create Out file (./p.txt is also the source p.txt).", "", ""},
    {"output_is_standard_input_later", "", "-o p.txt s1.txt - <p.txt", 1,
     "Err: [OnBtnGo]: Can't create Out file (p.txt is also the source standard input).", "", ""},
    {"output_is_standard_input", "", "- p.txt <p.txt", 1,
     "Err: [OnBtnGo]: Can't create Out file (p.txt is also the source standard input).", "", ""},
    {"standard_output_is_a_source", "", "-o - s1.txt p.txt >>p.txt", 1,
     "Err: [OnBtnGo]: Can't create Out file (standard output is also the source p.txt).", "", ""},
    {"output_is_the_stop_word_file", "ln -s stop.txt sl.txt", "--stop-words internal,stop.txt s1.txt sl.txt", 1,
     "Err: [OnBtnGo]: Can't create Out file (sl.txt is also the stop-word file stop.txt).", "", ""},
    {"missing_source_keeps_the_old_list", "", "-o out.txt s1.txt missing.txt", 1,
     "Err: [OnBtnSrc]: Can't open Src file (missing.txt: ", "", ""},
    {"missing_temporary_directory", "", "s1.txt out.txt", 1,
     "Err: [OnBtnGo]: Can't make temp file (TMPDIR names no directory: ", "", "", true},
    // The run holds the FIFO's other end itself, so that opening it waits for no one.
    {"a_fifo_as_output_of_a_failed_run_stays", "mkfifo f.fifo", "-o f.fifo s1.txt 3<>f.fifo", 1,
     "Err: [OnBtnGo]: Can't make temp file (TMPDIR names no directory: ", "", "", true},
    {"a_link_as_output_replaces_its_target", "ln -s out.txt l.txt", "--lf s1.txt l.txt", 0, "", "out.txt",
     "precious\n"},
    {"a_hard_link_as_output_leaves_its_twin", "ln out.txt h.txt", "--lf s1.txt h.txt", 0, "", "h.txt",
     "precious\n"},
};

class CliUserFiles : public testing::CliFixture, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    std::filesystem::create_directory(dir_.file("run"));
    write_file(file("s1.txt"), "precious precious");
    write_file(file("p.txt"), "precious words of the user\n");
    write_file(file("stop.txt"), "nothing\n");
    write_file(file("out.txt"), "an earlier list\n");
  }
  std::string file(const std::string& name) const { return dir_.file("run/" + name); }

  // Every name in the run's folder.
  Snapshot snapshot() const {
    Snapshot names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.file("run"))) {
      struct stat info = {};
      const std::string path = entry.path().string();
      if (lstat(path.c_str(), &info) != 0) continue;
      const mode_t kind = info.st_mode & S_IFMT;
      std::string bytes;
      if (S_ISLNK(info.st_mode)) bytes = std::filesystem::read_symlink(path).string();
      if (S_ISREG(info.st_mode)) bytes = read_file(path);
      names[entry.path().filename().string()] = Entry{info.st_ino, kind, bytes};
    }
    return names;
  }

  // Runs a line of bash in the run's folder; its exit status.
  int shell(const std::string& line) const {
    const int raw = std::system(("cd '" + dir_.file("run") + "' && bash -c \"" + line + "\"").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  int run(const std::string& command, const std::string& tmpdir) const {
    return shell("TMPDIR='" + tmpdir + "' " VOCABULOR_CLI_PATH " --quiet " + command + " 2>'" +
                 dir_.file("stderr") + "'");
  }
};

TEST_P(CliUserFiles, OnlyTheOutputChangesAndOnlyWhenTheRunSucceeds) {
  const Case& c = GetParam();
  // The names the setup makes are part of the folder before the run.
  ASSERT_EQ(shell(std::string("true ") + (c.setup[0] != '\0' ? "&& " : "") + c.setup), 0);
  const Snapshot before = snapshot();
  EXPECT_EQ(run(c.command, c.no_temp_directory ? dir_.file("no/such/dir") : tmp()), c.status);
  const std::string err = read_file(dir_.file("stderr"));
  EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
  const Snapshot after = snapshot();
  for (const auto& [name, entry] : before) {
    if (name == c.changed) continue;
    ASSERT_TRUE(after.count(name)) << name << " is gone";
    EXPECT_EQ(after.at(name), entry) << name;
  }
  if (c.changed[0] != '\0') {
    ASSERT_TRUE(after.count(c.changed));
    EXPECT_EQ(after.at(c.changed).bytes, c.list);
    EXPECT_EQ(after.size(), before.size());
  } else {
    EXPECT_EQ(after, before);
  }
  EXPECT_TRUE(temp_dir_empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.file("no"))) << "a temporary directory was made";
}

INSTANTIATE_TEST_SUITE_P(Table, CliUserFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vocabulor
