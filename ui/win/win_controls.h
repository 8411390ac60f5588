#pragma once

// The controls of the Windows main dialog as the shared dialog logic sees
// them (ControlAccess), over the dialog's window: texts, check states,
// enabled and shown states, the focus, the progress bar, message boxes and
// the wait cursor.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "ui/dialog/control_access.h"

namespace vocabulor {

// Shows a message box (text in UTF-8, MB_* style) and returns the button pressed.
using WinMessageBox = std::function<int(HWND owner, const std::string& text, UINT style)>;

class WinControls : public ControlAccess {
 public:
  WinControls();

  void attach(HWND dialog) { dialog_ = dialog; }
  HWND dialog() const { return dialog_; }
  HWND control(int id) const { return GetDlgItem(dialog_, id); }
  // Routes every message box; the system's by default.
  void set_message_box(WinMessageBox message_box);
  // Called for Escape pressed anywhere in the dialog while set_progress
  // delivers the pending input (the focus may be nowhere during a run).
  void set_escape_handler(std::function<void()> on_escape);
  // Called by end_dialog: the dialog's own way of ending.
  void set_end_handler(std::function<void()> on_end);
  // Whether the wait cursor is due over the dialog now.
  bool wants_wait_cursor() const { return busy_ && boxes_open_ == 0; }

  std::string text(int id) const override;
  void set_text(int id, const std::string& text) override;
  void limit_text(int id, std::size_t limit) override;
  void select_all(int id) override;
  void set_spin_range(int id, int low, int high) override;
  bool checked(int id) const override;
  void set_checked(int id, bool checked) override;
  bool enabled(int id) const override;
  void enable(int id, bool enabled) override;
  void show(int id, bool shown) override;
  int focused() const override;
  void focus(int id) override;
  void set_progress_range(int high) override;
  void set_progress(int position) override;
  void message_box(const std::string& text, BoxKind kind) override;
  bool ask_yes_no(const std::string& text) override;
  void set_busy(bool busy) override;
  void end_dialog() override;

 private:
  int show_box(const std::string& text, UINT style);
  void deliver_pending_input();

  HWND dialog_ = nullptr;
  WinMessageBox message_box_;
  std::function<void()> on_escape_;
  std::function<void()> on_end_;
  HCURSOR wait_cursor_;
  bool busy_ = false;
  int boxes_open_ = 0;
};

}  // namespace vocabulor
