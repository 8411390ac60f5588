#pragma once

// The tool's one window on Windows: dialog 102 of the resource script, driven
// by a dialog procedure that hands the user's actions to the shared dialog
// logic (settings exchange, radio rules, "&Go !" and its run, cancel) and
// answers the logic through WinControls.

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "ui/dialog/main_dialog_logic.h"
#include "ui/win/win_controls.h"

namespace vocabulor {

class WinMainDialog {
 public:
  explicit WinMainDialog(HINSTANCE instance);
  ~WinMainDialog();
  WinMainDialog(const WinMainDialog&) = delete;
  WinMainDialog& operator=(const WinMainDialog&) = delete;

  // Runs the dialog modally until it is closed.
  void run_modal();
  // Creates the dialog without a loop of its own (tests drive it); null on failure.
  HWND create_modeless();
  HWND window() const { return controls.dialog(); }
  // True once the dialog has ended (Escape, the close box, the system menu).
  bool ended() const { return has_ended; }

  // Before the dialog is created: its settings come from `file` and go back
  // there (MainDialogLogic::keep_settings_in).
  void keep_settings_in(const std::string& folder, const std::string& file) {
    dialog_logic.keep_settings_in(folder, file);
  }
  // Before the dialog is created: a file for Source, from the command line.
  void set_file_argument(const std::string& path) { file_argument = path; }
  // A file dropped at `at` (the dialog's client coordinates): Output when
  // dropped on Output, Source anywhere else.
  void drop_file(POINT at, const std::string& path);

  // Routes the validation prompts, the run's messages and the question to
  // stop a run; the system's message box by default.
  void set_message_box(WinMessageBox message_box) { controls.set_message_box(message_box); }
  const MainDialogLogic& logic() const { return dialog_logic; }
  // Reads the settings as a run does.
  bool read_settings(RunSettings& out) { return dialog_logic.read_settings(out); }

 private:
  static INT_PTR CALLBACK dialog_procedure(HWND dialog, UINT message, WPARAM wparam,
                                           LPARAM lparam);
  INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam);

  void OnInitDialog();
  void OnCommand(int id, int code);
  void OnBtnBrowse(int edit_id);
  void OnDropFiles(HDROP drop);
  // Escape, the close box, the system menu's Close.
  void OnCancel(CancelWay way);
  // Ends the modal loop, or hides a dialog without one.
  void end();

  HINSTANCE instance;
  WinControls controls;
  MainDialogLogic dialog_logic{controls};
  HICON icon = nullptr;
  HICON small_icon = nullptr;
  std::string file_argument;
  bool modeless = false;
  bool has_ended = false;
};

}  // namespace vocabulor
