// vocabulor-cli stopped from its console: Ctrl+Break (and Ctrl+C) end a run
// at once, also one that waits on a pipe whose writer sends nothing.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "cli_fixture.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

using testing::read_file;

std::wstring wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring result(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), length);
  result.resize(static_cast<size_t>(length > 0 ? length - 1 : 0));
  return result;
}

class CliStopTest : public testing::CliFixture {};

TEST_F(CliStopTest, ABreakEndsARunThatWaitsOnAnIdlePipe) {
  // The program and this test share a console, through which the event goes;
  // the program leads a group of its own, so that only it gets the event.
  if (GetConsoleWindow() == nullptr) AllocConsole();
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, &inherit, 0));
  SetHandleInformation(writer, HANDLE_FLAG_INHERIT, 0);
  HANDLE err = CreateFileW(wide(dir_.file("err")).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(err, INVALID_HANDLE_VALUE);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = reader;
  startup.hStdOutput = err;
  startup.hStdError = err;
  std::wstring line = L"vocabulor-cli --quiet - \"" + wide(output()) + L"\"";
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessW(wide(VOCABULOR_CLI_PATH).c_str(), line.data(), nullptr, nullptr, TRUE,
                             CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process));
  CloseHandle(reader);
  CloseHandle(err);
  // Some words, then nothing: the run waits in its read of the pipe.
  DWORD written = 0;
  WriteFile(writer, "some words\r\n", 12, &written, nullptr);
  Sleep(1500);
  if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId)) {
    // Wine 8 sends no console events (and turns no SIGINT into one) where
    // the program has no console of a terminal: nothing to test there.
    const DWORD error = GetLastError();
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(writer);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    GTEST_SKIP() << "no console event can be sent here (error " << error << ")";
  }
  const DWORD waited = WaitForSingleObject(process.hProcess, 10000);
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the run still waits for its writer";
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(writer);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 128u + 15u);  // as for SIGTERM, which Ctrl+Break stands for
  EXPECT_EQ(read_file(dir_.file("err")), "Interrupted.\r\n");
  EXPECT_FALSE(std::filesystem::exists(output()));
  EXPECT_TRUE(temp_dir_empty());
}

}  // namespace
}  // namespace vocabulor
