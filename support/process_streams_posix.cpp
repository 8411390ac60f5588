#include "support/process_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace vocabulor {
namespace {

// The handler's target, set once before the handlers are installed.
void (*stop_callback)(int) = nullptr;

// Which standard streams were closed when the process started.
bool closed_at_start[3] = {false, false, false};

void on_stop_signal(int signal_number) {
  int saved = errno;
  if (stop_callback != nullptr) stop_callback(signal_number);
  errno = saved;
}

}  // namespace

void ensure_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed_at_start[fd] = true;
    // open() takes the lowest free number, which is this one.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

FileHandle standard_input() { return closed_at_start[STDIN_FILENO] ? kInvalidFile : STDIN_FILENO; }
FileHandle standard_output() { return closed_at_start[STDOUT_FILENO] ? kInvalidFile : STDOUT_FILENO; }

Status duplicate_handle(FileHandle file, FileHandle* copy) {
  *copy = fcntl(file, F_DUPFD_CLOEXEC, 3);
  if (*copy >= 0) return Status();
  *copy = kInvalidFile;
  return Status::from_system(static_cast<uint32_t>(errno));
}

bool is_regular_file(FileHandle file) {
  struct stat info = {};
  return fstat(file, &info) == 0 && S_ISREG(info.st_mode);
}

bool is_stream_path(const char* path) {
  struct stat info = {};
  if (stat(path, &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return !S_ISREG(info.st_mode) || info.st_size == 0;
}

Status open_stream(const char* path, FileHandle* file, bool* interrupted) {
  *interrupted = false;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    *file = fd;
    return Status();
  }
  *interrupted = errno == EINTR;
  return Status::from_system(static_cast<uint32_t>(errno));
}

Status read_interruptible(FileHandle file, void* buffer, uint32_t count, uint32_t* moved,
                          bool* interrupted) {
  *moved = 0;
  *interrupted = false;
  ssize_t got = ::read(file, buffer, count);
  if (got >= 0) {
    *moved = static_cast<uint32_t>(got);
    return Status();
  }
  if (errno == EINTR) {
    *interrupted = true;
    return Status();
  }
  return Status::from_system(static_cast<uint32_t>(errno));
}

void catch_stop_signals(void (*on_stop)(int signal_number)) {
  stop_callback = on_stop;
  struct sigaction action = {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns, and the reader looks
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

void ignore_broken_pipe() { signal(SIGPIPE, SIG_IGN); }

}  // namespace vocabulor
