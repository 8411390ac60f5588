// Relieving full pages before an insert enters them: the root spill, and the
// gather of a full child with two neighbours spread over three or four pages.

#include <cstring>

#include "index/btree_handle.h"

namespace vocabulor {
namespace {

constexpr uint32_t kMaxGroupPages = 4;

// How many pages a group of `total` entries needs so that none is full. On an
// internal level i pages keep total - (i - 1) entries; the rest go up as
// separators.
uint32_t group_pages(uint32_t total, uint32_t held, bool leaf, uint32_t capacity) {
  uint32_t pages = held;
  while (pages == 0 || total > (leaf ? pages * (capacity - 1) : pages * capacity - 1)) ++pages;
  return pages;
}

// Parent entry := key and value of `source`, pointing at `child`.
void make_separator(const IndexEntry& target, const IndexEntry& source, uint64_t child,
                    uint32_t key_size) {
  std::memcpy(target.bytes(), source.bytes(), key_size + 4);
  target.set_child(child);
}

}  // namespace

void BTreeHandle::spill_root() {
  if (current == nullptr) return;
  BTreeIndex& index = *current;
  uint8_t* root = index.root_slot.buffer;
  std::memcpy(index.scratch, root, index.root_size());
  index.page(&index.root_slot).set_count(0);
  // The root keeps only the separators that follow; its old entries must not
  // linger in the unused bytes.
  std::memset(root + kPageHeaderSize, 0, index.root_size() - kPageHeaderSize);
}

Status BTreeHandle::gather_children(CacheSlot* parent, uint32_t* position, SlotArray* slots) {
  if (parent == nullptr || position == nullptr || slots == nullptr) return missing_argument();
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  BTreeIndex& index = *current;
  IndexPage up = index.page(parent);
  uint32_t count = up.count();
  // Every parent has two entries or more; anything else was not written by us.
  if (count < 2 || *position >= count) return fail(IndexError::IoError);
  if (*position == count - 1) --*position;
  uint32_t k = *position;
  const uint64_t offsets[3] = {up.child_before(k), up.entry(k).child(), up.entry(k + 1).child()};
  if (offsets[0] == offsets[1] || offsets[1] == offsets[2] || offsets[0] == offsets[2]) {
    return fail(IndexError::IoError);
  }
  for (uint32_t j = 0; j < 3; ++j) {
    Status status = fetch_linked_page(offsets[j], &(*slots)[j]);
    if (!status.ok()) return status;
  }

  IndexPage scratch = index.scratch_page();
  const uint32_t entry_size = index.entry_size;
  uint32_t total = 0;
  auto append_page_entries = [&](const IndexPage& page) {
    std::memcpy(scratch.entry_bytes(total), page.entry_bytes(0), size_t{page.count()} * entry_size);
    total += page.count();
  };
  auto append_separator = [&](uint32_t k_parent, const IndexPage& page) {
    make_separator(scratch.entry(total), up.entry(k_parent), page.first_child(), index.key_size);
    ++total;
  };
  IndexPage first = index.page((*slots)[0]);
  IndexPage middle = index.page((*slots)[1]);
  IndexPage last = index.page((*slots)[2]);
  scratch.set_first_child(first.first_child());
  append_page_entries(first);
  if (!middle.is_leaf()) append_separator(k, middle);
  append_page_entries(middle);
  if (!last.is_leaf()) append_separator(k + 1, last);
  append_page_entries(last);
  scratch.set_count_flags(static_cast<uint16_t>((total << kCountShift) | (first.is_leaf() ? kLeafBit : 0)));
  return Status();
}

Status BTreeHandle::distribute_entries(CacheSlot* parent, uint32_t position, uint32_t held,
                                       SlotArray* slots) {
  if (parent == nullptr || slots == nullptr) return missing_argument();
  if (current == nullptr) return fail(IndexError::NoCurrentIndex);
  BTreeIndex& index = *current;
  IndexPage scratch = index.scratch_page();
  IndexPage up = index.page(parent);
  const uint32_t total = scratch.count();
  const bool leaf = scratch.is_leaf();
  const uint32_t old_count = up.count();
  if (held >= kMaxGroupPages) return fail(IndexError::IoError);
  const uint32_t pages = group_pages(total, held, leaf, index.capacity);
  const uint32_t added = pages - held;
  const uint32_t new_count = added == 0 ? old_count : (old_count == 0 ? pages - 1 : old_count + added);
  // A group that cannot give every page an entry, or separators that would not
  // fit the parent, cannot come from a tree this code built.
  if (pages > kMaxGroupPages || total < pages || position + pages - 1 > new_count ||
      new_count > index.entry_limit(parent->offset)) {
    return fail(IndexError::IoError);
  }

  // Every step that may fail comes before the first change to a page, so a
  // failure leaves the tree as it was: first the leaf after the group, whose
  // back link the new pages change, then the new pages themselves.
  CacheSlot* after = nullptr;
  if (leaf && added > 0 && held > 0) {
    const uint64_t following = index.page((*slots)[held - 1]).next_leaf();
    if (following != 0) {
      Status status = fetch_linked_page(following, &after);
      if (!status.ok()) return status;
    }
  }
  for (uint32_t j = held; j < pages; ++j) {
    Status status = append_group_page(j, leaf, slots);
    if (!status.ok()) return status;
  }
  uint32_t taken[kMaxGroupPages] = {};
  for (uint32_t j = 0; j < pages; ++j) {
    // The remainder goes to the pages after the first.
    taken[j] = total / pages + (j >= 1 && j <= total % pages ? 1 : 0);
    index.page((*slots)[j]).set_count(taken[j]);
  }
  if (added > 0) {
    if (after != nullptr) {
      index.page(after).set_prev_leaf(page_reference((*slots)[pages - 1]));
      mark_dirty(after);
    }
    if (old_count > position) {
      std::memmove(up.entry_bytes(position + added), up.entry_bytes(position),
                   size_t{old_count - position} * index.entry_size);
    }
    up.set_count(new_count);
  }
  up.set_child_before(position, page_reference((*slots)[0]));
  fill_group(parent, position, pages, taken, *slots);
  up.set_leaf(false);
  mark_dirty(parent);
  for (uint32_t j = 0; j < pages; ++j) mark_dirty((*slots)[j]);
  return Status();
}

// Appends page j of a group: a zeroed page, linked into the leaf chain after
// page j - 1 on the leaf level.
Status BTreeHandle::append_group_page(uint32_t j, bool leaf, SlotArray* slots) {
  BTreeIndex& index = *current;
  uint64_t offset = 0;
  Status status = append_page(&offset);
  if (!status.ok()) return status;
  CacheSlot* slot = nullptr;
  status = find_slot(offset, &slot);
  if (!status.ok()) return status;
  (*slots)[j] = slot;
  std::memset(slot->buffer, 0, index.page_size);
  if (leaf && j > 0) {
    CacheSlot* before = (*slots)[j - 1];
    IndexPage added = index.page(slot);
    IndexPage previous = index.page(before);
    added.set_prev_leaf(page_reference(before));
    added.set_next_leaf(previous.next_leaf());
    previous.set_next_leaf(offset);
  }
  ++pages_added;
  return status;
}

// Copies the scratch entries into the group's pages in order and writes the
// separators between them into the parent from `position` on.
void BTreeHandle::fill_group(CacheSlot* parent, uint32_t position, uint32_t pages,
                             const uint32_t* taken, const SlotArray& slots) {
  const BTreeIndex& index = *current;
  IndexPage scratch = index.scratch_page();
  IndexPage up = index.page(parent);
  const bool leaf = scratch.is_leaf();
  uint32_t next = 0;  // the next scratch entry to place
  for (uint32_t j = 0; j < pages; ++j) {
    IndexPage page = index.page(slots[j]);
    uint32_t keep = taken[j];
    if (leaf) {
      page.set_first_child(0);
      // On the leaf level a separator is a copy of the first entry to its right.
      if (j >= 1) make_separator(up.entry(position + j - 1), scratch.entry(next), page_reference(slots[j]), index.key_size);
    } else if (j == 0) {
      page.set_first_child(scratch.first_child());
    } else {
      // On internal levels the entry moves up and hands its child down.
      IndexEntry moved = scratch.entry(next);
      page.set_first_child(moved.child());
      make_separator(up.entry(position + j - 1), moved, page_reference(slots[j]), index.key_size);
      ++next;
      --keep;
    }
    std::memcpy(page.entry_bytes(0), scratch.entry_bytes(next), size_t{keep} * index.entry_size);
    next += keep;
    page.set_count(keep);
    page.set_leaf(leaf);
    if (!leaf) {
      page.set_prev_leaf(0);
      page.set_next_leaf(0);
    }
    uint32_t used = kPageHeaderSize + keep * index.entry_size;
    std::memset(page.bytes() + used, 0, index.page_size - used);
  }
}

}  // namespace vocabulor
