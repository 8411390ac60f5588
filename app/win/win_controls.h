#pragma once

// The controls of a Win32 dialog, reached by their ids: texts, check boxes,
// radio groups, enabled and shown states, and the focus.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vocabulor {

class WinControls {
 public:
  explicit WinControls(HWND dialog = nullptr) : dialog_(dialog) {}
  void attach(HWND dialog) { dialog_ = dialog; }
  HWND dialog() const { return dialog_; }
  HWND control(int id) const { return GetDlgItem(dialog_, id); }

  // The text of a control, as bytes in the ANSI code page.
  std::string text(int id) const;
  void set_text(int id, const std::string& text);
  // No longer text can be typed into the edit `id`.
  void limit_text(int id, size_t limit);

  bool checked(int id) const;
  void set_checked(int id, bool checked);

  // The position of the checked radio button among the radio buttons of the
  // group that starts at `first_id` (the group runs to the next control that
  // starts a group); -1 when none is checked.
  int32_t radio_index(int first_id) const;
  // Checks the button at `index` of that group and clears the others.
  void set_radio_index(int first_id, int32_t index);

  bool enabled(int id) const;
  void enable(int id, bool enabled);
  bool shown(int id) const;
  void show(int id, bool shown);

  // Moves the focus to `id` the way the dialog manager does (default button
  // follows); an edit's text is selected when `select_text` is set.
  void focus(int id, bool select_text);
  // The id of the control that has the focus; 0 when none of them has it.
  int focused() const;

 private:
  HWND dialog_;
};

}  // namespace vocabulor
