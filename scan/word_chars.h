#pragma once

// Which bytes belong to words. A table has one entry per byte value; a
// non-zero entry marks a word byte and holds the byte's own value, zero marks
// a separator.

#include <array>
#include <cstdint>

namespace vocabulor {

using WordCharTable = std::array<uint8_t, 256>;

namespace detail {
constexpr WordCharTable make_default_word_chars() {
  WordCharTable table{};
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<uint8_t>(c);
  return table;
}
}  // namespace detail

// The built-in table: the 52 ASCII letters are word bytes, everything else
// (digits, punctuation, control bytes, 0 and all of 128..255) separates.
inline constexpr WordCharTable DefaultWordChars = detail::make_default_word_chars();

// Widens `table` by the word-break settings: a setting that is off (the box
// not checked) makes its bytes word bytes, so they join words. Apostrophe:
// 39 and 146; hyphen: 45, 150, 151 and 173; underscore: 95 (Windows-1252).
// A setting that is on leaves its bytes as they are.
void apply_word_breaks(WordCharTable& table, bool break_apostrophe, bool break_hyphen,
                       bool break_underscore);

}  // namespace vocabulor
