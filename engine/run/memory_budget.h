#pragma once

// The memory budget of one run, fixed before the index opens and never
// exceeded while it runs. The words of a stop-word file take their part
// first; the index's page cache, the known keys and the batch of words
// waiting for the index share the rest. It is sized from the source
// (the vocabulary a source of its size can hold) up to a cap; past it the run
// stays correct and only slower, as index pages travel to and from the index
// file.

#include <cstdint>

#include "engine/run_limits.h"
#include "index/index_page.h"
#include "key/word_key.h"

namespace vocabulor {

inline constexpr uint64_t kMiB = uint64_t{1} << 20;
// The run's index: pages of 64 KiB, each entry a WordKey and the index's own
// words.
inline constexpr uint32_t kIndexPageSize = 64 * 1024;
inline constexpr uint32_t kIndexEntrySize = sizeof(WordKey) + kEntryOverhead;
// Leaves are kept at least about three quarters full once the root has
// spilled (its three full pages go to four leaves below their limit of
// capacity - 1 keys): this many keys per leaf size the page cache.
inline constexpr uint32_t kKeysPerLeaf =
    static_cast<uint32_t>((page_capacity(kIndexPageSize, kIndexEntrySize) - 1) * 3 / 4);
// Cache slots beyond the leaves: internal pages and the pages of one
// redistribution group.
inline constexpr uint32_t kExtraIndexSlots = 8;
// The cap on a desktop: 256 MiB, or an eighth of physical memory when that
// is less.
inline constexpr uint64_t kDefaultMemoryCap = 256 * kMiB;

// What the run gives each part.
struct CacheShares {
  uint64_t budget = 0;             // bytes the shares hold together
  uint32_t index_cache_slots = 0;  // ordinary page slots, at least 7
  uint32_t known_keys = 0;         // capacity of the known keys, possibly 0
  uint32_t batch_words = 0;        // words offered to the index together, at least 1
};

// The most words of four bytes or more (with a separator each) that a source
// of `size` bytes holds; no share need be larger.
uint32_t word_bound(uint32_t size);

// The default cap for this machine.
uint64_t default_memory_cap();

// The run's cap: limits.memory_budget, or the default cap when that is 0.
uint64_t memory_cap(const RunLimits& limits);

// The most a stop-word file may take, its bytes as read and its words as
// stored: what the cap leaves beside the index's minimum and a small batch,
// but never less than kMinStopWordBytes.
inline constexpr uint64_t kMinStopWordBytes = 64 * 1024;
uint64_t stop_word_allowance(const RunLimits& limits);

// Shares out a budget of at most the cap, less the `stop_word_bytes` that
// the stop words took, for a source of `source_size` bytes, within the other
// limits. The index's minimum (seven slots, the root and the scratch area,
// under 1 MiB) and a small batch are granted even when the cap is smaller.
// A counting run's known keys keep counts, and take a larger part: every
// word they hold is counted in memory instead of in a batch.
CacheShares share_memory_budget(const RunLimits& limits, uint32_t source_size,
                                uint64_t stop_word_bytes = 0, bool counting = false);

}  // namespace vocabulor
