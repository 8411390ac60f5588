#pragma once

// One exchange of settings between a dialog's members and its controls, in
// either direction. Reading validates as it goes: the first value that fails
// shows its prompt, puts the focus on its control and ends the reading (every
// later step does nothing).

#include <wx/string.h>
#include <wx/window.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vocabulor {

// Shows a prompt (a message box with an OK button) on behalf of `parent`.
using PromptFunction = std::function<void(const wxString& text, wxWindow* parent)>;

class DataExchange {
 public:
  enum class Direction { ToControls, FromControls };

  DataExchange(wxWindow& dialog, Direction direction, PromptFunction prompt);

  bool reading() const { return direction_ == Direction::FromControls; }
  // True once a value has failed; the exchange then does nothing more.
  bool failed() const { return failed_; }
  // The control whose value failed, or null.
  wxWindow* failed_control() const { return failed_ ? last_control_ : nullptr; }

  // Binds `control` to the dialog's control `id` when it is not bound yet.
  template <typename Control>
  void bind(int id, Control*& control) {
    if (control == nullptr) control = dynamic_cast<Control*>(dialog_.FindWindow(id));
  }

  // A decimal number in an edit. Reading fails on anything but digits (and
  // surrounding spaces) or a value beyond 32 bits.
  void number(int id, uint32_t& value);
  // Reading: `value` (just read) must lie in low..high.
  void min_max(uint32_t value, uint32_t low, uint32_t high);
  void check(int id, bool& value);
  // The position of the selected radio button among the radio buttons of the
  // group that starts at `first_id` (-1 when none is selected).
  void radio(int first_id, int32_t& index);
  void text(int id, std::string& value);
  // Writing: limits the last edit to `limit` characters. Reading: `value`
  // (just read, UTF-8) must hold at most `limit` bytes.
  void max_chars(const std::string& value, size_t limit);

 private:
  wxWindow* control(int id);
  void fail(const wxString& text);

  wxWindow& dialog_;
  Direction direction_;
  PromptFunction prompt_;
  wxWindow* last_control_ = nullptr;
  bool failed_ = false;
};

}  // namespace vocabulor
