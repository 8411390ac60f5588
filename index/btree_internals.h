#pragma once

// The index's operations below insert and lookup, for the index's own code
// and its tests: the page cache, the redistribution of a group of pages, the
// search of one page, and the open indexes. Everything else uses the public
// operations of index/btree_handle.h.

#include "index/btree_handle.h"

namespace vocabulor {

class IndexInternals : public BTreeHandle {
 public:
  using BTreeHandle::append_page;
  using BTreeHandle::current;
  using BTreeHandle::distribute_entries;
  using BTreeHandle::fetch_page;
  using BTreeHandle::find_slot;
  using BTreeHandle::flush_all;
  using BTreeHandle::gather_children;
  using BTreeHandle::mark_dirty;
  using BTreeHandle::open_list;
  using BTreeHandle::page_entry_count;
  using BTreeHandle::search_page;
  using BTreeHandle::spill_root;
  using BTreeHandle::write_page;
};

}  // namespace vocabulor
