// The real program started as a user starts it: with a file argument, and
// again without one, in a home of the test's own, where the settings of the
// first start are kept for the second.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gtk/x_input.h"
#include "tests/temp_dir.h"

extern char** environ;

namespace vocabulor::gui_testing {
namespace {

using namespace std::chrono_literals;
using vocabulor::testing::read_file;
using vocabulor::testing::TempDir;
using vocabulor::testing::write_file;

// Generous: only a hung process gets near it.
constexpr auto kPatience = 30s;
constexpr char kCounted[] = "      1  Elephant\r\n      1  elephant\r\n";

class ProgramStartTest : public ::testing::Test {
 protected:
  ProgramStartTest() {
    std::filesystem::create_directory(home.file("run"));
    std::filesystem::create_directory(home.file("texts"));
    write_file(source, "The cat saw the Elephant and the elephant saw the cat.");
  }
  ~ProgramStartTest() override {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }

  // The program with the test's own HOME (no XDG_CONFIG_HOME: the default
  // place under it) and lock directory.
  void start(const std::vector<std::string>& arguments) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry = *variable;
      if (entry.starts_with("HOME=") || entry.starts_with("XDG_CONFIG_HOME=") ||
          entry.starts_with("XDG_RUNTIME_DIR=")) {
        continue;
      }
      environment.push_back(entry);
    }
    environment.push_back("HOME=" + home.path());
    environment.push_back("XDG_RUNTIME_DIR=" + home.file("run"));
    std::vector<std::string> argv_text = {VOCABULOR_GUI_PATH};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid, VOCABULOR_GUI_PATH, nullptr, nullptr, argv.data(), envp.data()), 0);
    ASSERT_TRUE(until([&] { return focus_window("Vocabulor", pid); })) << "no dialog took the focus";
    std::this_thread::sleep_for(300ms);  // the toolkit hands the focus on to the first edit
  }

  // The exit status once the program has ended; -1 when it has not.
  int wait_for_exit() {
    int status = -1;
    const bool ended = until([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    pid = 0;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  template <typename Done>
  static bool until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  TempDir home;
  const std::string source = home.file("texts/book.txt");
  const std::string output = home.file("texts/book-words.txt");  // the one proposed
  pid_t pid = 0;
};

TEST_F(ProgramStartTest, AFileArgumentAndSettingsKeptForTheNextStart) {
  start({source});
  ASSERT_TRUE(press_keys("alt+c Return"));
  ASSERT_TRUE(until([&] { return read_file(output) == kCounted; })) << read_file(output);
  ASSERT_TRUE(press_keys("Escape"));
  EXPECT_EQ(wait_for_exit(), 0);

  const std::string settings = read_file(home.file(".config/vocabulor/vocabulor.ini"));
  EXPECT_NE(settings.find("\nsource=" + source + "\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\nword_count=1\n"), std::string::npos) << settings;

  // Started again without a file: the same source, output and options.
  std::filesystem::remove(output);
  start({});
  ASSERT_TRUE(press_keys("Return"));
  EXPECT_TRUE(until([&] { return read_file(output) == kCounted; })) << read_file(output);
  ASSERT_TRUE(press_keys("Escape"));
  EXPECT_EQ(wait_for_exit(), 0);
}

}  // namespace
}  // namespace vocabulor::gui_testing
