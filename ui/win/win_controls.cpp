#include "ui/win/win_controls.h"

#include <commctrl.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "ui/dialog/control_ids.h"
#include "ui/win/win_message_box.h"
#include "support/wide_text_win.h"

namespace vocabulor {
namespace {

bool is_escape(const MSG& msg) {
  return (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE;
}

// The spin button bound to a length edit, or null for other controls.
int spin_of(int edit_id) {
  if (edit_id == kIdMinEdit) return kIdMinSpin;
  if (edit_id == kIdMaxEdit) return kIdMaxSpin;
  return 0;
}

// The edits hold UTF-16; the dialog's logic and the run take UTF-8. A lone
// surrogate (pasted from somewhere) has no UTF-8 form: it is kept as the
// three bytes it would take, which are no UTF-8, so that the name is refused
// where it is used instead of reaching some other file, and it comes back
// into an edit as it was.
std::string from_edit_text(const std::wstring& wide) {
  std::string text;
  if (wide_to_utf8(wide, &text)) return text;
  for (size_t i = 0; i < wide.size(); ++i) {
    uint32_t code = wide[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (wide[++i] - 0xDC00);
    }
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else if (code < 0x800) {
      text += {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    } else if (code < 0x10000) {
      text += {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
               static_cast<char>(0x80 | (code & 0x3F))};
    } else {
      text += {static_cast<char>(0xF0 | (code >> 18)), static_cast<char>(0x80 | ((code >> 12) & 0x3F)),
               static_cast<char>(0x80 | ((code >> 6) & 0x3F)), static_cast<char>(0x80 | (code & 0x3F))};
    }
  }
  return text;
}

// The inverse of from_edit_text. The only bytes that are no UTF-8 here are the
// three of a lone surrogate that an edit gave; any other such byte shows as
// U+FFFD.
std::wstring to_edit_text(const std::string& text) {
  std::wstring wide;
  if (utf8_to_wide(text, &wide)) return wide;
  for (size_t i = 0; i < text.size();) {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned lead = byte(i);
    const size_t count = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    bool whole = count > 0 && i + count <= text.size();
    for (size_t k = 1; whole && k < count; ++k) whole = (byte(i + k) & 0xC0) == 0x80;
    if (!whole) {
      wide += L'\xFFFD';
      ++i;
      continue;
    }
    uint32_t code = count == 1 ? lead : lead & (0x7F >> count);
    for (size_t k = 1; k < count; ++k) code = (code << 6) | (byte(i + k) & 0x3F);
    if (code >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(code);
    }
    i += count;
  }
  return wide;
}

}  // namespace

WinControls::WinControls()
    : message_box_(show_message_box), wait_cursor_(LoadCursor(nullptr, IDC_WAIT)) {}

void WinControls::set_message_box(WinMessageBox message_box) {
  message_box_ = std::move(message_box);
}

void WinControls::set_escape_handler(std::function<void()> on_escape) {
  on_escape_ = std::move(on_escape);
}

void WinControls::set_end_handler(std::function<void()> on_end) { on_end_ = std::move(on_end); }

void WinControls::end_dialog() {
  if (on_end_) on_end_();
}

std::string WinControls::text(int id) const {
  HWND window = control(id);
  assert(window != nullptr);
  int length = GetWindowTextLengthW(window);
  std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
  int copied = GetWindowTextW(window, wide.data(), length + 1);
  wide.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return from_edit_text(wide);
}

void WinControls::set_text(int id, const std::string& text) {
  const std::wstring wide = to_edit_text(text);
  SetDlgItemTextW(dialog_, id, wide.c_str());
  int spin = spin_of(id);
  if (spin == 0) return;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  int low = 0;
  int high = 0;
  SendDlgItemMessageA(dialog_, spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                      reinterpret_cast<LPARAM>(&high));
  if (end != text.c_str() && *end == '\0' && value >= low && value <= high) {
    SendDlgItemMessageA(dialog_, spin, UDM_SETPOS32, 0, static_cast<LPARAM>(value));
  }
}

void WinControls::limit_text(int id, size_t limit) {
  SendDlgItemMessageA(dialog_, id, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void WinControls::select_all(int id) { SendDlgItemMessageA(dialog_, id, EM_SETSEL, 0, -1); }

void WinControls::set_spin_range(int id, int low, int high) {
  SendDlgItemMessageA(dialog_, id, UDM_SETRANGE32, static_cast<WPARAM>(low),
                      static_cast<LPARAM>(high));
}

bool WinControls::checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }

void WinControls::set_checked(int id, bool checked) {
  CheckDlgButton(dialog_, id, checked ? BST_CHECKED : BST_UNCHECKED);
  if (!checked) return;
  // Checking a radio button from here clears the others of its group, as a
  // click does.
  for (int other : radio_group_of(id)) {
    if (other != id) CheckDlgButton(dialog_, other, BST_UNCHECKED);
  }
}

bool WinControls::enabled(int id) const { return IsWindowEnabled(control(id)) != FALSE; }

void WinControls::enable(int id, bool enabled) { EnableWindow(control(id), enabled ? TRUE : FALSE); }

void WinControls::show(int id, bool shown) {
  ShowWindow(control(id), shown ? SW_SHOWNORMAL : SW_HIDE);
}

int WinControls::focused() const {
  HWND window = GetFocus();
  if (window == nullptr || GetParent(window) != dialog_) return 0;
  int id = GetDlgCtrlID(window);
  return id > 0 ? id : 0;
}

// As the dialog manager moves the focus: the default button follows.
void WinControls::focus(int id) {
  SendMessageA(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control(id)), TRUE);
}

void WinControls::set_progress_range(int high) {
  SendDlgItemMessageA(dialog_, kIdProgress, PBM_SETRANGE32, 0, high);
}

void WinControls::set_progress(int position) {
  SendDlgItemMessageA(dialog_, kIdProgress, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  deliver_pending_input();
}

// A run keeps the dialog's thread busy: this is where the dialog repaints and
// hears Escape and the close box until the run ends.
void WinControls::deliver_pending_input() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    bool in_dialog = msg.hwnd == dialog_ || IsChild(dialog_, msg.hwnd);
    if (in_dialog && is_escape(msg) && on_escape_) {
      on_escape_();
      continue;
    }
    if (IsDialogMessageW(dialog_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

int WinControls::show_box(const std::string& text, UINT style) {
  ++boxes_open_;
  int answer = message_box_(dialog_, text, style);
  --boxes_open_;
  return answer;
}

void WinControls::message_box(const std::string& text, BoxKind kind) {
  show_box(text, MB_OK | (kind == BoxKind::Error ? MB_ICONERROR : MB_ICONEXCLAMATION));
}

bool WinControls::ask_yes_no(const std::string& text) {
  // No is the default answer: a stray Enter keeps the run going.
  return show_box(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void WinControls::set_busy(bool busy) {
  busy_ = busy;
  SetCursor(busy ? wait_cursor_ : LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace vocabulor
