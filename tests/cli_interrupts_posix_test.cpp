// vocabulor-cli stopped by a signal wherever it waits or works, and its stop
// words held to the memory budget. POSIX only: FIFOs, pipes, /proc.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

using testing::read_file;
using testing::write_file;

constexpr char kEarlier[] = "an earlier list\n";

// Where the run is when the signal is sent.
enum class Phase {
  StopFifoNoWriter,     // waiting for a stop-word FIFO's writer to open it
  StopFifoSilent,       // the writer has it open and writes nothing
  StopWordsEndless,     // reading /dev/zero as stop words
  SourceFifoNoWriter,   // waiting for a source FIFO's writer
  OutputPipeFull,       // the list on standard output, its reader not reading
  CountListingBlocked,  // the same while writing the counted list
};

struct InterruptCase {
  const char* name;
  Phase phase;
  int signal_number;
};

void PrintTo(const InterruptCase& c, std::ostream* out) { *out << c.name; }

class CliInterrupts : public testing::CliFixture, public ::testing::WithParamInterface<InterruptCase> {
 protected:
  std::string fifo() const { return dir_.file("fifo"); }

  // Many distinct words: a list far larger than a pipe holds.
  void write_large_source() {
    std::string text;
    for (uint32_t i = 0; i < 100000; ++i) {
      std::string word = "w";
      for (uint32_t n = i; n > 0; n /= 26) word += static_cast<char>('a' + n % 26);
      text += word + " ";
    }
    write_file(source(), text);
  }

  // Starts the CLI with standard output on `out` and error on a file.
  pid_t start(const std::vector<std::string>& args, int out) {
    const int err = ::open(dir_.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("TMPDIR", tmp().c_str(), 1);
      const int in = ::open("/dev/null", O_RDONLY);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char*> argv{const_cast<char*>(VOCABULOR_CLI_PATH)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    ::close(err);
    return pid;
  }

  // True once the process holds an open descriptor on `path`.
  static bool holds(pid_t pid, const std::string& path) {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
      if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
    }
    return false;
  }

  // True once the pipe holds all it can: its writer waits.
  static bool full(int read_end) {
    int held = 0;
    return ioctl(read_end, FIONREAD, &held) == 0 && held >= fcntl(read_end, F_GETPIPE_SZ);
  }

  // Polls `ready` for up to ten seconds.
  template <typename Ready>
  static bool wait_for(Ready ready) {
    for (int i = 0; i < 1000; ++i) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The exit status, or -1 when the process had not ended within ten
  // seconds (it is then killed).
  static int wait_exit(pid_t pid) {
    int raw = 0;
    if (!wait_for([&] { return waitpid(pid, &raw, WNOHANG) == pid; })) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      return -1;
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
};

TEST_P(CliInterrupts, EndsWithInterruptedAndLeavesTheEarlierOutput) {
  const InterruptCase& c = GetParam();
  write_file(output(), kEarlier);
  ASSERT_EQ(mkfifo(fifo().c_str(), 0600), 0);
  int pipe_ends[2] = {-1, -1};
  ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
  std::vector<std::string> args;
  std::string held;  // what the run holds open once it waits there
  switch (c.phase) {
    case Phase::StopFifoNoWriter:
      args = {"--stop-words", fifo(), source(), output()};
      held = fifo();
      break;
    case Phase::StopFifoSilent:
      args = {"--stop-words", fifo(), source(), output()};
      held = fifo();
      break;
    case Phase::StopWordsEndless:
      args = {"--memory", "64G", "--stop-words", "/dev/zero", source(), output()};
      held = "/dev/zero";
      break;
    case Phase::SourceFifoNoWriter:
      args = {fifo(), output()};
      held = fifo();
      break;
    case Phase::OutputPipeFull:
      write_large_source();
      args = {source(), "-"};
      break;
    case Phase::CountListingBlocked:
      write_large_source();
      args = {"--count", source(), "-"};
      break;
  }
  int writer = -1;  // the silent writer of the FIFO
  const pid_t pid = start(args, pipe_ends[1]);
  ::close(pipe_ends[1]);
  const bool ready = held.empty() ? wait_for([&] { return full(pipe_ends[0]); })
                                  : wait_for([&] { return holds(pid, held); });
  EXPECT_TRUE(ready);
  // Opened once the run holds the FIFO, so that the run, not this process,
  // is what the wait above saw holding it.
  if (c.phase == Phase::StopFifoSilent) writer = ::open(fifo().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  kill(pid, c.signal_number);
  EXPECT_EQ(wait_exit(pid), 128 + c.signal_number);
  ::close(pipe_ends[0]);
  if (writer >= 0) ::close(writer);
  EXPECT_EQ(read_file(dir_.file("stderr")), "Interrupted.\n");
  EXPECT_EQ(read_file(output()), kEarlier);
  EXPECT_TRUE(temp_dir_empty());
}

INSTANTIATE_TEST_SUITE_P(
    Phases, CliInterrupts,
    ::testing::Values(InterruptCase{"stop_fifo_no_writer", Phase::StopFifoNoWriter, SIGINT},
                      InterruptCase{"stop_fifo_silent", Phase::StopFifoSilent, SIGTERM},
                      InterruptCase{"stop_words_endless", Phase::StopWordsEndless, SIGHUP},
                      InterruptCase{"source_fifo_no_writer", Phase::SourceFifoNoWriter, SIGINT},
                      InterruptCase{"output_pipe_full", Phase::OutputPipeFull, SIGTERM},
                      InterruptCase{"count_listing_blocked", Phase::CountListingBlocked, SIGHUP}),
    [](const auto& row) { return std::string(row.param.name); });

class CliStopWordBudget : public testing::CliFixture {
 protected:
  // Runs a bash script in which $CLI is the program; its status and error.
  testing::CliResult script(const std::string& text) {
    const std::string run = "CLI='env TMPDIR=" + tmp() + " " VOCABULOR_CLI_PATH "'; (" + text + ") >'" +
                            dir_.file("stdout") + "' 2>'" + dir_.file("stderr") + "'";
    std::string quoted = "'";
    for (char ch : run) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    const int raw = std::system(("bash -c " + quoted + "'").c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(dir_.file("stderr")),
            read_file(dir_.file("stdout"))};
  }
};

// A stop-word file that does not fit in the budget fails the run with one
// message naming its size and the budget; the earlier output stays.
TEST_F(CliStopWordBudget, StopWordsBeyondTheBudgetFailTheRun) {
  std::string large;  // 2 MiB of distinct words
  for (uint32_t i = 0; large.size() < (2u << 20); ++i) {
    large += "s";
    for (uint32_t n = i; n > 0; n /= 26) large += static_cast<char>('a' + n % 26);
    large += "\n";
  }
  large.resize(2u << 20);
  write_file(dir_.file("large.txt"), large);
  // Few bytes, but too many distinct words for the tree's share.
  write_file(dir_.file("dense.txt"), large.substr(0, 100 * 1024));
  const std::string tail = " of stop words do not fit in the memory budget of 1.0 MiB).\n";
  struct Case {
    std::string stop_file;
    std::string size;  // as the message gives it
  } cases[] = {
      {dir_.file("large.txt"), "2.0 MiB"},
      {dir_.file("dense.txt"), "100.0 KiB"},
      {"/dev/zero", "more than "},  // an endless stream: what was read
  };
  for (const Case& c : cases) {
    write_file(output(), kEarlier);
    testing::CliResult r = script("$CLI --memory 1M --stop-words '" + c.stop_file + "' '" + source() + "' '" +
                                  output() + "'");
    EXPECT_EQ(r.status, 1) << c.stop_file;
    const std::string head = "Err: [OnBtnGo]: Can't read stop-word file (" + c.stop_file + ": " + c.size;
    EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
    EXPECT_TRUE(r.err.size() >= tail.size() && r.err.substr(r.err.size() - tail.size()) == tail) << r.err;
    EXPECT_EQ(read_file(output()), kEarlier) << c.stop_file;
    EXPECT_TRUE(temp_dir_empty()) << c.stop_file;
  }
  // Within the budget the same kind of file serves.
  write_file(dir_.file("small.txt"), "elephant\n");
  write_file(source(), "zebra elephant giraffe");
  testing::CliResult r = script("$CLI --lf --memory 1M --stop-words '" + dir_.file("small.txt") + "' '" +
                                source() + "' -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "zebra\ngiraffe\n");
}

// A stop-word FIFO is read to its end, however late its writer opens it.
TEST_F(CliStopWordBudget, AStopWordFifoWaitsForItsWriter) {
  const std::string fifo = dir_.file("fifo");
  write_file(source(), "zebra elephant giraffe");
  testing::CliResult r = script("mkfifo '" + fifo + "'; (sleep 0.3; printf 'giraffe\\nelephant' >'" + fifo +
                                "') & $CLI --lf --stop-words '" + fifo + "' '" + source() + "' -; wait");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "zebra\n");
}

}  // namespace
}  // namespace vocabulor
