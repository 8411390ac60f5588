// Reading and changing the value stored with a key. The walk down is read
// only: no page is relieved, since nothing is inserted.

#include <cstring>
#include <vector>

#include "index/btree_handle.h"

namespace vocabulor {
namespace {

// Deeper than any tree its file can hold; a longer walk means a damaged file.
constexpr uint32_t kMaxWalkDepth = 64;

}  // namespace

struct BTreeHandle::KeyPlace {
  CacheSlot* leaf = nullptr;
  uint32_t position = 0;
  bool found = false;
  // An internal entry equal to the key: it copies the key's entry.
  bool has_separator = false;
  uint64_t separator_page = 0;
  uint32_t separator_entry = 0;
  // The caller's key-sized buffer for the leaf's upper bound, or null.
  uint8_t* upper = nullptr;
  bool has_upper = false;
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
    // The separator right of the child taken bounds the leaf from above.
    const uint32_t above = r < 0 ? position : position + 1;
    if (place->upper != nullptr && above < view.count()) {
      std::memcpy(place->upper, view.entry(above).key(), index.key_size);
      place->has_upper = true;
    }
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

Status BTreeHandle::find_run(KeyRun& run, uint32_t* found) {
  *found = 0;
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  const BTreeIndex& index = *current;
  std::vector<uint8_t> upper(index.key_size);
  while (*found < run.size()) {
    KeyPlace place;
    place.upper = upper.data();
    Status status = locate_key(run.key(*found), &place);
    if (!status.ok()) return status;
    const uint32_t start = *found;
    // Every key below the leaf's upper bound is in this leaf or nowhere.
    for (uint32_t at = 0; *found < run.size(); ++*found) {
      const void* key = run.key(*found);
      if (place.has_upper && index.compare(key, upper.data()) >= 0) break;
      bool present = false;
      at = search_from(place.leaf, key, at, &present);
      if (!present) return status;
      run.settled(*found, false, index.page(place.leaf).entry(at).value());
    }
    // The located key always belongs to its leaf: anything else is damage.
    if (*found == start) return fail(IndexError::IoError);
  }
  return Status();
}

}  // namespace vocabulor
