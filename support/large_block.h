#pragma once

// A large block of zeroed memory for a cache that is allocated once and
// probed at random (the index's pages, the run's known keys). Where the
// system offers huge pages the block asks for them, so that random probes
// do not also miss the address translation cache.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace vocabulor {

class LargeBlock {
 public:
  LargeBlock() = default;
  ~LargeBlock() { release(); }
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  // Replaces the block with `size` zeroed bytes. False (and no block) when the
  // memory cannot be had.
  bool allocate(size_t size);
  void release();
  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }
  // A stretch of the block: `length` bytes from `offset`.
  struct Stretch {
    uint64_t offset;
    uint64_t length;
  };
  // The bytes that touching `stretches` (in the order of their offsets) keeps
  // in memory: each rounded out to the pages the system backs the block with
  // (huge pages where whole ones fit in the block and the system grants
  // them, small pages elsewhere), a page shared by two counted once.
  uint64_t resident_bytes(std::initializer_list<Stretch> stretches) const {
    uint64_t bytes = 0;
    uint64_t counted_to = 0;
    for (const Stretch& stretch : stretches) {
      if (stretch.length == 0 || page_ == 0) continue;
      const uint64_t begin = std::max(page_start(stretch.offset), counted_to);
      const uint64_t end = page_end(stretch.offset + stretch.length);
      if (end > begin) bytes += end - begin;
      counted_to = std::max(counted_to, end);
    }
    return bytes;
  }

 private:
  uint64_t huge_end() const { return size_ / huge_page_ * huge_page_; }
  uint64_t page_start(uint64_t at) const {
    return at < huge_end() ? at / huge_page_ * huge_page_ : at / page_ * page_;
  }
  uint64_t page_end(uint64_t at) const {
    return at <= huge_end() ? (at + huge_page_ - 1) / huge_page_ * huge_page_ : (at + page_ - 1) / page_ * page_;
  }

  uint8_t* mapping_ = nullptr;
  size_t mapping_size_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  // The size of the pages behind the block, and of those behind the whole
  // ones that fit (page_ where there are none).
  uint64_t page_ = 0;
  uint64_t huge_page_ = 0;
};

}  // namespace vocabulor
