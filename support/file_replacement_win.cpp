#include <windows.h>

#include <cstdio>

#include "support/file_faults.h"
#include "support/file_replacement.h"
#include "support/wide_text_win.h"

namespace vocabulor {
namespace {

Status system_failure(DWORD code) { return Status::from_system(static_cast<uint32_t>(code)); }
Status last_failure() { return system_failure(GetLastError()); }

HANDLE to_handle(FileHandle file) { return LongToHandle(file); }
FileHandle from_handle(HANDLE handle) { return HandleToLong(handle); }

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The directory part of a path, with its final separator (or the drive's
// colon), or "" for a bare name.
std::string directory_of(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (is_separator(path[i - 1]) || path[i - 1] == ':') return path.substr(0, i);
  }
  return std::string();
}

// Opens whatever is at the path without reading or writing it, so that no
// share mode of another holder refuses it; follows links.
HANDLE open_for_query(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path a handle's file has after every link, without the "\\?\" that
// the system puts before a drive letter.
Status final_path(HANDLE handle, std::string* path) {
  wchar_t buffer[MAX_PATH + 8];
  const DWORD capacity = sizeof buffer / sizeof buffer[0];
  const DWORD length = GetFinalPathNameByHandleW(handle, buffer, capacity, FILE_NAME_NORMALIZED);
  if (length == 0) return last_failure();
  if (length >= capacity) return system_failure(ERROR_FILENAME_EXCED_RANGE);
  std::string text;
  if (!wide_to_utf8(std::wstring_view(buffer, length), &text)) {
    return system_failure(ERROR_NO_UNICODE_TRANSLATION);
  }
  if (text.rfind("\\\\?\\", 0) == 0 && text.size() > 5 && text[5] == ':') text.erase(0, 4);
  *path = text;
  return Status();
}

}  // namespace

Status handle_identity(FileHandle file, FileIdentity* identity) {
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!GetFileInformationByHandle(to_handle(file), &info)) return last_failure();
  *identity = FileIdentity{info.dwVolumeSerialNumber,
                           (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return Status();
}

Status path_identity(const char* path, FileIdentity* identity) {
  std::wstring name;
  Status named = wide_path(path, &name);
  if (!named.ok()) return named;
  HANDLE handle = open_for_query(name);
  if (handle == INVALID_HANDLE_VALUE) return last_failure();
  Status status = handle_identity(from_handle(handle), identity);
  CloseHandle(handle);
  return status;
}

Status resolve_target(const char* path, std::string* target, TargetKind* kind) {
  std::wstring name;
  Status named = wide_path(path, &name);
  if (!named.ok()) return named;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) return system_failure(code);
    *target = path;
    *kind = TargetKind::Missing;
    return Status();
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return system_failure(ERROR_DIRECTORY);
  HANDLE handle = open_for_query(name);
  if (handle == INVALID_HANDLE_VALUE) {
    // A link whose target is missing: the file it names is made.
    *target = path;
    *kind = TargetKind::Missing;
    return Status();
  }
  Status status;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    *target = path;
    *kind = TargetKind::Other;
  } else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    status = final_path(handle, target);
    *kind = TargetKind::Regular;
  } else {
    *target = path;
    *kind = TargetKind::Regular;
  }
  CloseHandle(handle);
  return status;
}

// Asks for the right to delete the file, which every open of the platform
// layer refuses to share.
Status check_replaceable(const std::string& target) {
  std::wstring name;
  Status named = wide_path(target.c_str(), &name);
  if (!named.ok()) return named;
  HANDLE handle = CreateFileW(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return Status();
  }
  const DWORD code = GetLastError();
  if (code == ERROR_SHARING_VIOLATION) {
    return Status::failure(StatusCode::InUse, "File is in use by another open that excludes this one", code);
  }
  return Status();  // missing, or a refusal that the rename reports itself
}

Status make_sibling_file(const std::string& target, FileHandle* file, std::string* name) {
  if (file_fault_before(FileOp::Open) == FaultAction::Fail) return system_failure(ERROR_GEN_FAILURE);
  const std::string directory = directory_of(target);
  for (uint32_t attempt = 0; attempt < 100; ++attempt) {
    LARGE_INTEGER ticks = {};
    QueryPerformanceCounter(&ticks);
    const uint32_t unique = (static_cast<uint32_t>(ticks.QuadPart) ^
                             (static_cast<uint32_t>(GetCurrentProcessId()) << 12) ^
                             (attempt * 0x9E3779B9u)) & 0xFFFFFFu;
    char suffix[8];
    snprintf(suffix, sizeof suffix, "%06lX", static_cast<unsigned long>(unique));
    const std::string candidate = directory + ".vocabulor-" + suffix;
    std::wstring wide;
    Status named = wide_path(candidate.c_str(), &wide);
    if (!named.ok()) return named;
    if (wide.size() >= MAX_PATH) return system_failure(ERROR_FILENAME_EXCED_RANGE);
    // CREATE_NEW: made here and now, never an existing file or a link.
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      *file = from_handle(handle);
      *name = candidate;
      return Status();
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return last_failure();
  }
  return system_failure(ERROR_FILE_EXISTS);
}

// The new file already has what a new file in its directory gets: the
// directory's inherited access rules.
Status replace_with(FileHandle file, const std::string& name, const std::string& target) {
  Status status;
  if (!FlushFileBuffers(to_handle(file))) status = last_failure();
  if (!CloseHandle(to_handle(file)) && status.ok()) status = last_failure();
  if (!status.ok()) return status;
  if (file_fault_before(FileOp::Rename) == FaultAction::Fail) return system_failure(ERROR_GEN_FAILURE);
  std::wstring from;
  std::wstring to;
  Status named = wide_path(name.c_str(), &from);
  if (named.ok()) named = wide_path(target.c_str(), &to);
  if (!named.ok()) return named;
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return last_failure();
  }
  return Status();
}

}  // namespace vocabulor
