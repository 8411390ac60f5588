#pragma once

// One exchange of settings between the dialog's members and its controls, in
// either direction, one control per step. Reading validates as it goes: the
// first value that fails shows its prompt and stops the exchange (every later
// step does nothing). A quiet reading shows nothing and goes on: a value that
// fails keeps the setting as it was. Writing may be told to stop before a given step, so
// that only what a failed reading got to is written back.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "ui/dialog/control_access.h"

namespace vocabulor {

class SettingsExchange {
 public:
  enum class Direction { ToControls, FromControls, FromControlsQuietly };
  static constexpr std::size_t kAllSteps = std::numeric_limits<std::size_t>::max();

  // Writing stops before step `write_limit` (counted from 0); reading ignores it.
  SettingsExchange(ControlAccess& controls, Direction direction,
                   std::size_t write_limit = kAllSteps);

  bool reading() const { return direction_ != Direction::ToControls; }
  bool quiet() const { return direction_ == Direction::FromControlsQuietly; }
  // True once a value has failed its validation.
  bool failed() const { return failed_; }
  // The control whose value failed, or 0.
  int failed_control() const { return failed_ ? failed_control_ : 0; }
  // The steps done before the one that failed, or all steps so far.
  std::size_t steps_done() const { return failed_ ? steps_ - 1 : steps_; }

  // A decimal number in an edit. Reading fails on anything but digits with
  // optional spaces around them, or a value beyond 32 bits.
  void number(int id, uint32_t& value);
  // Reading: `value` (just read) must lie in low..high.
  void min_max(uint32_t& value, uint32_t low, uint32_t high);
  // Reading: `value`, read earlier from the edit `id`, must not exceed
  // `limit`; a failure is that edit's, with the range prompt low..limit.
  void not_above(int id, uint32_t value, uint32_t low, uint32_t limit);
  void check(int id, bool& value);
  // The radio index in `group` (its buttons in template order): the position
  // of the first checked button, -1 when none is.
  void radio(std::span<const int> group, int32_t& index);
  void text(int id, std::string& value);
  // Writing: the last edit takes at most `limit` characters. Reading:
  // `value` (just read, a path) must be at most `limit` long as the system
  // counts a path (platform_path_length).
  void max_chars(std::string& value, std::size_t limit);

 private:
  // Starts the step of control `id`; false when the exchange has stopped.
  bool step(int id);
  // Stops the exchange with `prompt` on control `id`; false for a quiet
  // reading, which goes on (the caller then restores the value).
  bool fail(int id, const std::string& prompt);

  ControlAccess& controls_;
  Direction direction_;
  std::size_t write_limit_;
  std::size_t steps_ = 0;
  int last_control_ = 0;
  int failed_control_ = 0;
  // The value before the last number or text read, for a quiet reading.
  uint32_t previous_number_ = 0;
  std::string previous_text_;
  bool stopped_ = false;
  bool failed_ = false;
};

// The prompts of a failed validation.
namespace prompts {
inline constexpr char kNumber[] = "Please enter a number.";
// "Please enter a number between 4 and 10."
std::string number_between(uint32_t low, uint32_t high);
// "Please enter no more than 260 characters."
std::string at_most_chars(std::size_t limit);
}  // namespace prompts

}  // namespace vocabulor
