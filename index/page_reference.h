#pragma once

// How pages refer to one another (child pointers and leaf links) in the 32
// bits a page stores. A page below the wide threshold is stored as its byte
// offset, so a file that never reaches the threshold has the bytes it always
// had. From the first page at or above the threshold (the wide base) on, a
// page is stored as its page number counted from the wide base, with the top
// bit set. 0 stays "no page": the root is never referred to.

#include <cstdint>

namespace vocabulor {

// The default threshold: 2 GiB, the most the byte offsets reach.
inline constexpr uint64_t kDefaultWideThreshold = uint64_t{1} << 31;
inline constexpr uint32_t kWideBit = 0x80000000u;
// Pages past the wide base that a reference can number.
inline constexpr uint64_t kWidePageCount = uint64_t{1} << 31;

class PageReferences {
 public:
  PageReferences(uint64_t wide_base, uint32_t page_size) : wide_base_(wide_base), page_size_(page_size) {}

  // The first page at or above `threshold` in a file whose pages start at
  // `first_page` and follow one another every `page_size` bytes.
  static uint64_t wide_base_for(uint64_t threshold, uint64_t first_page, uint32_t page_size) {
    if (threshold <= first_page) return first_page;
    return first_page + (threshold - first_page + page_size - 1) / page_size * page_size;
  }

  // The byte offset a stored reference names (0 for 0).
  uint64_t offset(uint32_t reference) const {
    if (reference < kWideBit) return reference;
    return wide_base_ + uint64_t{reference - kWideBit} * page_size_;
  }
  // The reference stored for the page at `offset`, a page below limit().
  uint32_t reference(uint64_t offset) const {
    if (offset < wide_base_) return static_cast<uint32_t>(offset);
    return kWideBit + static_cast<uint32_t>((offset - wide_base_) / page_size_);
  }
  // The end of the last page a reference can name: the largest index file.
  uint64_t limit() const { return wide_base_ + kWidePageCount * page_size_; }
  uint64_t wide_base() const { return wide_base_; }

 private:
  uint64_t wide_base_;
  uint32_t page_size_;
};

}  // namespace vocabulor
