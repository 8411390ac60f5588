#include "key/word_key.h"

#include <cstring>

#include "support/byte_order.h"

namespace vocabulor {
namespace {

// Five MurmurHash2 lanes, each with a multiplier of its own; lane 0 also
// mixes every input block.
constexpr uint32_t kM0 = 0x5bd1e995u;
constexpr uint32_t kM1 = 0x19d699a5u;
constexpr uint32_t kM2 = 0xb11924e1u;
constexpr uint32_t kM3 = 0x16118b03u;
constexpr uint32_t kM4 = 0x53c93455u;

inline uint32_t finalise(uint32_t x, uint32_t m) {
  x ^= x >> 13;
  x *= m;
  x ^= x >> 15;
  return x;
}

}  // namespace

void word_key_hash(const void* bytes, int32_t length, uint32_t seed, WordKey* key) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  const uint32_t h0 = seed ^ static_cast<uint32_t>(length);
  uint32_t l0 = h0;
  uint32_t l1 = h0 ^ kM1;
  uint32_t l2 = h0 ^ kM2;
  uint32_t l3 = h0 ^ kM3;
  uint32_t l4 = h0 ^ kM4;

  int32_t left = length;
  for (; left >= 4; left -= 4, p += 4) {
    uint32_t k = load_le32(p);
    k *= kM0;
    k ^= k >> 24;
    k *= kM0;
    // Each lane takes its neighbour's value from before this block, except
    // lane 4, which takes the new lane 0.
    const uint32_t n0 = (l0 * kM0) ^ k ^ l1;
    l1 = (l1 * kM1) ^ k ^ l2;
    l2 = (l2 * kM2) ^ k ^ l3;
    l3 = (l3 * kM3) ^ k ^ l4;
    l4 = (l4 * kM4) ^ k ^ n0;
    l0 = n0;
  }

  switch (left) {
    case 3: {
      const uint32_t t = static_cast<uint32_t>(p[2]) << 16;
      l0 ^= t; l1 ^= t; l2 ^= t; l3 ^= t; l4 ^= t;
    }
      [[fallthrough]];
    case 2: {
      const uint32_t t = static_cast<uint32_t>(p[1]) << 8;
      l0 ^= t; l1 ^= t; l2 ^= t; l3 ^= t; l4 ^= t;
    }
      [[fallthrough]];
    case 1: {
      const uint32_t t = p[0];
      l0 = (l0 ^ t) * kM0;
      l1 = (l1 ^ t) * kM1;
      l2 = (l2 ^ t) * kM2;
      l3 = (l3 ^ t) * kM3;
      l4 = (l4 ^ t) * kM4;
    }
      break;
    default:
      break;
  }

  const uint32_t f0 = finalise(l0, kM0);
  const uint32_t f1 = finalise(l1, kM1);
  const uint32_t f2 = finalise(l2, kM2);
  const uint32_t f3 = finalise(l3, kM3);
  const uint32_t f4 = finalise(l4, kM4);
  key->w0 = f0 ^ f1 ^ f2 ^ f3 ^ f4;
  key->w1 = f0 ^ f1;
  key->w2 = f0 ^ f2;
  key->w3 = f0 ^ f3;
  key->w4 = f0 ^ f4;
}

int compare_word_keys(const void* a, const void* b) {
  // Keys inside index pages need not be aligned for WordKey: copy them out.
  WordKey x;
  WordKey y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return word_key_order(x, y);
}

}  // namespace vocabulor
