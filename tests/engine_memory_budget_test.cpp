#include <gtest/gtest.h>

#include <cstdint>

#include "engine/pass/known_keys.h"
#include "engine/run/memory_budget.h"
#include "engine/pass/word_batch.h"
#include "index/btree_index.h"
#include "index/index_config.h"

namespace vocabulor {
namespace {

uint64_t index_bytes(uint32_t slots) { return index_memory_bytes(kIndexPageSize, kIndexEntrySize, slots); }

uint64_t bytes_of(const CacheShares& s, bool counting = false) {
  return index_bytes(s.index_cache_slots) + KnownKeys::memory_for(s.known_keys, counting) +
         WordBatch::memory_for(s.batch_words);
}

RunLimits with_cap(uint64_t cap) {
  RunLimits limits;
  limits.memory_budget = cap;
  return limits;
}

TEST(MemoryBudgetTest, SharesNeverExceedTheCapAndFollowTheSource) {
  struct Case {
    uint64_t cap;
    uint32_t source_size;
  };
  const Case cases[] = {
      {256 * kMiB, 10},         {256 * kMiB, 1u << 20},    {256 * kMiB, 25u << 20},
      {256 * kMiB, 400u << 20}, {256 * kMiB, 0xFFFFFFFFu}, {32 * kMiB, 25u << 20},
      {4 * kMiB, 400u << 20},   {2 * kMiB, 1u << 20},      {1 * kMiB, 400u << 20},
  };
  for (const Case& c : cases) for (const bool counting : {false, true}) {
    SCOPED_TRACE(testing::Message() << "cap " << c.cap << " source " << c.source_size << " counting " << counting);
    CacheShares s = share_memory_budget(with_cap(c.cap), c.source_size, 0, counting);
    EXPECT_GE(s.index_cache_slots, kDefaultCacheSlots);
    EXPECT_GE(s.batch_words, 1u);
    EXPECT_EQ(s.budget, bytes_of(s, counting));
    EXPECT_LE(s.budget, c.cap);
    // No part is larger than the words the source can hold.
    const uint32_t words = word_bound(c.source_size);
    EXPECT_LE(s.known_keys, words);
    EXPECT_LE(s.batch_words, words);
    EXPECT_LE(s.index_cache_slots, words / kKeysPerLeaf + kExtraIndexSlots);
  }
}

TEST(MemoryBudgetTest, ASmallSourceGetsASmallBudgetAndALargeOneTheCap) {
  CacheShares small = share_memory_budget(with_cap(256 * kMiB), 4096);
  EXPECT_EQ(small.index_cache_slots, 8u);
  EXPECT_LT(small.budget, 2 * kMiB);
  CacheShares large = share_memory_budget(with_cap(256 * kMiB), 0xFFFFFFFFu);
  EXPECT_GT(large.budget, 250 * kMiB);
  // Squeezed, the batch takes most of the budget (each batch walks the
  // leaves once) and the page cache keeps most of the rest.
  EXPECT_GT(WordBatch::memory_for(large.batch_words), large.budget / 2);
  EXPECT_GT(index_bytes(large.index_cache_slots), large.budget / 8);
  // Counting, the known keys count in memory: they take the page cache's
  // room, and the batch keeps its own.
  CacheShares counting = share_memory_budget(with_cap(256 * kMiB), 0xFFFFFFFFu, 0, true);
  EXPECT_EQ(counting.batch_words, large.batch_words);
  EXPECT_GT(KnownKeys::memory_for(counting.known_keys, true), counting.budget / 8);
  EXPECT_GT(counting.known_keys, 2 * large.known_keys);
}

TEST(MemoryBudgetTest, BelowTheIndexMinimumTheIndexStillOpens) {
  CacheShares s = share_memory_budget(with_cap(1024), 400u << 20);
  EXPECT_EQ(s.index_cache_slots, kDefaultCacheSlots);
  EXPECT_EQ(s.known_keys, 0u);
  EXPECT_GE(s.batch_words, 1u);
  EXPECT_EQ(s.budget, bytes_of(s));
  EXPECT_LT(s.budget, kMiB);
}

TEST(MemoryBudgetTest, TheLimitsOfEachPartHold) {
  const RunLimits limits{.max_index_cache_slots = 7, .max_known_keys = 0, .max_batch_words = 1};
  CacheShares s = share_memory_budget(limits, 400u << 20);
  EXPECT_EQ(s.index_cache_slots, 7u);
  EXPECT_EQ(s.known_keys, 0u);
  EXPECT_EQ(s.batch_words, 1u);
}

TEST(MemoryBudgetTest, TheDefaultCapSuitsADesktop) {
  EXPECT_LE(default_memory_cap(), kDefaultMemoryCap);
  EXPECT_GT(default_memory_cap(), 0u);
  CacheShares s = share_memory_budget(RunLimits{}, 0xFFFFFFFFu);
  EXPECT_LE(s.budget, default_memory_cap());
}

// The densest text of the shortest words that count ("abcd abcd ...") stays
// within the bound, as does a single word that fills the source.
TEST(MemoryBudgetTest, TheWordBoundHoldsTheDensestText) {
  const uint32_t sizes[] = {0, 1, 4, 5, 9, 10, 1000, 1u << 20};
  for (uint32_t size : sizes) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    EXPECT_GE(word_bound(size), (size + 1) / 5);
    EXPECT_GE(word_bound(size), 1u);
  }
}

// A leaf's share of keys is what the index's own layout gives a page of the
// run's size: more than half of it (after a split) and less than all of it.
TEST(MemoryBudgetTest, KeysPerLeafFollowTheIndexLayout) {
  const uint64_t capacity = page_capacity(kIndexPageSize, kIndexEntrySize);
  EXPECT_GT(kKeysPerLeaf, capacity / 2);
  EXPECT_LT(kKeysPerLeaf, capacity);
  EXPECT_LE(capacity * kIndexEntrySize + kPageHeaderSize, kIndexPageSize);
}

TEST(MemoryBudgetTest, EachPartsCapacityFitsItsBytes) {
  const uint64_t sizes[] = {0, 100, 1000, 100000, 32 * kMiB, 256 * kMiB};
  for (uint64_t bytes : sizes) {
    uint32_t keys = KnownKeys::capacity_within(bytes);
    EXPECT_LE(KnownKeys::memory_for(keys), bytes);
    EXPECT_GT(KnownKeys::memory_for(keys * 2 + 1), bytes);
    uint32_t words = WordBatch::capacity_within(bytes);
    if (words != 0) {
      EXPECT_LE(WordBatch::memory_for(words), bytes);
    }
    EXPECT_GT(WordBatch::memory_for(words + 1), bytes);
  }
}

}  // namespace
}  // namespace vocabulor
