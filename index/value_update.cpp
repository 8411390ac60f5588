// Reading and changing the value stored with a key. The walk down is read
// only: no page is relieved, since nothing is inserted.

#include "index/btree_handle.h"

namespace vocabulor {
namespace {

// Deeper than any tree its file can hold; a longer walk means a damaged file.
constexpr uint32_t kMaxWalkDepth = 64;

uint32_t saturating_add(uint32_t value, uint32_t amount) {
  return value > 0xFFFFFFFFu - amount ? 0xFFFFFFFFu : value + amount;
}

}  // namespace

struct BTreeHandle::KeyPlace {
  CacheSlot* leaf = nullptr;
  uint32_t position = 0;
  bool found = false;
  // An internal entry equal to the key: it copies the key's entry.
  bool has_separator = false;
  uint64_t separator_page = 0;
  uint32_t separator_entry = 0;
};

Status BTreeHandle::locate_key(const void* key, KeyPlace* place) {
  if (key == nullptr) return fail(IndexError::NullKey);
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  const BTreeIndex& index = *current;
  CacheSlot* page = &current->root_slot;
  uint32_t depth = 0;
  while (!index.page(page).is_leaf()) {
    if (++depth > kMaxWalkDepth) return fail(IndexError::IoError);
    uint32_t position = 0;
    const int r = search_page(page, key, &position);
    if (r == 0) {
      place->has_separator = true;
      place->separator_page = page->offset;
      place->separator_entry = position;
    }
    // Keys equal to a separator live to its right.
    const IndexPage view = index.page(page);
    const uint64_t child = r < 0 ? view.child_before(position) : view.entry(position).child();
    Status status = fetch_linked_page(child, &page);
    if (!status.ok()) return status;
  }
  const int r = search_page(page, key, &place->position);
  place->leaf = page;
  place->found = r == 0 && index.page(page).count() > 0;
  return Status();
}

Status BTreeHandle::add_to_value(const void* key, uint32_t amount, bool* found) {
  KeyPlace place;
  *found = false;
  Status status = locate_key(key, &place);
  if (!status.ok() || !place.found) return status;
  const BTreeIndex& index = *current;
  IndexEntry entry = index.page(place.leaf).entry(place.position);
  const uint32_t value = saturating_add(entry.value(), amount);
  entry.set_value(value);
  mark_dirty(place.leaf);
  *found = true;
  if (!place.has_separator) return status;
  CacheSlot* holder = nullptr;
  status = fetch_page(place.separator_page, &holder);
  if (!status.ok()) return status;
  index.page(holder).entry(place.separator_entry).set_value(value);
  mark_dirty(holder);
  return status;
}

Status BTreeHandle::find_value(const void* key, uint32_t* value, bool* found) {
  KeyPlace place;
  *found = false;
  Status status = locate_key(key, &place);
  if (!status.ok() || !place.found) return status;
  *value = current->page(place.leaf).entry(place.position).value();
  *found = true;
  return status;
}

}  // namespace vocabulor
