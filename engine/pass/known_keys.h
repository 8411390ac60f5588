#pragma once

// A bounded, set-associative cache of keys that the index has already
// confirmed as stored. The word pass asks it first, so that frequent words
// skip the index; a key that is not here still goes to the index, which has
// the last word. Memory is reserved once and never grows past it: when a
// bucket is full, a newly confirmed key takes the place of an older one.

#include <cstdint>

#include "key/word_key.h"
#include "support/large_block.h"

namespace vocabulor {

class KnownKeys {
 public:
  static constexpr uint32_t kWays = 8;

  // Room for about `capacity` keys (rounded up to a power of two); 0 keeps
  // nothing, and every lookup misses. The table in use starts small and
  // doubles in place as keys arrive, so the memory actually touched follows
  // the vocabulary met rather than the room reserved.
  explicit KnownKeys(uint32_t capacity);
  KnownKeys(const KnownKeys&) = delete;
  KnownKeys& operator=(const KnownKeys&) = delete;

  // Bytes reserved for a capacity of `capacity` keys.
  static uint64_t memory_for(uint32_t capacity);
  // The largest capacity whose memory fits in `bytes` (0 when none does).
  static uint32_t capacity_within(uint64_t bytes);

  // True when `key` was remembered.
  bool contains(const WordKey& key) const;
  // Remembers `key` (which the index holds), possibly forgetting another.
  void remember(const WordKey& key);
  // Bytes of memory the cache holds.
  uint64_t memory_bytes() const { return memory_.size(); }
  // Bytes of it the table in use covers (tags, victim counters and keys of
  // the buckets in use): what the run has touched.
  uint64_t memory_in_use() const {
    return uint64_t{bucket_count_} * (kWays * (sizeof(uint16_t) + sizeof(WordKey)) + 1);
  }
  // The bytes that the table in use keeps in memory, in the pages the system
  // backs it with.
  uint64_t memory_resident() const;

 private:
  // 16-bit tags, one per way, are kept apart from the keys: a lookup of a new
  // key (the common case for a text full of new words) touches only the
  // compact tag array, which stays in the processor's cache.
  // The bucket comes from the top bits of w0, so that keys offered in the
  // index's order (w0 first) visit the buckets in order too.
  uint32_t bucket_of(const WordKey& key) const {
    return static_cast<uint32_t>((uint64_t{key.w0} << bucket_bits_) >> 32);
  }
  static uint16_t tag_of(const WordKey& key) { return static_cast<uint16_t>(key.w1 | 1u); }
  // Doubles the buckets in use: the keys of bucket b move to bucket 2b or
  // 2b + 1, by the next bit of their w0, from the last bucket down so that
  // nothing is overwritten before it has moved.
  void grow();

  uint32_t bucket_bits_ = 0;      // log2 of bucket_count_
  uint32_t bucket_count_ = 0;     // buckets in use, a power of two
  uint32_t max_buckets_ = 0;      // buckets reserved
  uint64_t filled_ = 0;           // ways in use
  LargeBlock memory_;             // all zero at first: every way empty
  uint16_t* tags_ = nullptr;      // kWays per bucket; 0 marks an empty way
  uint8_t* next_way_ = nullptr;   // round-robin victim per full bucket
  WordKey* keys_ = nullptr;       // kWays per bucket
};

}  // namespace vocabulor
