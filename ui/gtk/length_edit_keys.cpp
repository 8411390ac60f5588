#include "ui/gtk/length_edit_keys.h"

#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace vocabulor {
namespace {

bool is_digit(wxUniChar c) { return c >= '0' && c <= '9'; }

// Typed text: digits only. Keys with a modifier, control characters and the
// keys that type nothing (arrows, Home, Delete) go on to the toolkit.
void on_char(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  bool types_text = key >= WXK_SPACE && key != WXK_DELETE && key < WXK_START;
  bool shortcut = event.HasAnyModifiers() && !event.ShiftDown();
  if (!types_text || shortcut || is_digit(static_cast<wxUniChar>(event.GetUnicodeKey()))) {
    event.Skip();
  }
}

// Up and Down step the number by one within the spin's range, starting from
// the spin's position when the edit holds no number in that range.
void on_key_down(wxKeyEvent& event, wxTextCtrl& edit, wxSpinButton& spin) {
  int key = event.GetKeyCode();
  int step = 0;
  if (key == WXK_UP || key == WXK_NUMPAD_UP) step = 1;
  if (key == WXK_DOWN || key == WXK_NUMPAD_DOWN) step = -1;
  if (step == 0 || event.HasAnyModifiers()) {
    event.Skip();
    return;
  }
  long value = 0;
  if (!edit.GetValue().ToLong(&value) || value < spin.GetMin() || value > spin.GetMax()) {
    value = spin.GetValue();
  }
  int next = std::clamp(static_cast<int>(value) + step, spin.GetMin(), spin.GetMax());
  spin.SetValue(next);
  edit.ChangeValue(wxString::Format("%d", next));
  edit.SetInsertionPointEnd();
}

// A paste or a drop may bring anything: its non-digits are dropped, and the
// insertion point stays after what was there.
void on_text(wxCommandEvent& event, wxTextCtrl& edit) {
  wxString text = edit.GetValue();
  if (std::all_of(text.begin(), text.end(), is_digit)) {
    event.Skip();
    return;
  }
  long insertion = edit.GetInsertionPoint();
  wxString digits;
  long kept_before_insertion = 0;
  long position = 0;
  for (wxUniChar c : text) {
    if (is_digit(c)) {
      digits += c;
      if (position < insertion) ++kept_before_insertion;
    }
    ++position;
  }
  edit.ChangeValue(digits);
  edit.SetInsertionPoint(kept_before_insertion);
  // The edit changed after all (to its digits): the dialog hears of it.
  event.SetString(digits);
  event.Skip();
}

}  // namespace

void bind_length_edit_keys(wxTextCtrl& edit, wxSpinButton& spin) {
  edit.Bind(wxEVT_CHAR, on_char);
  edit.Bind(wxEVT_KEY_DOWN, [&edit, &spin](wxKeyEvent& event) { on_key_down(event, edit, spin); });
  edit.Bind(wxEVT_TEXT, [&edit](wxCommandEvent& event) { on_text(event, edit); });
}

}  // namespace vocabulor
