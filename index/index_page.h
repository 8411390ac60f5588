#pragma once

// The index file and its pages. All integers are little-endian; the file has
// no header, magic number or parameter record.
//
// File layout:
//   offset 0                the root page, 3 x page size bytes, read and
//                           written as one unit
//   offset 3 x page size    ordinary pages of page size bytes, in the order
//                           they were appended; never freed, moved or reused
//
// Page layout (the root and every ordinary page):
//   offset  size              field        meaning
//        0     2              count_flags  bits 2..15 entry count (0..16383);
//                                          bit 0 leaf; bit 1 clean-close mark
//                                          (root only, 0 elsewhere)
//        2     2              (unused)     0
//        4     4              prev_leaf    leaf: previous leaf in key order,
//                                          0 for the first; otherwise 0
//        8     4              next_leaf    leaf: next leaf in key order,
//                                          0 for the last; otherwise 0
//       12     4              first_child  internal: child holding the keys
//                                          below entry 0; 0 in leaves
// The three links and every entry's child are page references
// (page_reference.h): the byte offset below the wide threshold, a numbered
// page with the top bit set past it. The views below read and write them as
// 64-bit offsets.
//       16     count x E      entries      IndexEntry records, ascending
//    after     rest           (unused)     0
//
// Entry layout (E = key size + 8 bytes):
//   offset      size      field  meaning
//        0      key size  key    compared only through the index's compare
//   key size    4         value  the caller's value
//   key size+4  4         child  internal: child holding the keys from this
//                                key up to the next entry's key; 0 in leaves
//
// Because first_child lies just before entry 0 and every entry ends with its
// child, the child left of any entry is the 32-bit word just before it.
// The unused bytes are kept zero so that equal trees make equal files.

#include <cstdint>
#include <cstring>

#include "index/page_reference.h"
#include "support/byte_order.h"

namespace vocabulor {

inline constexpr uint32_t kPageHeaderSize = 16;
inline constexpr uint32_t kCountFlagsAt = 0;
inline constexpr uint32_t kPrevLeafAt = 4;
inline constexpr uint32_t kNextLeafAt = 8;
inline constexpr uint32_t kFirstChildAt = 12;
inline constexpr uint32_t kEntryOverhead = 8;  // value and child words
inline constexpr uint16_t kLeafBit = 1;
inline constexpr uint16_t kCleanBit = 2;
inline constexpr uint16_t kFlagBits = kLeafBit | kCleanBit;
inline constexpr uint32_t kCountShift = 2;
inline constexpr uint32_t kMaxEntryCount = 16383;  // 14 count bits
inline constexpr uint32_t kRootPages = 3;
// A page's capacity is what fits after the header and 3 further bytes that
// stay unused. Every file made so far was laid out with them.
inline constexpr uint32_t kCapacityReserve = kPageHeaderSize + 3;

// Entries an ordinary page of `page_size` bytes (at least kCapacityReserve)
// holds; the root holds kRootPages times as many.
inline constexpr uint64_t page_capacity(uint32_t page_size, uint64_t entry_size) {
  return (page_size - kCapacityReserve) / entry_size;
}

// A view of one entry inside a page buffer.
class IndexEntry {
 public:
  IndexEntry(uint8_t* bytes, uint32_t key_size, PageReferences references)
      : bytes_(bytes), key_size_(key_size), references_(references) {}

  uint8_t* bytes() const { return bytes_; }
  const uint8_t* key() const { return bytes_; }
  uint32_t value() const { return load_le32(bytes_ + key_size_); }
  uint64_t child() const { return references_.offset(load_le32(bytes_ + key_size_ + 4)); }
  void set_key(const void* key) const { std::memcpy(bytes_, key, key_size_); }
  void set_value(uint32_t value) const { store_le32(bytes_ + key_size_, value); }
  void set_child(uint64_t child) const { store_le32(bytes_ + key_size_ + 4, references_.reference(child)); }

 private:
  uint8_t* bytes_;
  uint32_t key_size_;
  PageReferences references_;
};

// A view of a page buffer (the root, an ordinary page or the scratch area).
class IndexPage {
 public:
  IndexPage(uint8_t* bytes, uint32_t key_size, PageReferences references)
      : bytes_(bytes), key_size_(key_size), entry_size_(key_size + kEntryOverhead), references_(references) {}

  uint8_t* bytes() const { return bytes_; }
  uint32_t entry_size() const { return entry_size_; }

  uint16_t count_flags() const { return load_le16(bytes_ + kCountFlagsAt); }
  void set_count_flags(uint16_t value) const { store_le16(bytes_ + kCountFlagsAt, value); }
  uint32_t count() const { return count_flags() >> kCountShift; }
  // Sets the entry count, keeping the leaf and clean bits.
  void set_count(uint32_t count) const {
    set_count_flags(static_cast<uint16_t>((count << kCountShift) | (count_flags() & kFlagBits)));
  }
  bool is_leaf() const { return (count_flags() & kLeafBit) != 0; }
  void set_leaf(bool leaf) const { set_flag(kLeafBit, leaf); }
  bool is_clean() const { return (count_flags() & kCleanBit) != 0; }
  void set_clean(bool clean) const { set_flag(kCleanBit, clean); }

  uint64_t prev_leaf() const { return load_link(kPrevLeafAt); }
  void set_prev_leaf(uint64_t offset) const { store_link(kPrevLeafAt, offset); }
  uint64_t next_leaf() const { return load_link(kNextLeafAt); }
  void set_next_leaf(uint64_t offset) const { store_link(kNextLeafAt, offset); }
  uint64_t first_child() const { return load_link(kFirstChildAt); }
  void set_first_child(uint64_t offset) const { store_link(kFirstChildAt, offset); }

  uint8_t* entry_bytes(uint32_t k) const { return bytes_ + kPageHeaderSize + k * entry_size_; }
  IndexEntry entry(uint32_t k) const { return IndexEntry(entry_bytes(k), key_size_, references_); }
  // The child left of entry k: first_child for k = 0, else entry k-1's child.
  uint64_t child_before(uint32_t k) const { return load_link(kPageHeaderSize + k * entry_size_ - 4); }
  void set_child_before(uint32_t k, uint64_t offset) const { store_link(kPageHeaderSize + k * entry_size_ - 4, offset); }

 private:
  void set_flag(uint16_t bit, bool on) const {
    uint16_t flags = count_flags();
    set_count_flags(static_cast<uint16_t>(on ? (flags | bit) : (flags & ~bit)));
  }

  uint64_t load_link(uint32_t at) const { return references_.offset(load_le32(bytes_ + at)); }
  void store_link(uint32_t at, uint64_t offset) const { store_le32(bytes_ + at, references_.reference(offset)); }

  uint8_t* bytes_;
  uint32_t key_size_;
  uint32_t entry_size_;
  PageReferences references_;
};

}  // namespace vocabulor
