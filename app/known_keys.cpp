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
  if (capacity == 0) return;
  uint32_t buckets = 1;
  while (static_cast<uint64_t>(buckets) * kWays < capacity) buckets <<= 1;
  // Without memory the cache just stays empty.
  if (!memory_.allocate(size_t{buckets} * sizeof(Bucket))) return;
  buckets_ = reinterpret_cast<Bucket*>(memory_.data());
  bucket_count_ = buckets;
  bucket_mask_ = buckets - 1;
}

bool KnownKeys::contains(const WordKey& key) const {
  if (bucket_count_ == 0) return false;
  const Bucket& bucket = bucket_of(key);
  const uint32_t tag = tag_of(key);
  for (uint32_t way = 0; way < kWays; ++way) {
    if (bucket.tags[way] == tag && same_key(bucket.keys[way], key)) return true;
  }
  return false;
}

void KnownKeys::remember(const WordKey& key) {
  if (bucket_count_ == 0) return;
  Bucket& bucket = bucket_of(key);
  uint32_t way = 0;
  while (way < kWays && bucket.tags[way] != 0) ++way;
  if (way == kWays) {
    way = bucket.next_way;
    bucket.next_way = (way + 1) % kWays;
  }
  bucket.tags[way] = tag_of(key);
  bucket.keys[way] = key;
}

uint64_t KnownKeys::memory_bytes() const { return uint64_t{bucket_count_} * sizeof(Bucket); }

}  // namespace vocabulor
