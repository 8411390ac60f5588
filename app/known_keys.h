#pragma once

// A bounded, set-associative cache of keys that the index has already
// confirmed as stored. The word pass asks it first, so that frequent words
// skip the index; a key that is not here still goes to the index, which has
// the last word. Memory is allocated once and never grows: when a bucket is
// full, a newly confirmed key takes the place of an older one.

#include <cstdint>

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
  uint64_t memory_bytes() const { return memory_.size(); }

 private:
  // 16-bit tags, one per way, are kept apart from the keys: a lookup of a new
  // key (the common case for a text full of new words) touches only the
  // compact tag array, which stays in the processor's cache.
  uint32_t bucket_of(const WordKey& key) const { return key.w0 & bucket_mask_; }
  static uint16_t tag_of(const WordKey& key) { return static_cast<uint16_t>(key.w1 | 1u); }

  uint32_t bucket_mask_ = 0;
  uint32_t bucket_count_ = 0;
  LargeBlock memory_;             // all zero at first: every way empty
  uint16_t* tags_ = nullptr;      // kWays per bucket; 0 marks an empty way
  uint8_t* next_way_ = nullptr;   // round-robin victim per full bucket
  WordKey* keys_ = nullptr;       // kWays per bucket
};

}  // namespace vocabulor
