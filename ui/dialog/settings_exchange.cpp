/*
 * Carries settings between the dialog's values and its controls one step at a time, each typed
 * method first calling step to claim its control and record it as last_control_. min_max and
 * max_chars check the control the previous step touched, so each must directly follow its number
 * or text call. fail shows a prompt and stops every later step, except in a quiet reading, where
 * it returns false and the caller restores previous_number_ or previous_text_. Writing counts its
 * steps and stops at write_limit_, so a write can cover exactly what a failed reading got to.
 */
#include "ui/dialog/settings_exchange.h"

#include "support/path_limit.h"

namespace vocabulor {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t'; }

// Digits with optional spaces around them; false for anything else, an empty
// text, or a value beyond 32 bits.
bool parse_number(const std::string& text, uint32_t& value) {
  // Spaces and tabs are trimmed at both ends, so a text of only spaces is empty and fails.
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_space(text[begin])) ++begin;
  while (end > begin && is_space(text[end - 1])) --end;
  if (begin == end) return false;
  uint64_t parsed = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    parsed = parsed * 10 + static_cast<uint64_t>(text[i] - '0');
    // The check runs after every digit, so the value is at most 4294967295 before each multiply
    // and the 64-bit accumulator cannot wrap.
    if (parsed > std::numeric_limits<uint32_t>::max()) return false;
  }
  // value is assigned only on success, so a failed parse leaves the setting as it was.
  value = static_cast<uint32_t>(parsed);
  return true;
}

}  // namespace

namespace prompts {

std::string number_between(uint32_t low, uint32_t high) {
  return "Please enter a number between " + std::to_string(low) + " and " +
         std::to_string(high) + ".";
}

std::string at_most_chars(std::size_t limit) {
  return "Please enter no more than " + std::to_string(limit) + " characters.";
}

}  // namespace prompts

SettingsExchange::SettingsExchange(ControlAccess& controls, Direction direction,
                                   std::size_t write_limit)
    : controls_(controls), direction_(direction), write_limit_(write_limit) {}

bool SettingsExchange::step(int id) {
  // Only writing counts against write_limit_: with a limit of 3, steps 0 to 2 run and the fourth
  // call stops the exchange.
  if (!stopped_ && !reading() && steps_ >= write_limit_) stopped_ = true;
  if (stopped_) return false;
  ++steps_;
  last_control_ = id;
  return true;
}

bool SettingsExchange::fail(int id, const std::string& prompt) {
  // A quiet reading records no failure, so failed() stays false and steps_done() counts every
  // step.
  if (quiet()) return false;
  failed_ = true;
  // The failing step was already counted by step, which is why steps_done subtracts one.
  stopped_ = true;
  failed_control_ = id;
  controls_.message_box(prompt, BoxKind::Prompt);
  return true;
}

void SettingsExchange::number(int id, uint32_t& value) {
  if (!step(id)) return;
  // Saved before the read so that min_max can restore it after a failure in a quiet reading.
  previous_number_ = value;
  if (!reading()) {
    controls_.set_text(id, std::to_string(value));
  } else if (!parse_number(controls_.text(id), value)) {
    fail(id, prompts::kNumber);
  }
}

void SettingsExchange::min_max(uint32_t& value, uint32_t low, uint32_t high) {
  if (stopped_ || !reading()) return;
  if (value < low || value > high) {
    // The prompt is tied to last_control_, the edit of the number call just before.
    if (!fail(last_control_, prompts::number_between(low, high))) value = previous_number_;
  }
}

void SettingsExchange::not_above(int id, uint32_t value, uint32_t low, uint32_t limit) {
  // Unlike min_max, a quiet reading skips this check entirely, since value is a copy with nothing
  // to restore.
  if (stopped_ || !reading() || quiet()) return;
  if (value > limit) fail(id, prompts::number_between(low, limit));
}

void SettingsExchange::check(int id, bool& value) {
  if (!step(id)) return;
  if (reading()) {
    value = controls_.checked(id);
  } else {
    controls_.set_checked(id, value);
  }
}

void SettingsExchange::radio(std::span<const int> group, int32_t& index) {
  if (!step(group.front())) return;
  if (reading()) {
    // The index stays -1 when no button is checked, and the loop ends at the first checked one.
    index = -1;
    for (std::size_t i = 0; i < group.size() && index < 0; ++i) {
      if (controls_.checked(group[i])) index = static_cast<int32_t>(i);
    }
    return;
  }
  // The selected one last, so that a toolkit that ignores unchecking a
  // radio button still ends with the right one checked.
  for (std::size_t i = 0; i < group.size(); ++i) {
    if (static_cast<int32_t>(i) != index) controls_.set_checked(group[i], false);
  }
  // An index outside the group, -1 included, leaves every button unchecked.
  if (index >= 0 && static_cast<std::size_t>(index) < group.size()) {
    controls_.set_checked(group[static_cast<std::size_t>(index)], true);
  }
}

void SettingsExchange::text(int id, std::string& value) {
  if (!step(id)) return;
  previous_text_ = value;
  if (reading()) {
    value = controls_.text(id);
  } else {
    controls_.set_text(id, value);
  }
}

void SettingsExchange::max_chars(std::string& value, std::size_t limit) {
  if (stopped_) return;
  if (!reading()) {
    controls_.limit_text(last_control_, limit);
  } else if (platform_path_length(value.c_str()) > limit) {
    if (!fail(last_control_, prompts::at_most_chars(limit))) value = previous_text_;
  }
}

}  // namespace vocabulor
