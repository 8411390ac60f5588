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

// Classifies up to 64 bytes at once under a table, so that a scan can find
// word edges with bit operations instead of a branch per byte. Uses AVX2
// where the processor has it, one table look-up per byte otherwise.
class WordByteClassifier {
 public:
  // Takes a copy of `table`; later changes to it are not seen.
  // allow_vector = false keeps to the byte-by-byte look-ups.
  void prepare(const WordCharTable& table, bool allow_vector = true);
  // Bit i is set when bytes[i] is a word byte, for i < count (count <= 64);
  // the bits from count up are 0.
  uint64_t classify(const uint8_t* bytes, uint32_t count) const;

 private:
  uint64_t classify_bytewise(const uint8_t* bytes, uint32_t count) const;
  uint64_t classify_vector(const uint8_t* bytes) const;

  WordCharTable table_{};
  // A byte with high nibble h and low nibble l is a word byte when bit h % 8
  // of nibble_rows_[h / 8][l] is set; each row is repeated for both 16-byte
  // lanes of a vector register.
  alignas(32) uint8_t nibble_rows_[2][32] = {};
  bool use_vector_ = false;
};

}  // namespace vocabulor
