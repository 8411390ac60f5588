#pragma once

// The keys of a word-length edit (Min, Max) and the spin button bound to it:
// Up and Down step the number within the spin's range, as the spin's own
// arrows do; only digits can be typed, while Alt and Ctrl shortcuts (dialog
// mnemonics, copy and paste) pass; whatever else arrives (a paste, a drop)
// loses its non-digits.

class wxSpinButton;
class wxTextCtrl;

namespace vocabulor {

// Binds the handlers to `edit`; both controls must outlive nothing but the
// dialog that owns them.
void bind_length_edit_keys(wxTextCtrl& edit, wxSpinButton& spin);

}  // namespace vocabulor
