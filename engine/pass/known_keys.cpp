/*
 * Lays the whole cache out in one block sized for the largest table, then uses only the first
 * bucket_count_ buckets of each array, which grow doubles in place. A lookup picks the bucket from
 * w0, compares the 16-bit tags and then the full keys. remember fills the first empty way; when
 * not counting, it replaces a way round-robin in a full bucket. Counts sit in an array indexed
 * like the keys.
 */
#include "engine/pass/known_keys.h"

#include <bit>
#include <type_traits>

namespace vocabulor {
namespace {

static_assert(std::is_trivially_copyable_v<WordKey>, "keys live in zeroed raw memory");

// The table in use starts at this many buckets (or all there are).
constexpr uint32_t kFirstBuckets = 1024;

bool same_key(const WordKey& a, const WordKey& b) { return word_key_order(a, b) == 0; }

// Smallest power of two with buckets * kWays >= capacity: for a capacity of 1000, 125 buckets
// would do, so this gives 128.
uint32_t buckets_for(uint32_t capacity) {
  uint32_t buckets = 1;
  while (static_cast<uint64_t>(buckets) * KnownKeys::kWays < capacity) buckets <<= 1;
  return buckets;
}

// Tags, then the victim counters, then the keys from a cache-line boundary,
// then, when counting, the counts.
size_t key_offset(uint32_t buckets) {
  const size_t tag_bytes = size_t{buckets} * KnownKeys::kWays * sizeof(uint16_t);
  // Tags take 2 bytes a way and victim counters 1 byte a bucket, rounded up to 64. For 128
  // buckets: 2048 + 128 = 2176, already a multiple of 64; for 1 bucket: 16 + 1 = 17, so 64.
  return (tag_bytes + buckets + 63) & ~size_t{63};
}

size_t count_offset(uint32_t buckets) {
  return key_offset(buckets) + size_t{buckets} * KnownKeys::kWays * sizeof(WordKey);
}

uint64_t bytes_for_buckets(uint32_t buckets, bool counting) {
  return count_offset(buckets) + (counting ? uint64_t{buckets} * KnownKeys::kWays * sizeof(uint32_t) : 0);
}

}  // namespace

uint64_t KnownKeys::memory_for(uint32_t capacity, bool counting) {
  return capacity == 0 ? 0 : bytes_for_buckets(buckets_for(capacity), counting);
}

uint32_t KnownKeys::capacity_within(uint64_t bytes, bool counting) {
  if (bytes < bytes_for_buckets(1, counting)) return 0;
  uint32_t buckets = 1;
  while (buckets < (1u << 28) && bytes_for_buckets(buckets * 2, counting) <= bytes) buckets *= 2;
  return buckets * kWays;
}

KnownKeys::KnownKeys(uint32_t capacity, bool counting) {
  if (capacity == 0) return;
  const uint32_t buckets = buckets_for(capacity);
  // Without memory the cache just stays empty.
  if (!memory_.allocate(static_cast<size_t>(bytes_for_buckets(buckets, counting)))) return;
  tags_ = reinterpret_cast<uint16_t*>(memory_.data());
  next_way_ = memory_.data() + size_t{buckets} * kWays * sizeof(uint16_t);
  keys_ = reinterpret_cast<WordKey*>(memory_.data() + key_offset(buckets));
  if (counting) counts_ = reinterpret_cast<uint32_t*>(memory_.data() + count_offset(buckets));
  max_buckets_ = buckets;
  bucket_count_ = buckets < kFirstBuckets ? buckets : kFirstBuckets;
  // bucket_count_ is a power of two, so its trailing zeros are its log2.
  bucket_bits_ = static_cast<uint32_t>(std::countr_zero(bucket_count_));
}

uint64_t KnownKeys::memory_resident() const {
  if (bucket_count_ == 0) return 0;
  auto at = [this](const void* table) {
    return static_cast<uint64_t>(static_cast<const uint8_t*>(table) - memory_.data());
  };
  const uint64_t ways = uint64_t{bucket_count_} * kWays;
  const uint64_t count_bytes = counts_ == nullptr ? 0 : ways * sizeof(uint32_t);
  // Each range covers only the buckets in use; without counts, the last range is empty.
  return memory_.resident_bytes({{at(tags_), ways * sizeof(uint16_t)},
                                 {at(next_way_), bucket_count_},
                                 {at(keys_), ways * sizeof(WordKey)},
                                 {counts_ == nullptr ? 0 : at(counts_), count_bytes}});
}

uint32_t KnownKeys::way_of(const WordKey& key, size_t first) const {
  const uint16_t tag = tag_of(key);
  for (uint32_t way = 0; way < kWays; ++way) {
    // tag_of sets the low bit, so a tag is never 0 and an empty way never matches.
    if (tags_[first + way] == tag && same_key(keys_[first + way], key)) return way;
  }
  return kWays;
}

bool KnownKeys::contains(const WordKey& key) const {
  if (bucket_count_ == 0) return false;
  const size_t first = size_t{bucket_of(key)} * kWays;
  return way_of(key, first) < kWays;
}

bool KnownKeys::add_count(const WordKey& key, uint32_t occurrences) {
  if (bucket_count_ == 0) return false;
  const size_t first = size_t{bucket_of(key)} * kWays;
  const uint32_t way = way_of(key, first);
  if (way == kWays) return false;
  uint32_t& count = counts_[first + way];
  // Saturates: a count of UINT32_MAX - 2 plus 5 occurrences stays at UINT32_MAX.
  count = count > UINT32_MAX - occurrences ? UINT32_MAX : count + occurrences;
  return true;
}

void KnownKeys::remember(const WordKey& key) {
  if (bucket_count_ == 0) return;
  // Half full: double while there is room reserved (fuller, buckets overflow).
  if (bucket_count_ < max_buckets_ && filled_ >= uint64_t{bucket_count_} * kWays / 2) grow();
  const uint32_t bucket = bucket_of(key);
  const size_t first = size_t{bucket} * kWays;
  uint32_t way = 0;
  while (way < kWays && tags_[first + way] != 0) ++way;
  if (way == kWays) {
    // A kept count is the index's until it is taken: never dropped.
    if (counts_ != nullptr) return;
    way = next_way_[bucket];
    next_way_[bucket] = static_cast<uint8_t>((way + 1) % kWays);
  } else {
    ++filled_;
  }
  tags_[first + way] = tag_of(key);
  keys_[first + way] = key;
  if (counts_ != nullptr) counts_[first + way] = 0;
}

void KnownKeys::grow() {
  // bucket_of reads the top bucket_bits_ bits of w0, so the next bit down splits a bucket: with 10
  // bits it reads bits 31 to 22, and bit 21 picks 2b or 2b + 1.
  const uint32_t next_bit = 31 - bucket_bits_;  // of w0, below the bucket's bits
  for (uint32_t bucket = bucket_count_; bucket-- > 0;) {
    const size_t from = size_t{bucket} * kWays;
    // The bucket is copied out first, since bucket 0 moves onto itself.
    uint16_t tags[kWays];
    WordKey keys[kWays];
    uint32_t counts[kWays] = {};
    for (uint32_t way = 0; way < kWays; ++way) {
      tags[way] = tags_[from + way];
      keys[way] = keys_[from + way];
      if (counts_ != nullptr) counts[way] = counts_[from + way];
      // Clearing the tag empties the way; a stale key behind a 0 tag is never compared.
      tags_[from + way] = 0;
    }
    next_way_[bucket] = 0;
    uint32_t filled[2] = {0, 0};
    for (uint32_t way = 0; way < kWays; ++way) {
      if (tags[way] == 0) continue;
      const uint32_t half = (keys[way].w0 >> next_bit) & 1u;
      // Moved keys are packed from way 0 in each half; at most kWays move, so neither half
      // overflows.
      const size_t to = (size_t{bucket} * 2 + half) * kWays + filled[half]++;
      tags_[to] = tags[way];
      keys_[to] = keys[way];
      if (counts_ != nullptr) counts_[to] = counts[way];
    }
  }
  bucket_count_ *= 2;
  ++bucket_bits_;
}

}  // namespace vocabulor
