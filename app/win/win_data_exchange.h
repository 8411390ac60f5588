#pragma once

// One exchange of settings between the Windows dialog's members and its
// controls, in either direction. Reading validates as it goes: the first
// value that fails shows its prompt, puts the focus on its control and ends
// the reading (every later step does nothing).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "app/win/win_controls.h"

namespace vocabulor {

class WinDataExchange {
 public:
  using Prompt = std::function<void(const std::string& text)>;

  WinDataExchange(WinControls& controls, bool reading, Prompt prompt);

  bool reading() const { return reading_; }
  bool failed() const { return failed_; }
  // The control whose value failed, or 0.
  int failed_control() const { return failed_ ? last_id_ : 0; }

  // A decimal number in an edit: digits with optional spaces around them,
  // at most 32 bits.
  void number(int id, uint32_t& value);
  // Reading: `value` (just read) must lie in low..high.
  void min_max(uint32_t value, uint32_t low, uint32_t high);
  void check(int id, bool& value);
  void radio(int first_id, int32_t& index);
  void text(int id, std::string& value);
  // Writing: limits the last edit to `limit` characters. Reading: `value`
  // (just read) must hold at most `limit` bytes.
  void max_chars(const std::string& value, size_t limit);

 private:
  bool skip(int id);
  void fail(const std::string& text);

  WinControls& controls_;
  bool reading_;
  Prompt prompt_;
  int last_id_ = 0;
  bool failed_ = false;
};

}  // namespace vocabulor
