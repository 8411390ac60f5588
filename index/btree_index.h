#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "index/index_config.h"
#include "index/index_page.h"
#include "support/file_helpers.h"
#include "support/large_block.h"

namespace vocabulor {

// One cached page. The buffer points into the index's page memory and stays
// fixed for the slot's life.
struct CacheSlot {
  CacheSlot* next = nullptr;  // towards the least recently used slot
  CacheSlot* prev = nullptr;
  uint64_t offset = 0;        // file offset of the page the slot is assigned to
  uint8_t* buffer = nullptr;
  uint8_t valid = 0;          // the buffer holds the page at offset
  uint8_t dirty = 0;          // the buffer differs from the file
};

// Up to four pages of one redistribution group, in key order.
using SlotArray = std::array<CacheSlot*, 4>;

// One open index file with its cache. All its memory is allocated when it is
// opened: this record, the slot array and one block of page memory holding
// the ordinary slot buffers, the root buffer and the scratch area.
struct BTreeIndex {
  uint8_t allow_duplicates = 0;
  BTreeIndex* next = nullptr;  // links in the handle's open_list
  BTreeIndex* prev = nullptr;
  UniqueFile file;
  uint32_t key_size = 0;
  uint32_t page_size = 0;
  KeyCompare compare = nullptr;
  CacheSlot root_slot;  // offset 0, 3 x page size; never in the LRU list
  CacheSlot lru;        // sentinel: lru.next most recent, lru.prev least recent
  uint32_t slot_count = 0;
  std::unique_ptr<CacheSlot[]> slots;
  // Open-addressing table from page offset to the slot assigned to it, so that
  // a lookup costs the same for seven slots or hundreds.
  std::unique_ptr<CacheSlot*[]> slot_table;
  uint32_t slot_table_mask = 0;
  LargeBlock page_memory;
  uint8_t* scratch = nullptr;  // 3 x page size + 2 entries; never on disk
  uint32_t capacity = 0;       // entries of an ordinary page; the root holds 3x
  uint32_t entry_size = 0;
  uint64_t end_offset = 0;     // where the next page will be appended
  PageReferences references{0, 0};  // how its pages refer to one another

  IndexPage page(const CacheSlot* slot) const { return IndexPage(slot->buffer, key_size, references); }
  IndexPage scratch_page() const { return IndexPage(scratch, key_size, references); }
  uint32_t root_size() const { return kRootPages * page_size; }
  // Bytes moved by one read or write of the page in the slot.
  uint32_t io_size(const CacheSlot* slot) const { return slot->offset == 0 ? root_size() : page_size; }
  // Most entries the page at the offset may hold.
  uint32_t entry_limit(uint64_t offset) const { return offset == 0 ? kRootPages * capacity : capacity; }
};

// The slot's page as pages name it (child pointers, leaf links): its offset,
// which the page views store as a 32-bit reference.
inline uint64_t page_reference(const CacheSlot* slot) { return slot->offset; }

// Bytes an open index holds for `slot_count` ordinary slots of `page_size`
// bytes and entries of `entry_size`: the page block (slot buffers, the root and
// the scratch area), the slot array and the offset table.
inline uint64_t index_memory_bytes(uint32_t page_size, uint32_t entry_size, uint32_t slot_count) {
  uint64_t table_size = 16;
  while (table_size < 4 * uint64_t{slot_count}) table_size <<= 1;
  return (uint64_t{slot_count} + 2 * kRootPages) * page_size + 2 * uint64_t{entry_size} +
         uint64_t{slot_count} * sizeof(CacheSlot) + table_size * sizeof(CacheSlot*);
}

}  // namespace vocabulor
