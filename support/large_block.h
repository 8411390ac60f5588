#pragma once

// A large block of zeroed memory for a cache that is allocated once and
// probed at random (the index's pages, the run's known keys). Where the
// system offers huge pages the block asks for them, so that random probes
// do not also miss the address translation cache.

#include <cstddef>
#include <cstdint>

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

 private:
  uint8_t* mapping_ = nullptr;
  size_t mapping_size_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace vocabulor
