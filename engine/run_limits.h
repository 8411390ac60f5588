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

  // How sources are read; they change the speed, never the list. The most
  // bytes one read of a stream asks for (0: 1 MiB); the window a mapped
  // source is scanned in, each window a view of the file of its own (0:
  // kDefaultMappedWindow, 4 MiB; at least 2 KiB); the largest file that is
  // mapped rather than read as a stream (0: any size, in any process).
  uint32_t stream_block = 0;
  uint32_t mapped_window = 0;
  uint64_t largest_mapping = 0;
  // The bytes each thread of a parallel scan takes at a time, up to the next
  // separator (0: kDefaultPartBytes), and the most words of a chunk it hands
  // over (0: kDefaultChunkWords, or less within the memory budget).
  uint64_t part_bytes = 0;
  uint32_t chunk_words = 0;
};

inline constexpr uint64_t kDefaultPartBytes = uint64_t{1} << 20;
inline constexpr uint32_t kDefaultChunkWords = 16384;

}  // namespace vocabulor
