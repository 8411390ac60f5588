#include "app/memory_budget.h"

#include "app/known_keys.h"
#include "index/btree_index.h"
#include "index/index_config.h"
#include "index/word_key.h"
#include "support/physical_memory.h"

namespace vocabulor {
namespace {

constexpr uint32_t kPageSize = 65536;
constexpr uint32_t kEntrySize = sizeof(WordKey) + kEntryOverhead;
// A leaf holds at least this many keys once the root has spilled.
constexpr uint32_t kKeysPerLeaf = 1753;
// Internal pages and the pages of one redistribution group.
constexpr uint32_t kExtraSlots = 8;
// When the budget cannot hold both caches whole, the known keys get at most
// this part of it: the frequent words fit in little, and every page the index
// cannot keep costs a read and a write.
constexpr uint32_t kKnownKeysPart = 8;

// A source of `size` bytes holds at most size / 5 + 1 words of four bytes or
// more; neither cache need be larger than that vocabulary.
uint32_t vocabulary_bound(uint32_t size) { return size / 5 + 1; }

uint64_t index_bytes(uint32_t slots) { return index_memory_bytes(kPageSize, kEntrySize, slots); }

// The most slots (at least the minimum) whose index fits in `bytes`.
uint32_t slots_within(uint64_t bytes, uint32_t max_slots) {
  uint32_t low = kDefaultCacheSlots;
  uint32_t high = max_slots;
  while (low < high) {
    uint32_t middle = low + (high - low + 1) / 2;
    if (index_bytes(middle) <= bytes) low = middle; else high = middle - 1;
  }
  return low;
}

}  // namespace

uint64_t default_memory_cap() {
  const uint64_t physical = physical_memory_bytes();
  const uint64_t eighth = physical / 8;
  return physical != 0 && eighth < kDefaultMemoryCap ? eighth : kDefaultMemoryCap;
}

CacheShares share_memory_budget(uint64_t cap, uint32_t source_size, uint32_t max_slots,
                                uint32_t max_known_keys) {
  if (cap == 0) cap = default_memory_cap();
  if (max_slots < kDefaultCacheSlots) max_slots = kDefaultCacheSlots;
  const uint32_t vocabulary = vocabulary_bound(source_size);
  uint32_t want_slots = vocabulary / kKeysPerLeaf + kExtraSlots;
  if (want_slots > max_slots) want_slots = max_slots;
  if (want_slots < kDefaultCacheSlots) want_slots = kDefaultCacheSlots;
  const uint32_t want_keys = vocabulary < max_known_keys ? vocabulary : max_known_keys;

  CacheShares shares;
  const uint64_t minimum = index_bytes(kDefaultCacheSlots);
  if (cap <= minimum) {
    shares.index_cache_slots = kDefaultCacheSlots;
    shares.budget = minimum;
    return shares;
  }
  const uint64_t whole = index_bytes(want_slots) + KnownKeys::memory_for(want_keys);
  if (whole <= cap) {
    shares = {whole, want_slots, want_keys};
    return shares;
  }
  uint64_t keys_bytes = KnownKeys::memory_for(want_keys);
  if (keys_bytes > cap / kKnownKeysPart) keys_bytes = cap / kKnownKeysPart;
  if (keys_bytes > cap - minimum) keys_bytes = cap - minimum;
  shares.known_keys = KnownKeys::capacity_within(keys_bytes);
  if (shares.known_keys > want_keys) shares.known_keys = want_keys;
  const uint64_t keys_used = KnownKeys::memory_for(shares.known_keys);
  shares.index_cache_slots = slots_within(cap - keys_used, want_slots);
  shares.budget = index_bytes(shares.index_cache_slots) + keys_used;
  return shares;
}

}  // namespace vocabulor
