// vocabulor-cli in shell pipelines: standard input and output, closed
// streams and pipes, stop signals. Driven through bash, so POSIX only.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scan/source_view.h"
#include "support/platform_files.h"
#include "cli_fixture.h"
#include "gzip_bytes.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

using testing::CliResult;
using testing::read_file;
using testing::write_file;

class CliStreamsTest : public testing::CliFixture {
 protected:

  // Runs the CLI with `args`; `input` is the shell's redirection (or a pipe
  // into it, "cmd |") for standard input, `streams` the redirections of its
  // output and error.
  CliResult cli(const std::string& args, const std::string& input = "</dev/null",
                const std::string& streams = "") {
    const std::string redirect = streams.empty() ? " >'" + dir_.file("stdout") + "' 2>'" +
                                                       dir_.file("stderr") + "'"
                                                 : " " + streams;
    const bool piped = !input.empty() && input.back() == '|';
    std::string command = (piped ? input + " " : "") + "TMPDIR='" + tmp() + "' " VOCABULOR_CLI_PATH " " +
                          args + redirect + (piped ? "" : " " + input);
    write_file(dir_.file("stdout"), "");
    write_file(dir_.file("stderr"), "");
    int raw = std::system(("bash -c " + quoted(command)).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir_.file("stderr")),
            read_file(dir_.file("stdout"))};
  }
  static std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }
  std::string q(const std::string& path) const { return "'" + path + "'"; }
  std::string paths() const { return "'" + source() + "' '" + output() + "'"; }
};

TEST_F(CliStreamsTest, DashReadsStandardInputAndWritesStandardOutput) {
  std::string big;
  for (uint32_t i = 0; i < 300000; ++i) {
    big += 'w';
    big += std::to_string(i * 7919u % 100003u);
    big += "x ";
  }
  for (char& c : big) {
    if (c >= '0' && c <= '9') c = static_cast<char>('a' + (c - '0'));
  }
  write_file(dir_.file("big.txt"), big);
  CliResult from_file = cli("--lf " + q(dir_.file("big.txt")) + " -");
  ASSERT_EQ(from_file.status, 0) << from_file.err;
  ASSERT_GT(from_file.out.size(), 100000u);
  struct Case {
    std::string input;
    std::string args;
    std::string out;
  } cases[] = {
      {"printf 'zebra Zebra zebra' |", "--lf - -", "zebra\nZebra\n"},
      {"<" + q(source()), "- -", "Elephant\r\nelephant\r\n"},
      {"cat " + q(dir_.file("big.txt")) + " |", "--lf - -", from_file.out},  // a pipe of 2 MB
      {"<" + q(dir_.file("big.txt")), "--lf - -", from_file.out},           // a file, mapped as it is
      {"printf 'zebra elephant' |", "--lf -o - " + q(source()) + " -", "Elephant\nelephant\nzebra\n"},
  };
  for (const Case& c : cases) {
    CliResult r = cli(c.args, c.input);
    EXPECT_EQ(r.status, 0) << c.input << " " << c.args << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.input << " " << c.args;
    EXPECT_TRUE(temp_dir_empty()) << c.args;
  }
  // An empty input is an empty list, as with sort.
  CliResult empty = cli("- -", "printf '' |");
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out, "");
  EXPECT_TRUE(temp_dir_empty());
}

// A source that is not a regular file with a size is read to its end, as
// standard input is; an empty one adds nothing.
TEST_F(CliStreamsTest, SourcesThatAreStreamsAreReadToTheirEnd) {
  const std::string fifo = dir_.file("fifo");
  write_file(dir_.file("empty.txt"), "");
  struct Case {
    std::string script;  // bash; $CLI runs the program
    std::string out;
  } cases[] = {
      {"mkfifo " + q(fifo) + "; (sleep 0.2; printf 'zebra giraffe' >" + q(fifo) + ") & $CLI --lf " + q(fifo) +
           " -; wait",
       "zebra\ngiraffe\n"},
      {"$CLI --lf -o - <(printf 'zebra') " + q(source()) + " <(printf 'giraffe zebra')",
       "zebra\nElephant\nelephant\ngiraffe\n"},
      {"$CLI --lf /proc/sys/kernel/ostype -", "Linux\n"},
      {"$CLI --lf -o - " + q(dir_.file("empty.txt")) + " " + q(source()) + " /dev/null",
       "Elephant\nelephant\n"},
      {"$CLI --lf " + q(dir_.file("empty.txt")) + " -", ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(fifo);
    const std::string script = "CLI='TMPDIR=" + tmp() + " " VOCABULOR_CLI_PATH "'; CLI=\"env $CLI\"; (" + c.script +
                               ") >" + q(dir_.file("stdout")) + " 2>" + q(dir_.file("stderr"));
    EXPECT_EQ(std::system(("bash -c " + quoted(script)).c_str()), 0) << c.script << read_file(dir_.file("stderr"));
    EXPECT_EQ(read_file(dir_.file("stdout")), c.out) << c.script;
    EXPECT_TRUE(temp_dir_empty()) << c.script;
  }
}

// A writer that dies part way ends a plain stream there: the list holds the
// words of what arrived, the last one as far as it came. gzip data that ends
// early fails the run, naming the source, and nothing is written.
TEST_F(CliStreamsTest, AWriterThatDiesPartWayEndsTheSourceThere) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "word" + std::string(1, static_cast<char>('a' + i % 26)) + "q ";
  const std::string gzip = testing::gzip_member(text);
  write_file(dir_.file("text.gz"), gzip);
  const std::string half = std::to_string(gzip.size() / 2);
  std::string whole;
  for (int i = 0; i < 26; ++i) whole += "word" + std::string(1, static_cast<char>('a' + i)) + "q\n";
  const std::string dies = "; kill -9 $BASHPID) |";
  struct Case {
    std::string input;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"(printf 'alpha bravo charl'" + dies, 0, "alpha\nbravo\ncharl\n", ""},
      {"(head -c " + half + " " + q(dir_.file("text.gz")) + dies, 1, "",
       "Err: [OnBtnGo]: Can't read Src file (standard input: The gzip data ends too soon).\n"},
      {"(cat " + q(dir_.file("text.gz")) + dies, 0, whole, ""},
  };
  for (Case& c : cases) {
    std::filesystem::remove(output());
    CliResult r = cli("--lf - " + q(output()), c.input);
    EXPECT_EQ(r.status, c.status) << c.input << ": " << r.err;
    EXPECT_EQ(r.err, c.err) << c.input;
    if (c.status == 0) {
      EXPECT_EQ(read_file(output()), c.out) << c.input;
    } else {
      EXPECT_FALSE(std::filesystem::exists(output())) << c.input;
    }
    EXPECT_TRUE(temp_dir_empty()) << c.input;
  }
}

TEST_F(CliStreamsTest, AClosedPipeFailsTheRunWithItsMessage) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "word" + std::string(1, static_cast<char>('a' + i % 26)) +
                                           std::string(1, static_cast<char>('a' + i / 26 % 26)) +
                                           std::string(1, static_cast<char>('a' + i / 676 % 26)) + " ";
  write_file(source(), text);
  for (const char* options : {"--count", ""}) {
    CliResult r = cli(std::string(options) + " " + q(source()) + " -", "</dev/null",
                      "2>" + q(dir_.file("stderr")) + " | true; exit ${PIPESTATUS[0]}");
    EXPECT_EQ(r.status, 1) << options;
    EXPECT_EQ(r.err.rfind("Err: [OnBtnGo]: Can't write Out file (Broken pipe).", 0), 0u) << r.err;
    EXPECT_TRUE(temp_dir_empty());
  }
}

TEST_F(CliStreamsTest, ClosedStandardStreamsNeverReceiveTheOutput) {
  CliResult r = cli(paths(), "<&-", ">&- 2>&-");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(output()), "Elephant\r\nelephant\r\n");
  r = cli("'" + dir_.file("missing") + "' " + q(output()), "<&-", ">&- 2>&-");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(output()), "Elephant\r\nelephant\r\n");
  // Named with "-", a closed stream fails the run; the null device that
  // stands in for it is never the list's destination or source.
  const std::string err = " 2>" + q(dir_.file("stderr"));
  struct Case {
    std::string args, input, streams, message;
  } cases[] = {
      {q(source()) + " -", "</dev/null", ">&-" + err,
       "Err: [OnBtnGo]: Can't create Out file (Standard output is closed).\n"},
      {"- " + q(output()), "<&-", err,
       "Err: [OnBtnSrc]: Can't open Src file (standard input: Standard input is closed).\n"},
      {"--help", "</dev/null", ">/dev/full" + err,
       "vocabulor-cli: can't write to standard output (No space left on device)\n"},
  };
  for (const Case& c : cases) {
    r = cli(c.args, c.input, c.streams);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.err, c.message) << c.args;
    EXPECT_EQ(read_file(output()), "Elephant\r\nelephant\r\n") << c.args;
  }
}

// Only Windows has the classic limit of 260 bytes; here a path is as long
// as the system takes.
TEST_F(CliStreamsTest, PathsLongerThanTheClassicLimitWork) {
  const std::string folder = dir_.file(std::string(120, 'd') + "/" + std::string(120, 'e'));
  std::filesystem::create_directories(folder);
  const std::string long_output = folder + "/" + std::string(60, 'o') + ".txt";
  ASSERT_GT(long_output.size(), 300u);
  CliResult r = cli("--lf " + q(source()) + " " + q(long_output));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(long_output), "Elephant\nelephant\n");
}

// Waits, with the run blocked reading standard input, until it waits in poll
// for more of the input, then sends the signal.
TEST_F(CliStreamsTest, AStopSignalEndsTheRunWithInterruptedAndLeavesNothing) {
  const std::string fifo = dir_.file("fifo");
  struct Case {
    const char* signal;
    int status;
  } cases[] = {{"INT", 130}, {"TERM", 143}, {"HUP", 129}};
  for (const Case& c : cases) {
    std::filesystem::remove(fifo);
    const std::string script =
        "mkfifo " + q(fifo) + "; exec 3<>" + q(fifo) + "; printf 'zebra ' >&3; TMPDIR=" + q(tmp()) +
        " " VOCABULOR_CLI_PATH " - " + q(output()) + " <" + q(fifo) + " 2>" + q(dir_.file("stderr")) +
        " & pid=$!; for i in $(seq 1000); do grep -q poll /proc/$pid/wchan 2>/dev/null && break; "
        "sleep 0.01; done; kill -" + c.signal + " $pid; wait $pid; echo $? >" + q(dir_.file("status"));
    ASSERT_EQ(std::system(("bash -c " + quoted(script)).c_str()), 0);
    EXPECT_EQ(read_file(dir_.file("status")), std::to_string(c.status) + "\n") << c.signal;
    EXPECT_EQ(read_file(dir_.file("stderr")), "Interrupted.\n") << c.signal;
    EXPECT_FALSE(std::filesystem::exists(output())) << c.signal;
    EXPECT_TRUE(temp_dir_empty()) << c.signal;
  }
}

}  // namespace
}  // namespace vocabulor
