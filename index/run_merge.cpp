// Settling a run of ascending keys leaf by leaf: one descent per leaf, then a
// merge of every key of the run that belongs there, so that a leaf is read,
// shifted and written once per run rather than once per key.

#include <cstring>
#include <utility>
#include <vector>

#include "index/btree_handle.h"

namespace vocabulor {

struct BTreeHandle::LeafMerge {
  uint32_t next = 0;            // the first key of the run not yet settled
  std::vector<uint8_t> upper;  // the current leaf's upper bound
  // The new keys of one leaf visit: the key's place in the run, and the
  // leaf entry it goes before.
  std::vector<std::pair<uint32_t, uint32_t>> added;
  bool first_counted = false;  // the leaf's first entry got a new value
  bool damaged = false;        // a key met where no key of ours can be
};

Status BTreeHandle::merge_run(KeyRun& run, RunMode mode, uint32_t* settled) {
  *settled = 0;
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  // With duplicates a new key may become the first entry below a separator
  // equal to it, which insert_key refreshes key by key; distinct keys never
  // do (the leaf's first entry equals its lower separator, and every other
  // key of the leaf is greater), so the merge needs no such step.
  if (current->allow_duplicates) return fail(IndexError::BadParameters);
  LeafMerge merge;
  merge.upper.resize(current->key_size);
  merge.added.reserve(size_t{kRootPages} * current->capacity);
  while (merge.next < run.size()) {
    const void* key = run.key(merge.next);
    if (key == nullptr) return fail(IndexError::NullKey);
    Descent descent;
    descent.upper = merge.upper.data();
    Status status = descend_for_insert(key, &descent);
    if (status.ok()) status = merge_into_leaf(run, mode, descent, &merge);
    *settled = merge.next;
    if (!status.ok()) return status;
  }
  return Status();
}

// Merges the keys of the run from merge->next on that belong to the
// descent's leaf: present ones are reported (and counted) at once, new ones
// are placed in one backward pass that moves every old entry once. Stops at
// the leaf's upper bound or when the leaf is full; the next descent then
// relieves it.
Status BTreeHandle::merge_into_leaf(KeyRun& run, RunMode mode, const Descent& descent, LeafMerge* merge) {
  BTreeIndex& index = *current;
  CacheSlot* slot = descent.leaf;
  const IndexPage leaf = index.page(slot);
  const uint32_t count = leaf.count();
  const size_t room = index.entry_limit(slot->offset) - count;
  const uint32_t start = merge->next;
  merge->added.clear();
  merge->first_counted = false;
  merge->damaged = false;
  bool changed = false;
  uint32_t at = 0;
  uint32_t i = start;
  for (; i < run.size(); ++i) {
    const void* key = run.key(i);
    if (descent.has_upper && index.compare(key, descent.upper) >= 0) break;
    bool present = false;
    at = search_from(slot, key, at, &present);
    if (present) {
      IndexEntry entry = leaf.entry(at);
      if (mode == RunMode::Count) {
        entry.set_value(saturating_add(entry.value(), run.value(i)));
        changed = true;
        if (at == 0) merge->first_counted = true;
      }
      run.settled(i, false, entry.value());
      continue;
    }
    // Below the leaf's first entry, yet not below its lower separator, which
    // equals that entry: the page is not one of ours.
    if (at == 0 && count > 0 && descent.lower.recorded) {
      merge->damaged = true;
      break;
    }
    if (merge->added.size() == room) break;
    merge->added.emplace_back(i, at);
  }
  // The descent's own key always belongs to the leaf, which has room for it.
  if (i == start) merge->damaged = true;

  uint32_t tail_end = count;  // old entries from here on are in place
  for (size_t k = merge->added.size(); k-- > 0;) {
    const auto [run_index, position] = merge->added[k];
    std::memmove(leaf.entry_bytes(position + static_cast<uint32_t>(k) + 1), leaf.entry_bytes(position),
                 size_t{tail_end - position} * index.entry_size);
    const IndexEntry entry = leaf.entry(position + static_cast<uint32_t>(k));
    const uint32_t value = run.value(run_index);
    entry.set_key(run.key(run_index));
    entry.set_value(value);
    entry.set_child(0);
    tail_end = position;
    run.settled(run_index, true, value);
  }
  const auto added = static_cast<uint32_t>(merge->added.size());
  if (added > 0 || changed) {
    leaf.set_count(count + added);
    mark_dirty(slot);
  }
  keys_inserted += added;
  merge->next = i;
  if (merge->damaged) return fail(IndexError::IoError);
  if (!merge->first_counted || !descent.lower.recorded) return Status();
  return refresh_lower_separator(descent);
}

// The separator equal to the leaf's first entry keeps that entry's value, as
// add_to_value keeps it.
Status BTreeHandle::refresh_lower_separator(const Descent& descent) {
  const BTreeIndex& index = *current;
  const IndexEntry first = index.page(descent.leaf).entry(0);
  const uint32_t value = first.value();
  // The leaf's buffer may go to another page while the separator is fetched.
  const std::vector<uint8_t> key(first.key(), first.key() + index.key_size);
  CacheSlot* holder = nullptr;
  Status status = fetch_page(descent.lower.page_offset, &holder);
  if (!status.ok()) return status;
  const IndexPage page = index.page(holder);
  if (descent.lower.entry >= page.count() || index.compare(key.data(), page.entry(descent.lower.entry).key()) != 0) {
    return fail(IndexError::IoError);
  }
  page.entry(descent.lower.entry).set_value(value);
  mark_dirty(holder);
  return status;
}

}  // namespace vocabulor
