#include "index/btree_handle.h"

namespace vocabulor {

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
