#pragma once

// A bounded, set-associative cache of keys that the index has already
// confirmed as stored. The word pass asks it first, so that frequent words
// skip the index; a key that is not here still goes to the index, which has
// the last word. Memory is reserved once and never grows past it: when a
// bucket is full, a newly confirmed key takes the place of an older one.
//
// A counting cache also keeps, with each key, the occurrences met since the
// index confirmed it, so that a frequent word is counted in memory and its
// count reaches the index once, at the end. Such a cache never forgets a key:
// when a bucket is full the new key is simply not kept.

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
  explicit KnownKeys(uint32_t capacity, bool counting = false);
  KnownKeys(const KnownKeys&) = delete;
  KnownKeys& operator=(const KnownKeys&) = delete;

  // Bytes reserved for a capacity of `capacity` keys, with counts or not.
  static uint64_t memory_for(uint32_t capacity, bool counting = false);
  // The largest capacity whose memory fits in `bytes` (0 when none does).
  static uint32_t capacity_within(uint64_t bytes, bool counting = false);

  // True when `key` was remembered.
  bool contains(const WordKey& key) const;
  // Asks the processor to fetch the memory that a lookup of `key` reads, so
  // that lookups a few words ahead overlap their cache misses.
  void prefetch(const WordKey& key) const {
    if (bucket_count_ == 0) return;
    const size_t first = size_t{bucket_of(key)} * kWays;
    __builtin_prefetch(tags_ + first);
    __builtin_prefetch(keys_ + first);
    __builtin_prefetch(keys_ + first + 3);
    __builtin_prefetch(keys_ + first + kWays - 1);
    if (counts_ != nullptr) __builtin_prefetch(counts_ + first, 1);
  }
  // Remembers `key` (which the index holds), possibly forgetting another;
  // a counting cache starts its count at 0, or leaves it out when its bucket
  // is full.
  void remember(const WordKey& key);
  // Counting: adds `occurrences` to the count of `key` when it is kept (a
  // count stops at 4294967295); false when it is not.
  bool add_count(const WordKey& key, uint32_t occurrences);
  // Counting: calls take(key, count) for each key whose count is not 0, in
  // the order of the keys' first word, and sets the count back to 0.
  template <class Take>
  void take_counts(Take take);

  // Bytes of memory the cache holds.
  uint64_t memory_bytes() const { return memory_.size(); }
  // Bytes of it the table in use covers (tags, victim counters and keys of
  // the buckets in use): what the run has touched.
  uint64_t memory_in_use() const {
    return uint64_t{bucket_count_} * (kWays * way_bytes(counts_ != nullptr) + 1);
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
  static uint64_t way_bytes(bool counting) {
    return sizeof(uint16_t) + sizeof(WordKey) + (counting ? sizeof(uint32_t) : 0);
  }
  // The way of the bucket of `key` that holds it, or kWays.
  uint32_t way_of(const WordKey& key, size_t first) const;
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
  uint32_t* counts_ = nullptr;    // kWays per bucket; null unless counting
};

template <class Take>
void KnownKeys::take_counts(Take take) {
  if (counts_ == nullptr) return;
  const size_t ways = size_t{bucket_count_} * kWays;
  for (size_t at = 0; at < ways; ++at) {
    if (tags_[at] == 0 || counts_[at] == 0) continue;
    take(keys_[at], counts_[at]);
    counts_[at] = 0;
  }
}

}  // namespace vocabulor
