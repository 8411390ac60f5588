#include <windows.h>

#include <cstdlib>

#include "support/testing/test_host.h"

namespace vocabulor::testing {

// GetTempPathW reads TMP, then TEMP.
const std::vector<std::string>& temp_directory_variables() {
  static const std::vector<std::string> names = {"TMP", "TEMP"};
  return names;
}

namespace {

// The tests' names and arguments are UTF-8, as the program's are.
std::wstring wide(const std::string& text) {
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring result(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result.data(), length);
  return result;
}

}  // namespace

void set_environment(const char* name, const char* value) {
  // The C library's copy (getenv) and the process's own block (inherited by
  // the programs it starts, read by GetTempPathW) are kept alike, set in
  // their wide forms so that no code page stands between.
  const std::wstring wide_name = wide(name);
  const std::wstring wide_value = wide(value != nullptr ? value : "");
  _wputenv_s(wide_name.c_str(), wide_value.c_str());
  SetEnvironmentVariableW(wide_name.c_str(), value != nullptr ? wide_value.c_str() : nullptr);
}

namespace {

// One argument in the quoting that the C runtime's command-line parser
// undoes: inside double quotes, backslashes double only before a quote.
std::string quoted(const std::string& arg) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

HANDLE inheritable_file(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int run_program(const std::vector<std::string>& command, const std::string& out_path,
                const std::string& err_path) {
  if (command.empty()) return -1;
  std::string line;
  for (const std::string& arg : command) line += (line.empty() ? "" : " ") + quoted(arg);
  HANDLE in = inheritable_file("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = inheritable_file(out_path, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = inheritable_file(err_path, GENERIC_WRITE, CREATE_ALWAYS);
  int status = -1;
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    std::wstring wide_line = wide(line);
    if (CreateProcessW(wide(command[0]).c_str(), wide_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &process)) {
      DWORD code = 0;
      if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
          GetExitCodeProcess(process.hProcess, &code)) {
        status = static_cast<int>(code);
      }
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  for (HANDLE handle : {in, out, err}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  return status;
}

GuardedPages::GuardedPages() {
  SYSTEM_INFO info = {};
  GetSystemInfo(&info);
  const size_t page = info.dwPageSize;
  void* area = VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (area == nullptr) return;
  auto* bytes = static_cast<uint8_t*>(area);
  DWORD old = 0;
  if (!VirtualProtect(bytes + page, page, PAGE_NOACCESS, &old)) {
    VirtualFree(area, 0, MEM_RELEASE);
    return;
  }
  base_ = bytes;
  page_size_ = page;
}

GuardedPages::~GuardedPages() {
  if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
}

namespace {

// Under Wine a program of the host system can shrink the file behind the
// reader's back, as any other program on the host can; Wine starts such a
// program from CreateProcessW. True once the file at `path` is empty.
bool truncate_from_host(const std::string& path) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  const auto unix_name = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unix_name == nullptr) return false;  // Windows itself
  char* name = unix_name(wide(path).c_str());
  if (name == nullptr) return false;
  std::wstring line = L"truncate -s 0 \"" + wide(name) + L"\"";
  HeapFree(GetProcessHeap(), 0, name);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(L"Z:\\usr\\bin\\truncate", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Wine does not learn when a host program ends: watch the file instead.
  for (int wait = 0; wait < 500; ++wait) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow == 0 &&
        data.nFileSizeHigh == 0) {
      return true;
    }
    Sleep(10);
  }
  return false;
}

}  // namespace

void break_mapped_file(const std::string& path, const uint8_t* mapped) {
  if (truncate_from_host(path)) return;  // the next read of a lost page faults
  // As the system reports a failed page-in: read access, the address, and
  // the status of the failed read.
  const ULONG_PTR details[3] = {0, reinterpret_cast<ULONG_PTR>(mapped),
                                static_cast<ULONG_PTR>(0xC000009CL)};  // STATUS_DEVICE_DATA_ERROR
  RaiseException(EXCEPTION_IN_PAGE_ERROR, 0, 3, details);
}

}  // namespace vocabulor::testing
