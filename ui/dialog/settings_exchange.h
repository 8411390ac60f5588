#pragma once

// One exchange of settings between the dialog's members and its controls, in
// either direction, one control per step. Reading validates as it goes: the
// first value that fails shows its prompt and stops the exchange (every later
// step does nothing). Writing may be told to stop before a given step, so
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
  enum class Direction { ToControls, FromControls };
  static constexpr std::size_t kAllSteps = std::numeric_limits<std::size_t>::max();

  // Writing stops before step `write_limit` (counted from 0); reading ignores it.
  SettingsExchange(ControlAccess& controls, Direction direction,
                   std::size_t write_limit = kAllSteps);

  bool reading() const { return direction_ == Direction::FromControls; }
  // True once a value has failed its validation.
  bool failed() const { return failed_; }
  // The control whose value failed, or 0.
  int failed_control() const { return failed_ ? last_control_ : 0; }
  // The steps done before the one that failed, or all steps so far.
  std::size_t steps_done() const { return failed_ ? steps_ - 1 : steps_; }

  // A decimal number in an edit. Reading fails on anything but digits with
  // optional spaces around them, or a value beyond 32 bits.
  void number(int id, uint32_t& value);
  // Reading: `value` (just read) must lie in low..high.
  void min_max(uint32_t value, uint32_t low, uint32_t high);
  void check(int id, bool& value);
  // The radio index in `group` (its buttons in template order): the position
  // of the first checked button, -1 when none is.
  void radio(std::span<const int> group, int32_t& index);
  void text(int id, std::string& value);
  // Writing: the last edit takes at most `limit` characters. Reading:
  // `value` (just read, a path) must be at most `limit` long as the system
  // counts a path (platform_path_length).
  void max_chars(const std::string& value, std::size_t limit);

 private:
  // Starts the step of control `id`; false when the exchange has stopped.
  bool step(int id);
  void fail(const std::string& prompt);

  ControlAccess& controls_;
  Direction direction_;
  std::size_t write_limit_;
  std::size_t steps_ = 0;
  int last_control_ = 0;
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
