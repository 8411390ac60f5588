/*
 * Tests share_memory_budget, which splits a memory cap between the index's cache slots and the
 * KnownKeys set. The budget must equal the bytes of the two shares and stay within the cap. It
 * must grow with the source size, respect each share's limit, and never let the index fall below
 * its default slots, even when the cap is smaller than that.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "app/known_keys.h"
#include "app/memory_budget.h"
#include "index/btree_index.h"
#include "index/index_config.h"

namespace vocabulor {
namespace {

// Passed as a share's limit to leave that share unbounded.
constexpr uint32_t kNoLimit = UINT32_MAX;

// Bytes index_memory_bytes reports for the given slot count, with the same first two arguments in
// every check.
uint64_t index_bytes(uint32_t slots) { return index_memory_bytes(65536, 28, slots); }

TEST(MemoryBudgetTest, SharesNeverExceedTheCapAndFollowTheSource) {
  struct Case {
    uint64_t cap;
    uint32_t source_size;
  };
  const Case cases[] = {
      {256 * kMiB, 10},          {256 * kMiB, 1u << 20},   {256 * kMiB, 25u << 20},
      {256 * kMiB, 400u << 20},  {256 * kMiB, 0xFFFFFFFFu}, {32 * kMiB, 25u << 20},
      {4 * kMiB, 400u << 20},    {2 * kMiB, 1u << 20},      {1 * kMiB, 400u << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cap " << c.cap << " source " << c.source_size);
    CacheShares s = share_memory_budget(c.cap, c.source_size, kNoLimit, kNoLimit);
    EXPECT_GE(s.index_cache_slots, kDefaultCacheSlots);
    EXPECT_EQ(s.budget, index_bytes(s.index_cache_slots) + KnownKeys::memory_for(s.known_keys));
    EXPECT_LE(s.budget, c.cap);
    // No cache is larger than the vocabulary the source can hold.
    EXPECT_LE(s.known_keys, c.source_size / 5 + 1 + 7) << "rounded to whole buckets at most";
    // For a 1 MiB source: (1048576 / 5 + 1) / 1753 + 8 = 209716 / 1753 + 8 = 119 + 8 = 127 slots
    // at most.
    EXPECT_LE(s.index_cache_slots, (c.source_size / 5 + 1) / 1753 + 8);
  }
}

TEST(MemoryBudgetTest, ASmallSourceGetsASmallBudgetAndALargeOneTheCap) {
  CacheShares small = share_memory_budget(256 * kMiB, 4096, kNoLimit, kNoLimit);
  // A 4096-byte source keeps the index at 8 slots and the budget under 2 MiB, despite the 256 MiB
  // cap.
  EXPECT_EQ(small.index_cache_slots, 8u);
  EXPECT_LT(small.budget, 2 * kMiB);
  CacheShares large = share_memory_budget(256 * kMiB, 0xFFFFFFFFu, kNoLimit, kNoLimit);
  EXPECT_GT(large.budget, 240 * kMiB);
  // Squeezed, the page cache takes most of the budget.
  EXPECT_GT(index_bytes(large.index_cache_slots), large.budget / 8 * 7 - kMiB);
}

TEST(MemoryBudgetTest, BelowTheIndexMinimumTheIndexStillOpens) {
  // A 1024-byte cap is below what the default cache alone needs. The index keeps its default
  // slots, known keys get nothing, and the budget goes over the cap.
  CacheShares s = share_memory_budget(1024, 400u << 20, kNoLimit, kNoLimit);
  EXPECT_EQ(s.index_cache_slots, kDefaultCacheSlots);
  EXPECT_EQ(s.known_keys, 0u);
  EXPECT_EQ(s.budget, index_bytes(kDefaultCacheSlots));
}

TEST(MemoryBudgetTest, TheLimitsOfEachShareHold) {
  // Limits of 7 slots and 0 keys win over a generous cap and a large source.
  CacheShares s = share_memory_budget(256 * kMiB, 400u << 20, 7, 0);
  EXPECT_EQ(s.index_cache_slots, 7u);
  EXPECT_EQ(s.known_keys, 0u);
}

TEST(MemoryBudgetTest, TheDefaultCapSuitsADesktop) {
  EXPECT_LE(default_memory_cap(), kDefaultMemoryCap);
  EXPECT_GT(default_memory_cap(), 0u);
  // The expected bound treats a cap of 0 as default_memory_cap, allowing for a 7-slot index's
  // bytes when those are larger.
  CacheShares s = share_memory_budget(0, 0xFFFFFFFFu, kNoLimit, kNoLimit);
  EXPECT_LE(s.budget, default_memory_cap() > index_bytes(7) ? default_memory_cap() : index_bytes(7));
}

TEST(MemoryBudgetTest, KnownKeysCapacityFitsItsBytes) {
  const uint64_t sizes[] = {0, 100, 1000, 100000, 32 * kMiB, 256 * kMiB};
  for (uint64_t bytes : sizes) {
    // capacity_within must return a capacity whose bytes fit while twice that plus one no longer
    // does, for sizes from 0 bytes upward.
    uint32_t capacity = KnownKeys::capacity_within(bytes);
    EXPECT_LE(KnownKeys::memory_for(capacity), bytes);
    EXPECT_GT(KnownKeys::memory_for(capacity * 2 + 1), bytes);
  }
}

}  // namespace
}  // namespace vocabulor
