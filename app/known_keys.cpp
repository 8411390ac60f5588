/*
 * A fixed-size, set-associative cache of word keys. Each key maps to a bucket of kWays slots, and
 * each slot holds a 16-bit tag and the key, all in one allocation where a zero tag marks an empty
 * slot. remember fills a bucket's first empty slot and then overwrites its slots in turn; contains
 * compares tags before whole keys.
 */
#include "app/known_keys.h"

#include <type_traits>

namespace vocabulor {
namespace {

static_assert(std::is_trivially_copyable_v<WordKey>, "keys live in zeroed raw memory");

bool same_key(const WordKey& a, const WordKey& b) {
  return a.w0 == b.w0 && a.w1 == b.w1 && a.w2 == b.w2 && a.w3 == b.w3 && a.w4 == b.w4;
}

}  // namespace

KnownKeys::KnownKeys(uint32_t capacity) {
  if (capacity == 0) return;
  uint32_t buckets = 1;
  while (static_cast<uint64_t>(buckets) * kWays < capacity) buckets <<= 1;
  const size_t ways = size_t{buckets} * kWays;
  const size_t tag_bytes = ways * sizeof(uint16_t);
  // Keys start on a 64-byte boundary after the tags and one round-robin byte per bucket; for
  // example, 272 bytes round up to 320.
  const size_t key_offset = (tag_bytes + buckets + 63) & ~size_t{63};
  // Without memory the cache just stays empty.
  if (!memory_.allocate(key_offset + ways * sizeof(WordKey))) return;
  tags_ = reinterpret_cast<uint16_t*>(memory_.data());
  next_way_ = memory_.data() + tag_bytes;
  keys_ = reinterpret_cast<WordKey*>(memory_.data() + key_offset);
  bucket_count_ = buckets;
  bucket_mask_ = buckets - 1;
}

bool KnownKeys::contains(const WordKey& key) const {
  if (bucket_count_ == 0) return false;
  const size_t first = size_t{bucket_of(key)} * kWays;
  const uint16_t tag = tag_of(key);
  for (uint32_t way = 0; way < kWays; ++way) {
    if (tags_[first + way] == tag && same_key(keys_[first + way], key)) return true;
  }
  return false;
}

void KnownKeys::remember(const WordKey& key) {
  if (bucket_count_ == 0) return;
  const uint32_t bucket = bucket_of(key);
  const size_t first = size_t{bucket} * kWays;
  uint32_t way = 0;
  while (way < kWays && tags_[first + way] != 0) ++way;
  // When every way is full, the way that next_way_ points to is evicted and the pointer moves on
  // to the next way.
  if (way == kWays) {
    way = next_way_[bucket];
    next_way_[bucket] = static_cast<uint8_t>((way + 1) % kWays);
  }
  tags_[first + way] = tag_of(key);
  keys_[first + way] = key;
}

}  // namespace vocabulor
