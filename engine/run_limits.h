#pragma once

#include <cstdint>

namespace vocabulor {

// How much memory a run may give its caches. They change how fast a run is,
// never what it writes; the smallest (7 slots, no known keys, batches of one
// word) is the plain index of seven cached pages, offered word by word.
struct RunLimits {
  uint32_t max_index_cache_slots = UINT32_MAX;  // pages of 64 KiB, at least 7
  uint32_t max_known_keys = UINT32_MAX;         // keys confirmed by the index
  // The cap on the run's memory budget in bytes, shared by the index's page
  // cache, the known keys and the batch of words waiting for the index; 0 is
  // the default cap (app/memory_budget.h). Within the cap, the budget is
  // sized from the source.
  uint64_t memory_budget = 0;
  uint32_t max_batch_words = UINT32_MAX;  // words offered to the index together
};

}  // namespace vocabulor
