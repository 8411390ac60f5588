// Binary search within a page and the top-down insert: full pages are relieved
// on the way down, so the leaf reached always has room and nothing climbs back.

#include <cassert>
#include <cstring>

#include "index/btree_handle.h"

namespace vocabulor {
namespace {

// A healthy tree is far shallower, however large its file (internal pages
// hold at least three entries); a longer descent means a cycle in a damaged
// file.
constexpr uint32_t kMaxTreeDepth = 64;

int three_way(int r) { return (r > 0) - (r < 0); }

// The child the descent takes: left of the entry when the key sorts before
// it, else the entry's own child (equal keys live to the right of a separator).
uint64_t child_to_take(const IndexPage& page, int result, uint32_t position) {
  return result < 0 ? page.child_before(position) : page.entry(position).child();
}

}  // namespace

int BTreeHandle::search_page(const CacheSlot* slot, const void* key, uint32_t* position) {
  if (current == nullptr) {
    *position = 0;
    return 0;
  }
  assert(slot != nullptr && key != nullptr && position != nullptr);
  const BTreeIndex& index = *current;
  IndexPage page = index.page(slot);
  const uint32_t count = page.count();
  if (count == 0) {
    *position = 0;
    return -1;
  }
  int64_t low = 0;
  int64_t high = int64_t{count} - 1;
  uint32_t middle = 0;
  int r = 0;
  while (low <= high) {
    middle = static_cast<uint32_t>((low + high) / 2);
    r = three_way(index.compare(key, page.entry(middle).key()));
    if (r < 0) {
      high = int64_t{middle} - 1;
    } else if (r > 0) {
      low = int64_t{middle} + 1;
    } else {
      break;
    }
  }
  if (index.allow_duplicates && r == 0) {
    while (middle > 0 && index.compare(key, page.entry(middle - 1).key()) == 0) --middle;
  }
  *position = middle;
  return r;
}

uint32_t BTreeHandle::search_from(const CacheSlot* slot, const void* key, uint32_t from, bool* equal) const {
  const BTreeIndex& index = *current;
  const IndexPage page = index.page(slot);
  uint32_t low = from;
  uint32_t high = page.count();
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (index.compare(key, page.entry(middle).key()) > 0) low = middle + 1; else high = middle;
  }
  *equal = low < page.count() && index.compare(key, page.entry(low).key()) == 0;
  return low;
}

// One step of the descent from `*page`: finds the child for the key, relieves
// it first when it is full, and returns it with the search result and position
// that lead to it.
Status BTreeHandle::descend_one(CacheSlot** page, const void* key, SlotArray* slots, uint32_t* position,
                               int* result) {
  const BTreeIndex& index = *current;
  CacheSlot* parent = *page;
  *result = search_page(parent, key, position);
  CacheSlot* child = nullptr;
  Status status = fetch_linked_page(child_to_take(index.page(parent), *result, *position), &child);
  if (!status.ok()) return status;
  if (page_entry_count(child) == index.capacity) {
    status = gather_children(parent, position, slots);
    if (!status.ok()) return status;
    status = distribute_entries(parent, *position, 3, slots);
    if (!status.ok()) return status;
    // The redistribution may have moved the key's range to another page.
    *result = search_page(parent, key, position);
    status = fetch_linked_page(child_to_take(index.page(parent), *result, *position), &child);
    if (!status.ok()) return status;
    // Every page of the new group has room; a full one was never part of it.
    if (page_entry_count(child) >= index.capacity) return fail(IndexError::IoError);
  }
  *page = child;
  return status;
}

Status BTreeHandle::descend_for_insert(const void* key, Descent* descent) {
  BTreeIndex& index = *current;
  SlotArray slots{};
  CacheSlot* page = &index.root_slot;
  if (page_entry_count(page) == kRootPages * index.capacity) {
    spill_root();
    Status status = distribute_entries(page, 0, 0, &slots);
    if (!status.ok()) {
      // The scratch area still holds the root as it was.
      std::memcpy(page->buffer, index.scratch, index.root_size());
      return status;
    }
  }

  uint32_t depth = 0;
  while (!index.page(page).is_leaf()) {
    if (++depth > kMaxTreeDepth) return fail(IndexError::IoError);
    CacheSlot* parent = page;
    uint32_t position = 0;
    int r = 0;
    Status status = descend_one(&page, key, &slots, &position, &r);
    if (!status.ok()) return status;
    if (r < 0 && position == 0) {
      if (descent->lower.recorded) descent->first_child_step = true;
    } else {
      descent->lower = {true, parent->offset, r < 0 ? position - 1 : position};
      descent->first_child_step = false;
    }
    // The separator right of the child taken bounds its keys from above; a
    // deeper one is never looser. The parent is still cached here: only the
    // child was fetched since it was searched.
    const IndexPage up = index.page(parent);
    const uint32_t above = r < 0 ? position : position + 1;
    if (descent->upper != nullptr && above < up.count()) {
      std::memcpy(descent->upper, up.entry(above).key(), index.key_size);
      descent->has_upper = true;
    }
  }
  if (depth > max_depth) max_depth = depth;
  descent->leaf = page;
  // The descent leaves room in the leaf; a full one comes from a damaged file.
  if (page_entry_count(page) >= index.entry_limit(page->offset)) return fail(IndexError::IoError);
  return Status();
}

Status BTreeHandle::insert_key(const void* key, uint32_t value, bool* inserted) {
  *inserted = false;
  if (key == nullptr) return fail(IndexError::NullKey);
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  BTreeIndex& index = *current;
  Descent descent;
  Status descended = descend_for_insert(key, &descent);
  if (!descended.ok()) return descended;
  CacheSlot* page = descent.leaf;

  IndexPage leaf = index.page(page);
  const uint32_t count = leaf.count();
  uint32_t position = 0;
  int r = search_page(page, key, &position);
  if (r == 0 && !index.allow_duplicates) return Status();
  // A key equal to stored ones goes before them.
  uint32_t at = r > 0 ? position + 1 : position;
  std::memmove(leaf.entry_bytes(at + 1), leaf.entry_bytes(at), size_t{count - at} * index.entry_size);
  IndexEntry entry = leaf.entry(at);
  entry.set_key(key);
  entry.set_value(value);
  entry.set_child(0);
  leaf.set_count(count + 1);
  mark_dirty(page);

  // A new first entry of the leftmost leaf below the recorded separator
  // (only an equal key can be one) refreshes the separator's value.
  if (at == 0 && descent.first_child_step) {
    CacheSlot* holder = nullptr;
    Status status = fetch_page(descent.lower.page_offset, &holder);
    if (!status.ok()) return status;
    IndexEntry stored = index.page(holder).entry(descent.lower.entry);
    stored.set_key(key);
    stored.set_value(value);
    mark_dirty(holder);
  }
  ++keys_inserted;
  *inserted = true;
  return Status();
}

}  // namespace vocabulor
