#include "app/known_keys.h"

#include <cstring>
#include <new>

namespace vocabulor {
namespace {

bool same_key(const WordKey& a, const WordKey& b) {
  return a.w0 == b.w0 && a.w1 == b.w1 && a.w2 == b.w2 && a.w3 == b.w3 && a.w4 == b.w4;
}

}  // namespace

KnownKeys::KnownKeys(uint32_t capacity) {
  uint32_t buckets = 1;
  while (static_cast<uint64_t>(buckets) * kWays < capacity) buckets <<= 1;
  if (capacity == 0) return;
  tags_.reset(new (std::nothrow) uint32_t[static_cast<size_t>(buckets) * kWays]());
  keys_.reset(new (std::nothrow) WordKey[static_cast<size_t>(buckets) * kWays]);
  next_way_.reset(new (std::nothrow) uint8_t[buckets]());
  if (!tags_ || !keys_ || !next_way_) {  // without memory the cache just stays empty
    tags_.reset();
    keys_.reset();
    next_way_.reset();
    return;
  }
  bucket_count_ = buckets;
  bucket_mask_ = buckets - 1;
}

bool KnownKeys::contains(const WordKey& key) const {
  if (bucket_count_ == 0) return false;
  const size_t first = static_cast<size_t>(bucket_of(key)) * kWays;
  const uint32_t tag = tag_of(key);
  for (uint32_t way = 0; way < kWays; ++way) {
    if (tags_[first + way] == tag && same_key(keys_[first + way], key)) return true;
  }
  return false;
}

void KnownKeys::remember(const WordKey& key) {
  if (bucket_count_ == 0) return;
  const uint32_t bucket = bucket_of(key);
  const size_t first = static_cast<size_t>(bucket) * kWays;
  uint32_t way = 0;
  while (way < kWays && tags_[first + way] != 0) ++way;
  if (way == kWays) {
    way = next_way_[bucket];
    next_way_[bucket] = static_cast<uint8_t>((way + 1) % kWays);
  }
  tags_[first + way] = tag_of(key);
  keys_[first + way] = key;
}

uint64_t KnownKeys::memory_bytes() const {
  return static_cast<uint64_t>(bucket_count_) * (kWays * (sizeof(uint32_t) + sizeof(WordKey)) + 1);
}

}  // namespace vocabulor
