#pragma once

// The memory budget of one run, fixed before the index opens and never
// exceeded while it runs: the index's page cache and the known keys share it.
// A budget sized from the source (the vocabulary a source of its size can
// hold) up to a cap; past the budget the run stays correct and only slower,
// as index pages travel to and from the index file.

#include <cstdint>

namespace vocabulor {

inline constexpr uint64_t kMiB = uint64_t{1} << 20;
// The cap on a desktop: 256 MiB, or an eighth of physical memory when that
// is less, and never below the index's own minimum.
inline constexpr uint64_t kDefaultMemoryCap = 256 * kMiB;

// What the run gives each cache.
struct CacheShares {
  uint64_t budget = 0;             // bytes the two shares may hold together
  uint32_t index_cache_slots = 0;  // ordinary page slots, at least 7
  uint32_t known_keys = 0;         // capacity of the known keys, possibly 0
};

// The default cap for this machine.
uint64_t default_memory_cap();

// Shares out a budget of at most `cap` bytes (0: the default cap) for a
// source of `source_size` bytes; `max_slots` and `max_known_keys` bound each
// share further. The index's minimum (seven slots, the root and the scratch
// area, under 1 MiB) is granted even when the cap is smaller.
CacheShares share_memory_budget(uint64_t cap, uint32_t source_size, uint32_t max_slots,
                                uint32_t max_known_keys);

}  // namespace vocabulor
