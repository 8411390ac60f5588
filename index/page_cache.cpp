// The page cache: the resident root, the ordinary slots in least-recently-used
// order, page reads and write-backs, and page allocation at the end of the file.

#include "index/btree_handle.h"

namespace vocabulor {
namespace {

uint32_t table_home(const BTreeIndex& index, uint64_t offset) {
  return static_cast<uint32_t>(((offset / index.page_size) * 2654435761u) & index.slot_table_mask);
}

// The slot that holds the page at `offset`, or null. The one place that finds
// a cached page.
CacheSlot* lookup_slot(const BTreeIndex& index, uint64_t offset) {
  for (uint32_t i = table_home(index, offset);; i = (i + 1) & index.slot_table_mask) {
    CacheSlot* slot = index.slot_table[i];
    if (slot == nullptr) return nullptr;
    if (slot->offset == offset) return slot->valid ? slot : nullptr;
  }
}

// Takes `slot` out of the table (if it is there under its offset), shifting
// later entries of the probe run back so that no lookup stops short.
void unmap_slot(BTreeIndex& index, const CacheSlot* slot) {
  const uint32_t mask = index.slot_table_mask;
  uint32_t hole = table_home(index, slot->offset);
  while (index.slot_table[hole] != slot) {
    if (index.slot_table[hole] == nullptr) return;
    hole = (hole + 1) & mask;
  }
  index.slot_table[hole] = nullptr;
  for (uint32_t i = (hole + 1) & mask; index.slot_table[i] != nullptr; i = (i + 1) & mask) {
    uint32_t home = table_home(index, index.slot_table[i]->offset);
    // The entry may move into the hole when the hole lies on its probe path.
    if (((i - home) & mask) >= ((i - hole) & mask)) {
      index.slot_table[hole] = index.slot_table[i];
      index.slot_table[i] = nullptr;
      hole = i;
    }
  }
}

// Enters `slot` under its offset, in place of any other slot entered there.
void map_slot(BTreeIndex& index, CacheSlot* slot) {
  uint32_t i = table_home(index, slot->offset);
  while (index.slot_table[i] != nullptr && index.slot_table[i]->offset != slot->offset) {
    i = (i + 1) & index.slot_table_mask;
  }
  index.slot_table[i] = slot;
}

// Gives the slot to another page (its buffer still holds the old bytes). The
// table above learns of every such change here.
void assign_slot(BTreeIndex& index, CacheSlot* slot, uint64_t offset) {
  unmap_slot(index, slot);
  slot->offset = offset;
  slot->valid = 0;
  map_slot(index, slot);
}

void move_to_front(BTreeIndex& index, CacheSlot* slot) {
  if (index.lru.next == slot) return;
  slot->prev->next = slot->next;
  slot->next->prev = slot->prev;
  slot->next = index.lru.next;
  slot->prev = &index.lru;
  index.lru.next->prev = slot;
  index.lru.next = slot;
}

}  // namespace

Status BTreeHandle::find_slot(uint64_t offset, CacheSlot** slot) {
  if (slot == nullptr) return missing_argument();
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  BTreeIndex& index = *current;
  if (offset == 0) {
    *slot = &index.root_slot;
    return Status();
  }
  CacheSlot* found = lookup_slot(index, offset);
  if (found == nullptr) {
    found = index.lru.prev;
    if (found->valid && found->dirty) {
      Status status = write_page(found);
      if (!status.ok()) return status;
    }
    assign_slot(index, found, offset);
  }
  move_to_front(index, found);
  *slot = found;
  return Status();
}

Status BTreeHandle::fetch_page(uint64_t offset, CacheSlot** slot) {
  if (slot == nullptr) return missing_argument();
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  CacheSlot* found = nullptr;
  Status status = find_slot(offset, &found);
  if (!status.ok()) return status;
  if (!found->valid) {
    const BTreeIndex& index = *current;
    status = read_exact_at(index.file.get(), found->buffer, index.io_size(found), found->offset);
    if (!status.ok()) return fail(IndexError::IoError, status);
    // A count the page cannot hold means the bytes are not one of our pages;
    // trusting it would let later steps run past the buffer.
    if (index.page(found).count() > index.entry_limit(offset)) return fail(IndexError::IoError);
    found->valid = 1;
    found->dirty = 0;
    ++page_reads;
  }
  *slot = found;
  return status;
}

Status BTreeHandle::fetch_linked_page(uint64_t offset, CacheSlot** slot) {
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  const BTreeIndex& index = *current;
  bool is_page = offset >= index.root_size() && offset % index.page_size == 0 &&
                 offset < index.end_offset;
  if (!is_page) return fail(IndexError::IoError);
  return fetch_page(offset, slot);
}

void BTreeHandle::mark_dirty(CacheSlot* slot) {
  if (slot == nullptr) return;
  slot->valid = 1;
  slot->dirty = 1;
}

Status BTreeHandle::write_page(CacheSlot* slot) {
  if (slot == nullptr) return missing_argument();
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  const BTreeIndex& index = *current;
  Status status = write_exact_at(index.file.get(), slot->buffer, index.io_size(slot), slot->offset);
  if (!status.ok()) return fail(IndexError::IoError, status);
  ++page_writes;
  slot->dirty = 0;
  return status;
}

Status BTreeHandle::flush_all() {
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  BTreeIndex& index = *current;
  if (index.root_slot.dirty) {
    Status status = write_page(&index.root_slot);
    if (!status.ok()) return status;
  }
  for (CacheSlot* slot = index.lru.next; slot != &index.lru; slot = slot->next) {
    if (!slot->dirty) continue;
    Status status = write_page(slot);
    if (!status.ok()) return status;
  }
  return Status();
}

Status BTreeHandle::append_page(uint64_t* offset) {
  *offset = 0;
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  BTreeIndex& index = *current;
  if (index.end_offset + index.page_size > index.references.limit()) {
    return fail(IndexError::IoError, Status::failure(StatusCode::TooLarge,
                                                     "The index file would outgrow what its pages can refer to"));
  }
  *offset = index.end_offset;
  index.end_offset += index.page_size;
  return Status();
}

uint32_t BTreeHandle::page_entry_count(const CacheSlot* slot) const {
  if (slot == nullptr) return 0;
  return load_le16(slot->buffer + kCountFlagsAt) >> kCountShift;
}

}  // namespace vocabulor
