#include "index/btree_handle.h"

namespace vocabulor {

Status index_error_status(IndexError code) {
  switch (code) {
    case IndexError::None: return Status();
    case IndexError::BadParameters: return Status::failure(StatusCode::Failed, "Bad index parameters");
    case IndexError::CannotCreate: return Status::failure(StatusCode::Failed, "Cannot create the index file");
    case IndexError::IoError: return Status::failure(StatusCode::Failed, "The index file holds a damaged page");
    case IndexError::OutOfMemory: return Status::failure(StatusCode::NoMemory, "Out of memory");
    case IndexError::NotClosedCleanly:
      return Status::failure(StatusCode::Failed, "The index file was not closed cleanly");
    case IndexError::NullKey: return Status::failure(StatusCode::Failed, "No key given");
    case IndexError::NoCurrentIndex: return Status::failure(StatusCode::Failed, "No index is open");
  }
  return Status::failure(StatusCode::Failed, "Index failure");
}

Status BTreeHandle::fail(IndexError code) { return index_failure(code, index_error_status(code)); }

Status BTreeHandle::missing_argument() { return Status::failure(StatusCode::Failed, "Missing argument"); }

BTreeHandle::BTreeHandle() {
  open_list.next = &open_list;
  open_list.prev = &open_list;
}

BTreeHandle::~BTreeHandle() {
  // An index the owner did not close keeps its root marked in use on disk; only
  // its memory and file handle go.
  while (open_list.next != &open_list) {
    BTreeIndex* index = open_list.next;
    unlink_index(index);
    delete index;
  }
  current = nullptr;
}

uint64_t BTreeHandle::cache_memory_used() const {
  if (current == nullptr) return 0;
  uint64_t unused = 0;
  for (uint32_t i = 0; i < current->slot_count; ++i) {
    // Only the root lives at offset 0, so an ordinary slot there never held a page.
    if (current->slots[i].offset == 0) unused += current->page_size;
  }
  return current->page_memory.size() - unused;
}

uint64_t BTreeHandle::cache_memory_resident() const {
  if (current == nullptr) return 0;
  // Slots are taken from the far end of the block first (the least recently
  // used one is the last), and the root and the scratch area end it: what
  // was touched runs from the first slot that held a page to the end.
  uint32_t first = current->slot_count;
  while (first > 0 && current->slots[first - 1].offset != 0) --first;
  const uint64_t from = uint64_t{first} * current->page_size;
  return current->page_memory.resident_bytes({{from, current->page_memory.size() - from}});
}

void BTreeHandle::link_index(BTreeIndex* index) {
  index->next = open_list.next;
  index->prev = &open_list;
  open_list.next->prev = index;
  open_list.next = index;
}

void BTreeHandle::unlink_index(BTreeIndex* index) {
  index->prev->next = index->next;
  index->next->prev = index->prev;
  index->next = nullptr;
  index->prev = nullptr;
}

}  // namespace vocabulor
