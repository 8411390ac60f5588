#pragma once

#include <cstdint>

#include "support/path_limit.h"

namespace vocabulor {

// Three-way order of two keys: called as (key sought, key stored); returns
// exactly -1, 0 or +1.
using KeyCompare = int (*)(const void* sought, const void* stored);

// The parameters of open_index, filled by the caller. A zero-filled config
// with the name, sizes and comparison set is a valid request.
struct IndexConfig {
  uint8_t allow_duplicates = 0;  // non-zero: equal keys may be stored
  char file_name[kPathBufferSize] = {};  // NUL-terminated path of the index file
  uint32_t key_size = 0;         // bytes per key
  uint32_t page_size = 0;        // bytes per ordinary page
  KeyCompare compare = nullptr;
  // Ordinary cache slots; 0 means the default of 7. Fewer than 7 is refused.
  uint32_t cache_slots = 0;
  // The file offset from which pages refer to one another by page number
  // instead of byte offset (page_reference.h); 0 means 2 GiB. Anything else
  // must lie between the end of the root and 2 GiB, and an index must be
  // reopened with the threshold it was made with.
  uint64_t wide_threshold = 0;
};

inline constexpr uint32_t kDefaultCacheSlots = 7;

}  // namespace vocabulor
