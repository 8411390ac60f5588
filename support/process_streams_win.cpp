#include <windows.h>

#include <atomic>
#include <cstdio>

#include "support/process_streams.h"
#include "support/wide_text_win.h"

namespace vocabulor {
namespace {

// Signal numbers as the C run-time and POSIX give them.
constexpr int kInterrupt = 2;
constexpr int kTermination = 15;
constexpr int kHangUp = 1;

FileHandle from_handle(HANDLE handle) { return HandleToLong(handle); }
HANDLE to_handle(FileHandle file) { return LongToHandle(file); }

// The handler's target, set once before the handler is installed.
void (*stop_callback)(int) = nullptr;
// The thread that installed the handler, and whether it is waiting in a read
// of a pipe or console that the handler should cut short.
HANDLE reading_thread = nullptr;
std::atomic<bool> in_read{false};
// Set by the first stop event: a read of a pipe, which waits for bytes in
// steps, is cut short from then on.
std::atomic<bool> stop_seen{false};
// Which standard streams were missing when the process started.
bool closed_at_start[3] = {false, false, false};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI on_console_event(DWORD event) {
  int signal_number = 0;
  switch (event) {
    case CTRL_C_EVENT: signal_number = kInterrupt; break;
    case CTRL_BREAK_EVENT: signal_number = kTermination; break;
    case CTRL_CLOSE_EVENT: signal_number = kHangUp; break;
    default: return FALSE;
  }
  if (stop_callback != nullptr) stop_callback(signal_number);
  stop_seen.store(true);
  if (in_read.load() && reading_thread != nullptr) CancelSynchronousIo(reading_thread);
  // After a close the system ends the process once this returns: wait here
  // for the run to clean up and leave through main, which ends this thread.
  if (event == CTRL_CLOSE_EVENT) Sleep(INFINITE);
  return TRUE;
}

bool usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

}  // namespace

void ensure_standard_streams() {
  const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  FILE* streams[] = {stdin, stdout, stderr};
  for (int i = 0; i < 3; ++i) {
    if (usable(GetStdHandle(ids[i])) && _fileno(streams[i]) >= 0) continue;
    closed_at_start[i] = true;
    HANDLE null_device = CreateFileA("NUL", i == 0 ? GENERIC_READ : GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (usable(null_device)) SetStdHandle(ids[i], null_device);
    if (_fileno(streams[i]) < 0) freopen("NUL", i == 0 ? "r" : "w", streams[i]);
  }
}

FileHandle standard_input() {
  return closed_at_start[0] ? kInvalidFile : from_handle(GetStdHandle(STD_INPUT_HANDLE));
}
FileHandle standard_output() {
  return closed_at_start[1] ? kInvalidFile : from_handle(GetStdHandle(STD_OUTPUT_HANDLE));
}

Status duplicate_handle(FileHandle file, FileHandle* copy) {
  HANDLE duplicate = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), to_handle(file), GetCurrentProcess(), &duplicate, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    *copy = kInvalidFile;
    return Status::from_system(static_cast<uint32_t>(GetLastError()));
  }
  *copy = from_handle(duplicate);
  return Status();
}

bool is_regular_file(FileHandle file) { return GetFileType(to_handle(file)) == FILE_TYPE_DISK; }

bool is_stream_path(const char* path) {
  std::wstring name;
  if (!wide_path(path, &name).ok()) return false;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    // A device such as CON or a named pipe has no attributes to read.
    return attributes == INVALID_FILE_ATTRIBUTES && GetLastError() != ERROR_FILE_NOT_FOUND &&
           GetLastError() != ERROR_PATH_NOT_FOUND;
  }
  HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  const bool stream = GetFileType(handle) != FILE_TYPE_DISK || (GetFileSizeEx(handle, &size) && size.QuadPart == 0);
  CloseHandle(handle);
  return stream;
}

Status open_stream(const char* path, FileHandle* file, bool* interrupted) {
  *interrupted = false;
  std::wstring name;
  Status named = wide_path(path, &name);
  if (!named.ok()) return named;
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Status::from_system(static_cast<uint32_t>(GetLastError()));
  *file = from_handle(handle);
  return Status();
}

Status read_interruptible(FileHandle file, void* buffer, uint32_t count, uint32_t* moved,
                          bool* interrupted) {
  *moved = 0;
  *interrupted = false;
  // Wine's CancelSynchronousIo cancels nothing, so a ReadFile on an idle pipe
  // would outlast a stop: wait for bytes (or the writer's end, which makes
  // PeekNamedPipe fail) in short steps that look for a stop, then read. A
  // stop that came just before the call counts too.
  if (GetFileType(to_handle(file)) == FILE_TYPE_PIPE) {
    DWORD available = 0;
    while (PeekNamedPipe(to_handle(file), nullptr, 0, nullptr, &available, nullptr) && available == 0) {
      if (stop_seen.load()) {
        *interrupted = true;
        return Status();
      }
      Sleep(10);
    }
  }
  DWORD got = 0;
  in_read.store(true);
  const BOOL read = ReadFile(to_handle(file), buffer, count, &got, nullptr);
  in_read.store(false);
  if (read) {
    *moved = got;
    return Status();
  }
  const DWORD error = GetLastError();
  if (error == ERROR_BROKEN_PIPE) return Status();  // the writer has gone: the end
  if (error == ERROR_OPERATION_ABORTED) {           // cut short by a stop event
    *interrupted = true;
    return Status();
  }
  return Status::from_system(static_cast<uint32_t>(error));
}

Status write_interruptible(FileHandle file, const void* buffer, uint32_t count, uint32_t* moved,
                           bool* interrupted) {
  *moved = 0;
  *interrupted = false;
  DWORD put = 0;
  in_read.store(true);  // a write to a full pipe waits as a read does
  const BOOL written = WriteFile(to_handle(file), buffer, count, &put, nullptr);
  in_read.store(false);
  if (written) {
    *moved = put;
    *interrupted = put == 0;
    return Status();
  }
  const DWORD error = GetLastError();
  if (error == ERROR_OPERATION_ABORTED) {
    *interrupted = true;
    return Status();
  }
  return Status::from_system(static_cast<uint32_t>(error));
}

void catch_stop_signals(void (*on_stop)(int signal_number)) {
  stop_callback = on_stop;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &reading_thread, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

// A write to a pipe whose reader has gone fails with its own error on
// Windows; nothing ends the process.
void ignore_broken_pipe() {}

}  // namespace vocabulor
