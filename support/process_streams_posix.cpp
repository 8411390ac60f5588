#include "support/process_streams.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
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

// The longest a read or a write waits before it returns to let its caller look
// at the stop request. A signal cuts the wait short; this bounds the case
// where one arrives just before the wait begins.
constexpr int kWaitMilliseconds = 100;

// Waits until the descriptor is ready for `events`. False when the wait timed
// out or a signal cut it short: nothing is ready yet.
bool wait_ready(int fd, short events) {
  struct pollfd entry = {fd, events, 0};
  return poll(&entry, 1, kWaitMilliseconds) > 0;
}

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
  // Without O_NONBLOCK the open of a FIFO would wait for its writer where no
  // stop request is looked at. A FIFO stays non-blocking: its reads wait in
  // poll(), which (unlike a read) does not take a writer that has not come
  // yet for the end. Anything else reads as usual.
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Status::from_system(static_cast<uint32_t>(errno));
  struct stat info = {};
  if (fstat(fd, &info) == 0 && !S_ISFIFO(info.st_mode)) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  *file = fd;
  return Status();
}

Status read_interruptible(FileHandle file, void* buffer, uint32_t count, uint32_t* moved,
                          bool* interrupted) {
  *moved = 0;
  *interrupted = false;
  if (!wait_ready(file, POLLIN)) {
    *interrupted = true;
    return Status();
  }
  const ssize_t got = ::read(file, buffer, count);
  if (got >= 0) {
    *moved = static_cast<uint32_t>(got);
    return Status();
  }
  if (errno == EINTR || errno == EAGAIN) {
    *interrupted = true;
    return Status();
  }
  return Status::from_system(static_cast<uint32_t>(errno));
}

Status write_interruptible(FileHandle file, const void* buffer, uint32_t count, uint32_t* moved,
                           bool* interrupted) {
  *moved = 0;
  *interrupted = false;
  if (!wait_ready(file, POLLOUT)) {
    *interrupted = true;
    return Status();
  }
  // A pipe that polls writable has room for PIPE_BUF bytes: a write of no
  // more does not wait for the reader.
  if (count > PIPE_BUF) count = PIPE_BUF;
  const ssize_t put = ::write(file, buffer, count);
  if (put >= 0) {
    *moved = static_cast<uint32_t>(put);
    *interrupted = put == 0;
    return Status();
  }
  if (errno == EINTR || errno == EAGAIN) {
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
