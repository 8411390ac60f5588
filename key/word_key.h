#pragma once

#include <cstdint>

namespace vocabulor {

// The 160-bit key that stands for a word in the unique-word index. Stored as
// the five words in order, each least significant byte first.
struct WordKey {
  uint32_t w0;
  uint32_t w1;
  uint32_t w2;
  uint32_t w3;
  uint32_t w4;
};
static_assert(sizeof(WordKey) == 20, "WordKey is stored as 20 bytes");

// The seed the extraction run hashes every word with.
inline constexpr uint32_t kWordKeySeed = 0x9e3779b9u;

// Hashes exactly `length` (0 or more) bytes at `bytes` into `*key`. The text
// need not be terminated or aligned; nothing past its end is read.
void word_key_hash(const void* bytes, int32_t length, uint32_t seed, WordKey* key);

// The order of keys in the index: word by word, w0 first, as unsigned
// numbers. Returns exactly -1, 0 or 1.
inline int word_key_order(const WordKey& a, const WordKey& b) {
  const uint32_t x[] = {a.w0, a.w1, a.w2, a.w3, a.w4};
  const uint32_t y[] = {b.w0, b.w1, b.w2, b.w3, b.w4};
  for (int i = 0; i < 5; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

// word_key_order over two stored keys at any alignment. Fits the index's
// (sought, stored) comparison pointer.
int compare_word_keys(const void* a, const void* b);

}  // namespace vocabulor
