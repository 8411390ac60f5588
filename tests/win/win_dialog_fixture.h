#pragma once

// A Windows main dialog created without a loop of its own, driven through
// its controls' messages, with its message boxes recorded instead of shown.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/win/win_main_dialog.h"

namespace vocabulor::win_testing {

struct RecordedBox {
  std::string text;
  UINT style;
};

class WinDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                 ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&classes);
    dialog.set_message_box([this](HWND, const std::string& text, UINT style) {
      boxes.push_back({text, style});
      // Questions get `answer`; every other box is acknowledged.
      return (style & MB_YESNO) != 0 ? answer : IDOK;
    });
    ASSERT_NE(dialog.create_modeless(), nullptr);
    pump();
  }

  HWND window() const { return dialog.window(); }
  HWND control(int id) const { return GetDlgItem(window(), id); }

  // Delivers what is queued, through the dialog manager as the loop would.
  void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IsDialogMessageA(window(), &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  // A key as the keyboard would queue it for `target`, then delivered.
  void key(HWND target, WPARAM virtual_key) {
    PostMessageA(target, WM_KEYDOWN, virtual_key, 1);
    PostMessageA(target, WM_KEYUP, virtual_key, 1 | (1u << 30) | (1u << 31));
    pump();
  }

  // A mouse click on a button, as the button itself handles one.
  void click(int id) {
    SendMessageA(control(id), BM_CLICK, 0, 0);
    pump();
  }

  // An edit's text as UTF-8, as the program holds text; set as if typed.
  std::string text(int id) const {
    wchar_t buffer[1024] = {};
    const int length = GetDlgItemTextW(window(), id, buffer, 1024);
    char bytes[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, buffer, length, bytes, sizeof bytes - 1, nullptr, nullptr);
    return bytes;
  }
  void set_text(int id, const std::string& value) {
    wchar_t wide[1024] = {};
    MultiByteToWideChar(CP_UTF8, 0, value.c_str(), -1, wide, 1024);
    SetDlgItemTextW(window(), id, wide);
  }
  bool checked(int id) const { return IsDlgButtonChecked(window(), id) == BST_CHECKED; }
  bool enabled(int id) const { return IsWindowEnabled(control(id)) != FALSE; }
  bool shown(int id) const { return IsWindowVisible(control(id)) != FALSE; }
  int focused() const { return GetDlgCtrlID(GetFocus()); }

  WinMainDialog dialog{GetModuleHandleA(nullptr)};
  std::vector<RecordedBox> boxes;
  int answer = IDNO;
};

}  // namespace vocabulor::win_testing
