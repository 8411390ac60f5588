#pragma once

// Copying a scanned word into a scanner's word buffer, whose bytes past the
// word must be zero: shared by the byte scanner and the ASCII path of the
// decoding one, the hottest copy of a run.

#include <bit>
#include <cstdint>
#include <cstring>

namespace vocabulor {

// Copies source[0..length) to word[0..length) and zeroes the bytes from
// length up to `dirty`, the length of the word the buffer held before.
// `available` is how many source bytes may be read from `source` (at least
// length); `word` has room for at least 32 bytes and for `dirty`.
inline void copy_word_bytes(const uint8_t* source, uint32_t length, uint32_t available, char* word,
                            uint32_t dirty) {
  if (length <= 32 && available >= 32) {
    // Copy 32 bytes and zero those past the word: no call, no branch on the
    // length. kKeep + 32 - length starts with `length` bytes of 0xFF.
    static constexpr auto kKeep = [] {
      struct { uint8_t bytes[64]; } keep{};
      for (int i = 0; i < 32; ++i) keep.bytes[i] = 0xFF;
      return keep;
    }();
    const uint8_t* keep = kKeep.bytes + 32 - length;
    for (int i = 0; i < 32; i += 8) {
      uint64_t chunk;
      uint64_t mask;
      std::memcpy(&chunk, source + i, 8);
      std::memcpy(&mask, keep + i, 8);
      chunk &= mask;
      std::memcpy(word + i, &chunk, 8);
    }
    if (dirty > 32) std::memset(word + 32, 0, dirty - 32);
  } else {
    std::memcpy(word, source, length);
    if (length < dirty) std::memset(word + length, 0, dirty - length);
  }
}

// Bit i set when bytes[i] is past ASCII (its top bit set), for i < 64.
inline uint64_t high_bytes_of_block(const uint8_t* bytes) {
  static_assert(std::endian::native == std::endian::little, "byte k of a chunk is its bits 8k..8k+7");
  uint64_t bits = 0;
  for (int i = 0; i < 64; i += 8) {
    uint64_t chunk;
    std::memcpy(&chunk, bytes + i, 8);
    // Gathers the eight top bits into the top byte (little-endian order of
    // the chunk's bytes gives bit k for byte k).
    const uint64_t tops = (chunk & 0x8080808080808080u) >> 7;
    bits |= ((tops * 0x0102040810204080u) >> 56) << i;
  }
  return bits;
}

}  // namespace vocabulor
