// The real program as a single instance: a second copy ends at once with
// status 0 while the first runs, and a copy started after the first has
// ended runs normally.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/temp_dir.h"

extern char** environ;

namespace vocabulor::gui_testing {
namespace {

using namespace std::chrono_literals;

// Generous: only a hung process gets near it.
constexpr auto kPatience = 30s;

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() {
    // A private lock directory, so that no other copy of the program matters.
    const char* previous = getenv("XDG_RUNTIME_DIR");
    if (previous != nullptr) previous_runtime_dir_ = previous;
    had_runtime_dir_ = previous != nullptr;
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  }

  ~SingleInstanceTest() override {
    for (pid_t pid : running_) stop(pid);
    if (had_runtime_dir_) {
      setenv("XDG_RUNTIME_DIR", previous_runtime_dir_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  pid_t start() {
    char program[] = VOCABULOR_GUI_PATH;
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
    running_.push_back(pid);
    return pid;
  }

  // The exit status once the process has ended, or -1 when it is still
  // running after kPatience (or was ended by a signal).
  int wait_for_exit(pid_t pid) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        std::erase(running_, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

  bool running(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
  }

  // Whether `pid` holds the instance lock, as the kernel lists it.
  bool holds_lock(pid_t pid) {
    struct stat info = {};
    if (stat(dir_.file("VocabulorMutex.lock").c_str(), &info) != 0) return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
      std::istringstream fields(line);
      std::string number, kind, mode, access, device_inode;
      long owner = 0;
      fields >> number >> kind >> mode >> access >> owner >> device_inode;
      if (kind != "FLOCK" || access != "WRITE" || owner != pid) continue;
      std::string inode = device_inode.substr(device_inode.rfind(':') + 1);
      if (std::stoull(inode) == info.st_ino) return true;
    }
    return false;
  }

  bool wait_until_holding(pid_t pid) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (holds_lock(pid)) return true;
      if (!running(pid)) return false;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  void stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    std::erase(running_, pid);
  }

 private:
  vocabulor::testing::TempDir dir_;
  std::string previous_runtime_dir_;
  bool had_runtime_dir_ = false;
  std::vector<pid_t> running_;
};

TEST_F(SingleInstanceTest, ASecondCopyEndsAtOnceAndALaterOneStarts) {
  pid_t first = start();
  ASSERT_TRUE(wait_until_holding(first));

  pid_t second = start();
  EXPECT_EQ(wait_for_exit(second), 0);
  EXPECT_TRUE(running(first));
  EXPECT_TRUE(holds_lock(first));

  stop(first);
  pid_t third = start();
  EXPECT_TRUE(wait_until_holding(third));
  EXPECT_TRUE(running(third));
}

}  // namespace
}  // namespace vocabulor::gui_testing
