#pragma once

// A bounded, set-associative cache of keys that the index has already
// confirmed as stored. The word pass asks it first, so that frequent words
// skip the index; a key that is not here still goes to the index, which has
// the last word. Memory is allocated once and never grows: when a bucket is
// full, a newly confirmed key takes the place of an older one.

#include <cstdint>
#include <type_traits>

#include "index/word_key.h"
#include "support/large_block.h"

namespace vocabulor {

class KnownKeys {
 public:
  static constexpr uint32_t kWays = 8;

  // Room for about `capacity` keys (rounded up to a power of two); 0 keeps
  // nothing, and every lookup misses.
  explicit KnownKeys(uint32_t capacity);
  KnownKeys(const KnownKeys&) = delete;
  KnownKeys& operator=(const KnownKeys&) = delete;

  // True when `key` was remembered.
  bool contains(const WordKey& key) const;
  // Remembers `key` (which the index holds), possibly forgetting another.
  void remember(const WordKey& key);
  // Bytes of memory the cache holds.
  uint64_t memory_bytes() const;

 private:
  // One bucket: the tags and the victim pointer share the first cache line,
  // so a miss costs one line and a hit two.
  struct alignas(64) Bucket {
    uint32_t tags[kWays];  // 0 marks an empty way
    uint32_t next_way;     // round-robin victim when the bucket is full
    WordKey keys[kWays];
  };

  Bucket& bucket_of(const WordKey& key) const { return buckets_[key.w0 & bucket_mask_]; }
  static uint32_t tag_of(const WordKey& key) { return key.w1 | 1u; }

  uint32_t bucket_mask_ = 0;
  uint32_t bucket_count_ = 0;
  static_assert(std::is_trivially_copyable_v<Bucket>, "buckets live in zeroed raw memory");
  LargeBlock memory_;
  Bucket* buckets_ = nullptr;  // in memory_; all-zero bytes are empty buckets
};

}  // namespace vocabulor
