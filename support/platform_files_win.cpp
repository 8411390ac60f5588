#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/file_faults.h"
#include "support/path_limit.h"
#include "support/platform_files.h"
#include "support/wide_text_win.h"

namespace vocabulor {
namespace {

Status system_failure(DWORD code) { return Status::from_system(static_cast<uint32_t>(code)); }

// The failure of the system call just made.
Status last_failure() { return system_failure(GetLastError()); }

bool injected_failure(FileOp op) { return file_fault_before(op) == FaultAction::Fail; }

// Handles are 32-bit values on every Windows (so that 32- and 64-bit
// processes can share them); INVALID_HANDLE_VALUE becomes kInvalidFile.
HANDLE to_handle(FileHandle file) { return LongToHandle(file); }
FileHandle from_handle(HANDLE handle) { return HandleToLong(handle); }

DWORD desired_access(FileAccess access) {
  switch (access) {
    case FileAccess::Read: return GENERIC_READ;
    case FileAccess::ReadWrite: return GENERIC_READ | GENERIC_WRITE;
    case FileAccess::Write: return GENERIC_WRITE;
  }
  return GENERIC_READ;
}

// A reparse point (symbolic link, junction) opened as itself is refused where
// links must not be followed.
Status refuse_link(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!GetFileInformationByHandle(handle, &info)) return last_failure();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return system_failure(ERROR_CANT_ACCESS_FILE);
  }
  return Status();
}

// Empties a disk file; devices such as NUL are left as they are.
Status empty_file(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return Status();
  LARGE_INTEGER start = {};
  if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle)) {
    return last_failure();
  }
  return Status();
}

Status finish_open(HANDLE handle, const OpenOptions& options) {
  Status status;
  if (!options.follow_links) status = refuse_link(handle);
  if (status.ok() && options.disposition == Disposition::CreateAlways) status = empty_file(handle);
  return status;
}

// A directory is refused with "access denied"; say what it really is.
Status open_failure(const char* path) {
  DWORD code = GetLastError();
  if (code == ERROR_ACCESS_DENIED && platform_is_directory(path)) code = ERROR_DIRECTORY;
  return system_failure(code);
}

// One ReadFile or WriteFile of up to `count` bytes, made by `call` (count,
// bytes done). A Short fault moves half the bytes (a full disk, a short file);
// writes then report the full disk. Positional transfers go through here too,
// and count as reads and writes for the fault hook.
template <typename Call>
Status transfer(FileOp op, uint32_t count, uint32_t* moved, Call call) {
  *moved = 0;
  const FaultAction action = file_fault_before(op);
  if (action == FaultAction::Fail) {
    return system_failure(op == FileOp::Write ? ERROR_DISK_FULL : ERROR_READ_FAULT);
  }
  if (action == FaultAction::Short) count /= 2;
  DWORD done = 0;
  if (!call(static_cast<DWORD>(count), &done)) return last_failure();
  *moved = done;
  if (action == FaultAction::Short && op == FileOp::Write) return system_failure(ERROR_DISK_FULL);
  return Status();
}

// The position of a positional transfer; the handle is synchronous, so the
// call still returns when the bytes have moved.
OVERLAPPED at_offset(uint64_t offset) {
  OVERLAPPED place = {};
  place.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

// A name for a temporary file: directory, prefix, eight hexadecimal digits
// that differ from one attempt to the next, ".tmp"; "" when it would be
// longer than the system takes.
std::wstring temp_name(const std::wstring& directory_and_prefix, uint32_t attempt) {
  LARGE_INTEGER ticks = {};
  QueryPerformanceCounter(&ticks);
  const uint32_t unique = static_cast<uint32_t>(ticks.QuadPart) ^
                          (static_cast<uint32_t>(GetCurrentProcessId()) << 16) ^
                          (attempt * 0x9E3779B9u);
  wchar_t suffix[16];
  swprintf(suffix, 16, L"%08lX.tmp", static_cast<unsigned long>(unique));
  std::wstring name = directory_and_prefix + suffix;
  if (name.size() >= MAX_PATH) name.clear();
  return name;
}

// Where the system has it (Windows 10 and later on NTFS), removes the name at
// once while the handle keeps the file; elsewhere the name stays until the
// handle closes, which deletes the file.
void remove_name_now(HANDLE handle) {
  struct {
    DWORD flags;
  } disposition = {0x1 | 0x2};  // FILE_DISPOSITION_FLAG_DELETE | _POSIX_SEMANTICS
  const auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
  SetFileInformationByHandle(handle, kDispositionInfoEx, &disposition, sizeof disposition);
}

// Trims the line end and the final period that the system's texts carry.
void trim_message(std::wstring* text) {
  while (!text->empty() && (text->back() == L'\r' || text->back() == L'\n' ||
                            text->back() == L' ' || text->back() == L'.')) {
    text->pop_back();
  }
}

}  // namespace

Status platform_open(const char* path, const OpenOptions& options, FileHandle* file) {
  std::wstring name;
  Status named = wide_path(path, &name);
  if (!named.ok()) return named;
  if (injected_failure(FileOp::Open)) return system_failure(ERROR_GEN_FAILURE);
  // Shared for reading only: the system refuses any other writer (and any
  // delete) while the handle is held. Never truncated by the open itself: a
  // file is emptied only once the share check has passed and it is known to
  // be no link.
  const DWORD disposition =
      options.disposition == Disposition::CreateAlways ? OPEN_ALWAYS : OPEN_EXISTING;
  const DWORD flags =
      FILE_ATTRIBUTE_NORMAL | (options.follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE handle = CreateFileW(name.c_str(), desired_access(options.access), FILE_SHARE_READ, nullptr,
                              disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return open_failure(path);
  Status status = finish_open(handle, options);
  if (!status.ok()) {
    CloseHandle(handle);
    return status;
  }
  *file = from_handle(handle);
  return Status();
}

Status platform_close(FileHandle file) {
  if (file == kInvalidFile) return system_failure(ERROR_INVALID_HANDLE);
  if (injected_failure(FileOp::Close)) {
    CloseHandle(to_handle(file));  // the handle must not leak even when a failure is reported
    return system_failure(ERROR_GEN_FAILURE);
  }
  if (!CloseHandle(to_handle(file))) return last_failure();
  return Status();
}

Status platform_read(FileHandle file, void* buffer, uint32_t count, uint32_t* moved) {
  return transfer(FileOp::Read, count, moved, [&](DWORD n, DWORD* done) {
    return ReadFile(to_handle(file), buffer, n, done, nullptr);
  });
}

Status platform_write(FileHandle file, const void* buffer, uint32_t count, uint32_t* moved) {
  return transfer(FileOp::Write, count, moved, [&](DWORD n, DWORD* done) {
    return WriteFile(to_handle(file), buffer, n, done, nullptr);
  });
}

Status platform_read_at(FileHandle file, void* buffer, uint32_t count, uint64_t offset, uint32_t* moved) {
  return transfer(FileOp::Read, count, moved, [&](DWORD n, DWORD* done) {
    OVERLAPPED place = at_offset(offset);
    if (ReadFile(to_handle(file), buffer, n, done, &place)) return TRUE;
    // With a position given, a read at the end of the file fails with
    // ERROR_HANDLE_EOF where a plain read moves no bytes.
    return GetLastError() == ERROR_HANDLE_EOF ? TRUE : FALSE;
  });
}

Status platform_write_at(FileHandle file, const void* buffer, uint32_t count, uint64_t offset, uint32_t* moved) {
  return transfer(FileOp::Write, count, moved, [&](DWORD n, DWORD* done) {
    OVERLAPPED place = at_offset(offset);
    return WriteFile(to_handle(file), buffer, n, done, &place);
  });
}

Status platform_seek(FileHandle file, int64_t distance, SeekOrigin origin, uint64_t* position) {
  if (injected_failure(FileOp::Seek)) return system_failure(ERROR_SEEK);
  const DWORD method = origin == SeekOrigin::Start     ? FILE_BEGIN
                       : origin == SeekOrigin::Current ? FILE_CURRENT
                                                       : FILE_END;
  LARGE_INTEGER move = {};
  move.QuadPart = distance;
  LARGE_INTEGER at = {};
  if (!SetFilePointerEx(to_handle(file), move, &at, method)) return last_failure();
  *position = static_cast<uint64_t>(at.QuadPart);
  return Status();
}

Status platform_size(FileHandle file, uint64_t* size) {
  if (injected_failure(FileOp::Size)) return system_failure(ERROR_GEN_FAILURE);
  LARGE_INTEGER bytes = {};
  if (!GetFileSizeEx(to_handle(file), &bytes)) return last_failure();
  *size = static_cast<uint64_t>(bytes.QuadPart);
  return Status();
}

Status platform_delete(const char* path) {
  std::wstring name;
  Status named = wide_path(path, &name);
  if (!named.ok()) return named;
  if (injected_failure(FileOp::Delete)) return system_failure(ERROR_GEN_FAILURE);
  if (!DeleteFileW(name.c_str())) return last_failure();
  return Status();
}

Status platform_open_mapping(FileHandle file, MappingHandle* mapping) {
  if (injected_failure(FileOp::Map)) return system_failure(ERROR_NOT_ENOUGH_MEMORY);
  // Sized 0: the file's size now, which no holder of the file can change.
  HANDLE object = CreateFileMappingW(to_handle(file), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (object == nullptr) return last_failure();
  *mapping = from_handle(object);
  return Status();
}

Status platform_close_mapping(MappingHandle mapping) {
  if (!CloseHandle(to_handle(mapping))) return last_failure();
  return Status();
}

uint64_t platform_view_alignment() {
  SYSTEM_INFO info = {};
  GetSystemInfo(&info);
  return info.dwAllocationGranularity;
}

Status platform_map_view(MappingHandle mapping, uint64_t offset, uint64_t length, const uint8_t** base) {
  if (injected_failure(FileOp::Map)) return system_failure(ERROR_NOT_ENOUGH_MEMORY);
  if (length == 0 || length > SIZE_MAX) return system_failure(ERROR_INVALID_PARAMETER);
  void* view = MapViewOfFile(to_handle(mapping), FILE_MAP_READ, static_cast<DWORD>(offset >> 32),
                             static_cast<DWORD>(offset), static_cast<SIZE_T>(length));
  if (view == nullptr) return last_failure();
  *base = static_cast<const uint8_t*>(view);
  return Status();
}

Status platform_unmap(const uint8_t* base, uint64_t) {
  if (injected_failure(FileOp::Unmap)) return system_failure(ERROR_INVALID_PARAMETER);
  if (!UnmapViewOfFile(base)) return last_failure();
  return Status();
}

bool platform_is_separator(char c) { return c == '\\' || c == '/'; }

size_t platform_max_path_chars() { return kMaxPathChars; }

size_t platform_path_length(const char* path) {
  std::wstring wide;
  // Bytes that are not UTF-8 are refused by the first call that takes the name.
  return utf8_to_wide(path, &wide) ? wide.size() : strlen(path);
}

bool platform_path_exists(const char* path) {
  std::wstring name;
  return wide_path(path, &name).ok() && GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool platform_is_directory(const char* path) {
  std::wstring name;
  if (!wide_path(path, &name).ok()) return false;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

Status platform_make_directory(const char* path) {
  std::wstring name;
  Status named = wide_path(path, &name);
  if (!named.ok()) return named;
  if (injected_failure(FileOp::MakeDirectory)) return system_failure(ERROR_GEN_FAILURE);
  if (!CreateDirectoryW(name.c_str(), nullptr)) return last_failure();
  return Status();
}

Status platform_temp_directory(char* buffer, uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) return system_failure(ERROR_INSUFFICIENT_BUFFER);
  // TMP, else TEMP, else the profile's directory, with a trailing backslash.
  // The length without the terminating zero when it fits; the size needed
  // when it does not; 0 on a failure.
  buffer[0] = '\0';
  wchar_t wide[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, wide);
  if (length == 0) return last_failure();
  std::string directory;
  if (length > MAX_PATH) return system_failure(ERROR_FILENAME_EXCED_RANGE);
  if (!wide_to_utf8(std::wstring_view(wide, length), &directory)) {
    return system_failure(ERROR_NO_UNICODE_TRANSLATION);
  }
  if (directory.size() + 1 > capacity) return system_failure(ERROR_FILENAME_EXCED_RANGE);
  memcpy(buffer, directory.c_str(), directory.size() + 1);
  // Used as it is: a directory that is not there is an error, never made.
  if (!platform_is_directory(buffer)) {
    char text[Status::kTextCapacity];
    snprintf(text, sizeof text, "TMP (else TEMP) names no directory: %s", buffer);
    return Status::failure(StatusCode::NotFound, text);
  }
  return Status();
}

Status platform_make_temp_file(const char* directory, const char* prefix, FileHandle* file) {
  if (injected_failure(FileOp::TempFile)) return system_failure(ERROR_GEN_FAILURE);
  std::wstring start;
  Status named = wide_path((std::string(directory) + prefix).c_str(), &start);
  if (!named.ok()) return named;
  for (uint32_t attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = temp_name(start, attempt);
    if (name.empty()) return system_failure(ERROR_FILENAME_EXCED_RANGE);
    // CREATE_NEW: made here and now, never an existing file or a link. The
    // file goes with its last handle, however the process ends.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      remove_name_now(handle);
      *file = from_handle(handle);
      return Status();
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return last_failure();
  }
  return system_failure(ERROR_FILE_EXISTS);
}

StatusCode platform_error_kind(uint32_t system_code) {
  switch (system_code) {
    case ERROR_SUCCESS: return StatusCode::Ok;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return StatusCode::NotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return StatusCode::InUse;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return StatusCode::NoSpace;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT: return StatusCode::NoMemory;
    case ERROR_FILE_TOO_LARGE:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return StatusCode::TooLarge;
    default: return StatusCode::Failed;
  }
}

void platform_error_text(uint32_t system_code, char* buffer, uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) return;
  buffer[0] = '\0';
  if (system_code == 0) {
    snprintf(buffer, capacity, "Unknown failure");
    return;
  }
  // The system's own text, in the user's language, as UTF-8.
  wchar_t wide[256] = {};
  const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD length = FormatMessageW(flags, nullptr, system_code, 0, wide, 256, nullptr);
  std::wstring message(wide, length);
  trim_message(&message);
  std::string text;
  if (message.empty() || !wide_to_utf8(message, &text)) {
    snprintf(buffer, capacity, "System error %u", system_code);
    return;
  }
  // Cut at a character's first byte, never inside one.
  size_t end = text.size() < capacity - 1 ? text.size() : capacity - 1;
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  memcpy(buffer, text.data(), end);
  buffer[end] = '\0';
}

}  // namespace vocabulor
