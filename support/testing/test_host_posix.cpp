/*
 * Runs programs for the tests on POSIX systems. It sets and clears environment variables, runs a
 * program with its standard streams redirected to files and returns its exit status, and maps a
 * writable page followed by an inaccessible guard page. run_program forks; only the child
 * redirects and execs, while the parent waits.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/testing/test_host.h"

namespace vocabulor::testing {

const std::vector<std::string>& temp_directory_variables() {
  static const std::vector<std::string> names = {"TMPDIR"};
  return names;
}

void set_environment(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

namespace {

// In the child: redirects fd to the file at path (created or emptied).
bool redirect(int fd, const char* path, int flags) {
  // Mode 0644 applies only when O_CREAT creates the file. The descriptor is closed after dup2
  // because fd now holds its own reference.
  int file = open(path, flags, 0644);
  if (file < 0) return false;
  bool ok = dup2(file, fd) == fd;
  close(file);
  return ok;
}

}  // namespace

int run_program(const std::vector<std::string>& command, const std::string& out_path,
                const std::string& err_path) {
  if (command.empty()) return -1;
  std::vector<char*> argv;
  // The pointers stay valid in the child because command outlives the exec; execv takes char* but
  // does not write through them.
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int write_flags = O_WRONLY | O_CREAT | O_TRUNC;
    if (redirect(0, "/dev/null", O_RDONLY) && redirect(1, out_path.c_str(), write_flags) &&
        redirect(2, err_path.c_str(), write_flags)) {
      // argv[0] must be a path, since execv does no PATH search. It returns only on failure.
      execv(argv[0], argv.data());
    }
    // _exit skips the atexit handlers and stdio flushing copied from the parent. 127 marks a child
    // that could not redirect or exec.
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal gives -1, the same value as a fork or wait failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

GuardedPages::GuardedPages() {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* area = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return;
  auto* bytes = static_cast<uint8_t*>(area);
  // The second page becomes the guard. If that fails, the mapping is dropped and base_ stays null,
  // which the destructor checks.
  if (mprotect(bytes + page, page, PROT_NONE) != 0) {
    munmap(area, 2 * page);
    return;
  }
  base_ = bytes;
  page_size_ = page;
}

GuardedPages::~GuardedPages() {
  if (base_ != nullptr) munmap(base_, 2 * page_size_);
}

void break_mapped_file(const std::string& path, const uint8_t*) {
  if (truncate(path.c_str(), 0) != 0) abort();
}

}  // namespace vocabulor::testing
