// The "..." buttons beside the source and output paths open the system's
// open and save dialogs; the chosen path lands in the edit, which then has
// the focus (so that Enter runs). The system's dialog is answered from a
// timer, which its own modal loop delivers.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ui/dialog/control_ids.h"
#include "temp_dir.h"
#include "win/win_dialog_fixture.h"

namespace vocabulor::win_testing {
namespace {

using vocabulor::testing::TempDir;
using vocabulor::testing::write_file;

constexpr int kFileNameBox = 0x47c;  // the file name combo box of the system's dialog

struct ChooserAnswer {
  const char* title;
  std::string path;
  bool answered = false;
};
ChooserAnswer* pending_answer = nullptr;

void CALLBACK answer_chooser(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND chooser = FindWindowA("#32770", pending_answer->title);
  if (chooser == nullptr) return;
  KillTimer(nullptr, timer);
  wchar_t path[MAX_PATH] = {};
  MultiByteToWideChar(CP_UTF8, 0, pending_answer->path.c_str(), -1, path, MAX_PATH);
  SetDlgItemTextW(chooser, kFileNameBox, path);
  PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  pending_answer->answered = true;
}

struct ChooserCase {
  int button;
  int edit;
  const char* title;
  const char* file;
};

TEST_F(WinDialogTest, BrowseButtonsPutTheChosenPathInTheirEdit) {
  const ChooserCase cases[] = {
      {kIdSourceBrowse, kIdSourcePath, "Source text file", "source.txt"},
      {kIdOutputBrowse, kIdOutputPath, "Output file", "new output.txt"},
      {kIdOutputBrowse, kIdOutputPath, "Output file", "\u65e5\u672c\u8a9e \u0101.txt"},
  };
  TempDir dir;
  write_file(dir.file("source.txt"), "words\r\n");
  for (const ChooserCase& c : cases) {
    ChooserAnswer reply{c.title, dir.file(c.file)};
    pending_answer = &reply;
    UINT_PTR timer = SetTimer(nullptr, 0, 100, answer_chooser);
    click(c.button);
    KillTimer(nullptr, timer);
    pending_answer = nullptr;
    ASSERT_TRUE(reply.answered) << c.title;
    EXPECT_STRCASEEQ(text(c.edit).c_str(), reply.path.c_str());
    EXPECT_EQ(focused(), c.edit);
    EXPECT_TRUE(boxes.empty());
  }
}

}  // namespace
}  // namespace vocabulor::win_testing
