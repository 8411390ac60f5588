#include "engine/run/memory_budget.h"

#include <algorithm>

#include "engine/pass/known_keys.h"
#include "engine/pass/word_batch.h"
#include "index/btree_index.h"
#include "index/index_config.h"
#include "support/physical_memory.h"

namespace vocabulor {
namespace {

// The most of the cap the batch and the known keys take: the batch makes the
// index's page walks orderly and the known keys spare frequent words the
// index; the rest keeps index pages in memory. The batch takes up to three
// quarters: once the vocabulary outgrows
// the index's cache, every batch walks all the leaves, so the batch's size
// sets how many walks a run makes, while the leaves gain little from staying
// cached between walks.
constexpr uint64_t kBatchQuarters = 3;
constexpr uint64_t kKnownKeysPart = 16;
// A counting run counts the words its known keys hold in memory, without a
// batch or the index: they take what the batch leaves, up to a quarter, and
// the index keeps its minimum (each batch walks all its leaves anyway once
// the vocabulary outgrows the cache).
constexpr uint64_t kCountingKnownKeysPart = 4;
// The smallest batch, granted even below the index's minimum.
constexpr uint32_t kMinBatchWords = 64;

uint64_t index_bytes(uint32_t slots) { return index_memory_bytes(kIndexPageSize, kIndexEntrySize, slots); }

// The most slots, from `low` up to `high`, whose index fits in `bytes`.
uint32_t slots_within(uint64_t bytes, uint32_t low, uint32_t high) {
  while (low < high) {
    uint32_t middle = low + (high - low + 1) / 2;
    if (index_bytes(middle) <= bytes) low = middle; else high = middle - 1;
  }
  return low;
}

}  // namespace

uint32_t word_bound(uint32_t size) { return size / 5 + 1; }

uint64_t default_memory_cap() {
  const uint64_t eighth = physical_memory_bytes() / 8;
  return eighth != 0 && eighth < kDefaultMemoryCap ? eighth : kDefaultMemoryCap;
}

uint64_t memory_cap(const RunLimits& limits) {
  return limits.memory_budget != 0 ? limits.memory_budget : default_memory_cap();
}

uint64_t stop_word_allowance(const RunLimits& limits) {
  const uint64_t cap = memory_cap(limits);
  const uint64_t minimum = index_bytes(kDefaultCacheSlots) + WordBatch::memory_for(kMinBatchWords);
  return cap > minimum + kMinStopWordBytes ? cap - minimum : kMinStopWordBytes;
}

CacheShares share_memory_budget(const RunLimits& limits, uint32_t source_size, uint64_t stop_word_bytes,
                                bool counting) {
  const uint64_t whole = memory_cap(limits);
  const uint64_t cap = whole > stop_word_bytes ? whole - stop_word_bytes : 0;
  const uint32_t words = word_bound(source_size);
  const uint32_t max_slots = std::max(limits.max_index_cache_slots, kDefaultCacheSlots);
  const uint32_t want_slots =
      std::clamp(words / kKeysPerLeaf + kExtraIndexSlots, kDefaultCacheSlots, max_slots);
  const uint32_t max_batch = std::max(std::min(words, limits.max_batch_words), 1u);

  CacheShares shares;
  shares.batch_words = std::min(max_batch, kMinBatchWords);
  shares.index_cache_slots = kDefaultCacheSlots;
  const uint64_t minimum = index_bytes(kDefaultCacheSlots) + WordBatch::memory_for(shares.batch_words);
  if (cap <= minimum) {
    shares.budget = minimum;
    return shares;
  }
  // From here on the index's minimum fits beside whatever the batch takes.
  const uint64_t batch_room = std::min(cap / 4 * kBatchQuarters, cap - index_bytes(kDefaultCacheSlots));
  const uint64_t batch_bytes = std::min(WordBatch::memory_for(max_batch), batch_room);
  shares.batch_words = std::clamp(WordBatch::capacity_within(batch_bytes), shares.batch_words, max_batch);
  const uint64_t batch_used = WordBatch::memory_for(shares.batch_words);
  const uint64_t keys_part = counting ? kCountingKnownKeysPart : kKnownKeysPart;
  const uint64_t keys_room = std::min(cap / keys_part, cap - batch_used - index_bytes(kDefaultCacheSlots));
  shares.known_keys = std::min({KnownKeys::capacity_within(keys_room, counting), words, limits.max_known_keys});
  const uint64_t keys_used = KnownKeys::memory_for(shares.known_keys, counting);
  shares.index_cache_slots = slots_within(cap - batch_used - keys_used, kDefaultCacheSlots, want_slots);
  shares.budget = index_bytes(shares.index_cache_slots) + keys_used + batch_used;
  return shares;
}

}  // namespace vocabulor
