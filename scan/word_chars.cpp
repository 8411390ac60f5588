#include "scan/word_chars.h"

#include <initializer_list>

namespace vocabulor {
namespace {

void mark_word_bytes(WordCharTable& table, std::initializer_list<uint8_t> bytes) {
  for (uint8_t byte : bytes) table[byte] = byte;
}

}  // namespace

void apply_word_breaks(WordCharTable& table, bool break_apostrophe, bool break_hyphen,
                       bool break_underscore) {
  if (!break_apostrophe) mark_word_bytes(table, {39, 146});
  if (!break_hyphen) mark_word_bytes(table, {45, 150, 151, 173});
  if (!break_underscore) mark_word_bytes(table, {95});
}

}  // namespace vocabulor
