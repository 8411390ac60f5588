#pragma once

// The scripts written without spaces between words (Thai, Lao, Khmer,
// Myanmar, Han, Hiragana, Katakana): a run of their letters and marks is cut
// into words by a dictionary, not by Unicode's default word boundaries.
// The table is generated from the Unicode Character Database's Script and
// Script_Extensions properties by tools/gen_dictionary_scripts.py.

namespace vocabulor {

// The first code point of the table (Thai): everything before it answers at
// once.
inline constexpr char32_t kFirstDictionaryCodePoint = 0x0E01;

bool in_dictionary_script_table(char32_t c);

// Whether `c` is a letter, letter number or mark of one of those scripts
// (digits and punctuation are not).
inline bool in_dictionary_script(char32_t c) {
  return c >= kFirstDictionaryCodePoint && in_dictionary_script_table(c);
}

}  // namespace vocabulor
