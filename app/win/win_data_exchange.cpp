/*
 * Moves each setting between a member and its control, reading when reading_ is set and writing
 * otherwise. skip records the control each step touches and turns every step after a failure into
 * nothing; min_max and max_chars take no id and act on that recorded control.
 */
#include "app/win/win_data_exchange.h"

#include <limits>
#include <utility>

namespace vocabulor {
namespace {

bool parse_number(const std::string& text, uint32_t& value) {
  // Spaces and tabs around the digits are dropped; an empty text, one of only blanks, or any other
  // character inside fails, so "  42 " gives 42 and "4 2" fails.
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return false;
  uint64_t parsed = 0;
  for (size_t i = begin; i <= end; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit: "4294967296" fails, and the uint64_t holds each product without
    // wrapping.
    if (parsed > std::numeric_limits<uint32_t>::max()) return false;
  }
  value = static_cast<uint32_t>(parsed);
  return true;
}

}  // namespace

WinDataExchange::WinDataExchange(WinControls& controls, bool reading, Prompt prompt)
    : controls_(controls), reading_(reading), prompt_(std::move(prompt)) {}

bool WinDataExchange::skip(int id) {
  if (failed_) return true;
  last_id_ = id;
  return false;
}

void WinDataExchange::fail(const std::string& text) {
  failed_ = true;
  if (prompt_) prompt_(text);
  // The prompt comes first, then the failing control gets the focus with its text selected.
  controls_.focus(last_id_, true);
}

void WinDataExchange::number(int id, uint32_t& value) {
  if (skip(id)) return;
  if (!reading_) {
    controls_.set_text(id, std::to_string(value));
    return;
  }
  // On failure `value` keeps its earlier number.
  if (!parse_number(controls_.text(id), value)) fail("Please enter a number.");
}

void WinDataExchange::min_max(uint32_t value, uint32_t low, uint32_t high) {
  if (failed_ || !reading_) return;
  if (value < low || value > high) {
    fail("Please enter a number between " + std::to_string(low) + " and " +
         std::to_string(high) + ".");
  }
}

void WinDataExchange::check(int id, bool& value) {
  if (skip(id)) return;
  if (reading_) {
    value = controls_.checked(id);
  } else {
    controls_.set_checked(id, value);
  }
}

void WinDataExchange::radio(int first_id, int32_t& index) {
  if (skip(first_id)) return;
  if (reading_) {
    index = controls_.radio_index(first_id);
  } else {
    controls_.set_radio_index(first_id, index);
  }
}

void WinDataExchange::text(int id, std::string& value) {
  if (skip(id)) return;
  if (reading_) {
    value = controls_.text(id);
  } else {
    controls_.set_text(id, value);
  }
}

void WinDataExchange::max_chars(const std::string& value, size_t limit) {
  if (failed_) return;
  if (!reading_) {
    // Writing limits the edit whose text was exchanged just before this call.
    controls_.limit_text(last_id_, limit);
    return;
  }
  if (value.size() > limit) {
    fail("Please enter no more than " + std::to_string(limit) + " characters.");
  }
}

}  // namespace vocabulor
