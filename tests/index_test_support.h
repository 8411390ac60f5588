/*
 * Shared helpers for the index tests: they build 20-byte keys that sort by a number, fill in an
 * IndexConfig, and wrap insert results so a test can assert on them directly. Pages are copied out
 * of the cache into PageImage values, so later fetches cannot change what a test holds.
 * TreeChecker walks the open index from the root at offset 0 and records the first broken rule it
 * finds. It then checks the leaf chain against the left-to-right order in which it visited the
 * leaves. Every helper that reads pages needs an open index, because it reads the page references,
 * capacity and comparison from handle.current.
 */
#pragma once

// Helpers shared by the index tests: numbered keys, configurations, page
// copies taken through the cache, and a structural check of a whole tree.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "index/btree_internals.h"
#include "temp_dir.h"

namespace vocabulor::testing {

inline constexpr uint32_t kKeySize = 20;
inline constexpr uint32_t kSmallPage = 188;  // capacity 6 with 20-byte keys
inline constexpr uint32_t kRunPage = 65536;  // capacity 2339, the run's pages

using Key = std::array<uint8_t, kKeySize>;
using StoredEntry = std::pair<Key, uint32_t>;

// A 20-byte key that sorts by n under compare_bytes: n big-endian, then
// filler that depends on n so that no two numbers share a tail.
inline Key number_key(uint32_t n) {
  Key key{};
  for (uint32_t i = 0; i < kKeySize; ++i) {
    // The first four bytes hold n with the high byte first, so memcmp orders keys by n; for
    // example, n = 1 gives 00 00 00 01 and then 35, 36, ... (n * 31 + i, truncated to a byte).
    key[i] = i < 4 ? static_cast<uint8_t>(n >> (24 - 8 * i)) : static_cast<uint8_t>(n * 31 + i);
  }
  return key;
}

inline uint32_t key_number(const uint8_t* key) {
  // This reverses the first four bytes written by number_key; the filler is ignored.
  return (uint32_t{key[0]} << 24) | (uint32_t{key[1]} << 16) | (uint32_t{key[2]} << 8) | key[3];
}

inline int compare_bytes(const void* sought, const void* stored) {
  // memcmp may return any signed value, so it is reduced to -1, 0 or 1.
  int r = std::memcmp(sought, stored, kKeySize);
  return (r > 0) - (r < 0);
}

inline IndexConfig index_config(const std::string& path, uint32_t page_size, bool duplicates = false,
                                uint32_t cache_slots = 0) {
  IndexConfig config{};
  // Copying at most size - 1 bytes leaves the last byte as the zero set by config{}, so the name
  // always ends in a terminator; a longer path is cut short.
  std::strncpy(config.file_name, path.c_str(), sizeof config.file_name - 1);
  config.allow_duplicates = duplicates ? 1 : 0;
  config.key_size = kKeySize;
  config.page_size = page_size;
  config.compare = compare_bytes;
  config.cache_slots = cache_slots;
  return config;
}

// Names TEST_P cases after the `name` field of their parameter.
struct CaseName {
  // Passed as the name generator of INSTANTIATE_TEST_SUITE_P, so each case's `name` must be a
  // valid, unique gtest name.
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& case_info) const {
    return case_info.param.name;
  }
};

// What one insert gave: true when it stored the key, else its failure (or
// none, for a key already present).
struct InsertOutcome {
  Status status;
  bool inserted = false;

  // A key that was already present gives an ok status but inserted false, so it tests false, just
  // as a failure does.
  explicit operator bool() const { return status.ok() && inserted; }
  IndexError error() const { return index_error(status); }
};

inline InsertOutcome insert_key(IndexInternals& handle, const void* key, uint32_t value) {
  InsertOutcome outcome;
  // The index reports through an out-parameter, which is written straight into the outcome.
  outcome.status = handle.insert_key(key, value, &outcome.inserted);
  return outcome;
}

inline InsertOutcome insert_number(IndexInternals& handle, uint32_t n, uint32_t value = 0) {
  Key key = number_key(n);
  return insert_key(handle, key.data(), value);
}

// A copy of one page taken through the cache, safe to keep across fetches.
struct PageImage {
  uint64_t offset = 0;
  std::vector<uint8_t> bytes;
  // These stay {0, 0} when no index is open; read_page copies the open index's references so that
  // link and child words decode the same way the index reads them.
  PageReferences references{0, 0};  // the index's, to read the links

  // IndexPage takes a non-const pointer, so the const is cast away; the view is only ever read
  // through.
  IndexPage view() const { return IndexPage(const_cast<uint8_t*>(bytes.data()), kKeySize, references); }
  uint32_t count() const { return view().count(); }
  bool leaf() const { return view().is_leaf(); }
  uint64_t prev_leaf() const { return view().prev_leaf(); }
  uint64_t next_leaf() const { return view().next_leaf(); }
  uint64_t first_child() const { return view().first_child(); }
  const uint8_t* key(uint32_t k) const { return view().entry(k).key(); }
  uint32_t value(uint32_t k) const { return view().entry(k).value(); }
  uint64_t child(uint32_t k) const { return view().entry(k).child(); }
  // Returns the number stored in each key of the page, in slot order, for comparing with expected
  // layouts.
  std::vector<uint32_t> numbers() const {
    std::vector<uint32_t> result;
    for (uint32_t k = 0; k < count(); ++k) result.push_back(key_number(key(k)));
    return result;
  }
  std::vector<uint64_t> children() const {
    std::vector<uint64_t> result;
    for (uint32_t k = 0; k < count(); ++k) result.push_back(child(k));
    return result;
  }
};

inline PageImage read_page(IndexInternals& handle, uint64_t offset) {
  PageImage image;
  image.offset = offset;
  // Taken before the fetch so the image decodes references the same way the index does.
  if (handle.current != nullptr) image.references = handle.current->references;
  CacheSlot* slot = nullptr;
  const Status fetched = handle.fetch_page(offset, &slot);
  // A failed fetch is reported as a test failure and returns an image with no bytes;
  // TreeChecker::visit treats that empty image as a page that cannot be read.
  if (!fetched.ok()) {
    ADD_FAILURE() << "fetch_page(" << offset << ") failed with " << static_cast<uint32_t>(index_error(fetched));
    return image;
  }
  // The root at offset 0 has its own size (root_size), which can be larger than page_size; every
  // other page is page_size bytes.
  uint32_t size = offset == 0 ? handle.current->root_size() : handle.current->page_size;
  // The bytes are copied because the cache slot may be reused for another page on a later fetch.
  image.bytes.assign(slot->buffer, slot->buffer + size);
  return image;
}

// Walks the whole tree through the cache and checks its shape: key order in
// every page, fill limits, leaves at one depth, separators equal to the first
// entry of the leftmost leaf below them, the leaf chain both ways and zeroed
// unused bytes. On success `entries` holds every leaf entry in key order.
class TreeChecker {
 public:
  TreeChecker(IndexInternals& handle, bool duplicates) : handle_(handle), duplicates_(duplicates) {}

  ::testing::AssertionResult run(std::vector<StoredEntry>* entries) {
    // Capacity and comparison come from the open index, so run needs handle_.current to be set.
    const BTreeIndex& index = *handle_.current;
    capacity_ = index.capacity;
    compare_ = index.compare;
    Subtree whole;
    // The walk starts at the root at offset 0, depth 0; its first-entry summary is not used.
    visit(0, 0, &whole);
    // The chain is checked only after a walk with no error, because leaves_ and links_ are
    // complete only then.
    if (error_.empty()) check_chain();
    if (!error_.empty()) return ::testing::AssertionFailure() << error_;
    // On failure, `entries` is left untouched.
    if (entries != nullptr) *entries = std::move(entries_);
    return ::testing::AssertionSuccess();
  }

 private:
  // The first leaf entry of a subtree, passed up so each separator can be compared with the
  // subtree to its right; it stays empty until a leaf with entries is seen.
  struct Subtree {
    Key first_key{};
    uint32_t first_value = 0;
    bool empty = true;
  };
  struct Links {
    uint64_t prev;
    uint64_t next;
  };

  // Only the first error is kept, and the return value is always false, so callers can write
  // `return failed(...)` and every caller above stops in turn.
  bool failed(uint64_t offset, const std::string& what) {
    if (error_.empty()) {
      std::ostringstream out;
      out << "page at " << offset << ": " << what;
      error_ = out.str();
    }
    return false;
  }

  bool in_order(const uint8_t* a, const uint8_t* b) const {
    // b is passed as the sought key and a as the stored one; with duplicates allowed, equal
    // neighbours pass, otherwise keys must strictly increase.
    int r = compare_(b, a);
    return duplicates_ ? r >= 0 : r > 0;
  }

  bool check_page_bytes(const PageImage& page) {
    const uint8_t* bytes = page.bytes.data();
    if (bytes[2] != 0 || bytes[3] != 0) return failed(page.offset, "bytes 2-3 not zero");
    if ((bytes[0] & kCleanBit) != 0) return failed(page.offset, "clean bit set while open");
    // Entries are packed after the header, so everything from header + count * (key size + entry
    // overhead) to the end of the page must be zero.
    size_t used = kPageHeaderSize + size_t{page.count()} * (kKeySize + kEntryOverhead);
    for (size_t i = used; i < page.bytes.size(); ++i) {
      if (bytes[i] != 0) return failed(page.offset, "unused byte not zero");
    }
    // Only a non-root leaf may hold prev/next links; internal pages and the root, even a leaf
    // root, must keep both words zero.
    if (!page.leaf() || page.offset == 0) {
      if (page.prev_leaf() != 0 || page.next_leaf() != 0) return failed(page.offset, "link words not zero");
    }
    return true;
  }

  bool check_fill(const PageImage& page) {
    uint32_t count = page.count();
    if (page.offset == 0) {
      // The root may hold up to three pages' worth of entries; an internal root needs at least
      // three entries.
      if (count > 3 * capacity_) return failed(0, "root over 3 x capacity");
      if (!page.leaf() && count < 3) return failed(0, "internal root with fewer than 3 entries");
    } else if (count > capacity_ || count < (3 * capacity_) / 4 - 1) {
      return failed(page.offset, "count " + std::to_string(count) + " outside the fill limits");
    }
    for (uint32_t k = 1; k < count; ++k) {
      if (!in_order(page.key(k - 1), page.key(k))) return failed(page.offset, "keys out of order");
    }
    return true;
  }

  bool visit(uint64_t offset, uint32_t depth, Subtree* out) {
    // Each page other than the root must be reached exactly once, which catches shared pages and
    // cycles; a child pointing back to 0 is caught separately below.
    if (offset != 0 && !seen_.insert(offset).second) return failed(offset, "reached twice");
    PageImage page = read_page(handle_, offset);
    if (page.bytes.empty()) return failed(offset, "cannot be read");
    if (!check_page_bytes(page) || !check_fill(page)) return false;
    if (page.leaf()) return visit_leaf(page, depth, out);
    // An internal page with count entries has count + 1 children: first_child, then one child per
    // entry, in key order.
    std::vector<uint64_t> children{page.first_child()};
    for (uint32_t k = 0; k < page.count(); ++k) children.push_back(page.child(k));
    for (uint32_t k = 0; k < children.size(); ++k) {
      if (children[k] == 0) return failed(offset, "child offset 0");
      Subtree sub;
      if (!visit(children[k], depth + 1, &sub)) return false;
      if (sub.empty) return failed(children[k], "empty subtree");
      if (k == 0) {
        *out = sub;
        continue;
      }
      // Separator k - 1 leads to child k and must equal the first key of that child's subtree,
      // compared byte for byte.
      if (std::memcmp(sub.first_key.data(), page.key(k - 1), kKeySize) != 0) {
        return failed(offset, "separator " + std::to_string(k - 1) + " key differs from its subtree's first key");
      }
      // Separator values are compared only when duplicates are off.
      if (!duplicates_ && sub.first_value != page.value(k - 1)) {
        return failed(offset, "separator " + std::to_string(k - 1) + " value differs");
      }
    }
    return true;
  }

  bool visit_leaf(const PageImage& page, uint32_t depth, Subtree* out) {
    // The first leaf reached fixes the depth that every later leaf must match.
    if (leaf_depth_ < 0) leaf_depth_ = static_cast<int>(depth);
    if (leaf_depth_ != static_cast<int>(depth)) return failed(page.offset, "leaf at another depth");
    if (page.first_child() != 0) return failed(page.offset, "leaf with first_child");
    for (uint32_t k = 0; k < page.count(); ++k) {
      if (page.child(k) != 0) return failed(page.offset, "leaf entry with a child");
      Key key;
      std::memcpy(key.data(), page.key(k), kKeySize);
      // Entries are compared with the last entry collected so far, which also checks the order
      // across leaf boundaries, not only within one page.
      if (!entries_.empty() && !in_order(entries_.back().first.data(), key.data())) {
        return failed(page.offset, "leaf entries out of order across leaves");
      }
      entries_.emplace_back(key, page.value(k));
    }
    // An empty leaf leaves `out` marked empty; visit then rejects it unless it is the root, which
    // is allowed to be an empty leaf.
    if (page.count() > 0) {
      std::memcpy(out->first_key.data(), page.key(0), kKeySize);
      out->first_value = page.value(0);
      out->empty = false;
    }
    // Leaves are recorded in left-to-right order, which is the order check_chain expects the links
    // to follow.
    leaves_.push_back(page.offset);
    links_[page.offset] = Links{page.prev_leaf(), page.next_leaf()};
    return true;
  }

  void check_chain() {
    for (size_t i = 0; i < leaves_.size(); ++i) {
      Links links = links_[leaves_[i]];
      // The first leaf must have prev 0 and the last must have next 0; for example, with leaves A,
      // B, C, B must link to A and C.
      uint64_t expected_prev = i == 0 ? 0 : leaves_[i - 1];
      uint64_t expected_next = i + 1 == leaves_.size() ? 0 : leaves_[i + 1];
      // Only the first of several chain errors is reported, because failed keeps just the first
      // message.
      if (links.prev != expected_prev) failed(leaves_[i], "prev_leaf wrong");
      if (links.next != expected_next) failed(leaves_[i], "next_leaf wrong");
    }
  }

  IndexInternals& handle_;
  bool duplicates_;
  uint32_t capacity_ = 0;
  KeyCompare compare_ = nullptr;
  int leaf_depth_ = -1;
  std::string error_;
  // Offsets of every non-root page visited, used to detect a page reached twice.
  std::set<uint64_t> seen_;
  std::vector<uint64_t> leaves_;
  std::map<uint64_t, Links> links_;
  std::vector<StoredEntry> entries_;
};

inline ::testing::AssertionResult check_tree(IndexInternals& handle, bool duplicates,
                                             std::vector<StoredEntry>* entries = nullptr) {
  // A fresh checker is made for each call, because its seen pages, leaves and collected entries
  // build up over a walk.
  return TreeChecker(handle, duplicates).run(entries);
}

}  // namespace vocabulor::testing
