/*
 * Wraps the Win32 calls that read and change a dialog's controls by id, keeping only the dialog's
 * handle. A radio group is found by walking sibling windows from its first button to the next
 * WS_GROUP control, and its checked state is read and set button by button.
 */
#include "app/win/win_controls.h"

#include <commctrl.h>

#include <cassert>
#include <vector>

namespace vocabulor {
namespace {

bool is_radio_button(HWND window) {
  return (SendMessageA(window, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

bool starts_group(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_GROUP) != 0; }

// The radio buttons of the group that starts at `first`, in template order.
std::vector<HWND> radio_group(HWND first) {
  std::vector<HWND> buttons;
  for (HWND window = first; window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
    // The first control starts the group itself, so only a later WS_GROUP control ends it;
    // controls that are not radio buttons are skipped, and a null first control gives an empty
    // group.
    if (window != first && starts_group(window)) break;
    if (is_radio_button(window)) buttons.push_back(window);
  }
  return buttons;
}

}  // namespace

std::string WinControls::text(int id) const {
  HWND window = control(id);
  assert(window != nullptr);
  int length = GetWindowTextLengthA(window);
  // One byte more than the reported length leaves room for the terminator; the string is then cut
  // to what was copied, or left empty on failure.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int copied = GetWindowTextA(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

void WinControls::set_text(int id, const std::string& text) {
  SetDlgItemTextA(dialog_, id, text.c_str());
}

void WinControls::limit_text(int id, size_t limit) {
  SendDlgItemMessageA(dialog_, id, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

bool WinControls::checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }

void WinControls::set_checked(int id, bool checked) {
  CheckDlgButton(dialog_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

int32_t WinControls::radio_index(int first_id) const {
  std::vector<HWND> buttons = radio_group(control(first_id));
  for (size_t i = 0; i < buttons.size(); ++i) {
    // The index counts radio buttons only, so a non-radio control inside the group does not shift
    // it.
    if (SendMessageA(buttons[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int32_t>(i);
  }
  return -1;
}

void WinControls::set_radio_index(int first_id, int32_t index) {
  std::vector<HWND> buttons = radio_group(control(first_id));
  // An index outside the group, such as -1, clears every button.
  for (size_t i = 0; i < buttons.size(); ++i) {
    bool on = static_cast<int32_t>(i) == index;
    SendMessageA(buttons[i], BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

bool WinControls::enabled(int id) const { return IsWindowEnabled(control(id)) != FALSE; }

void WinControls::enable(int id, bool enabled) { EnableWindow(control(id), enabled ? TRUE : FALSE); }

bool WinControls::shown(int id) const { return IsWindowVisible(control(id)) != FALSE; }

void WinControls::show(int id, bool shown) { ShowWindow(control(id), shown ? SW_SHOWNORMAL : SW_HIDE); }

void WinControls::focus(int id, bool select_text) {
  HWND window = control(id);
  // With lparam TRUE, wparam is the control's handle; going through WM_NEXTDLGCTL lets the dialog
  // manager move the default button as well.
  SendMessageA(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(window), TRUE);
  if (select_text) SendMessageA(window, EM_SETSEL, 0, -1);
}

int WinControls::focused() const {
  HWND window = GetFocus();
  // Only direct children of the dialog count, so a focused window nested inside a control gives 0.
  if (window == nullptr || GetParent(window) != dialog_) return 0;
  return GetDlgCtrlID(window);
}

}  // namespace vocabulor
