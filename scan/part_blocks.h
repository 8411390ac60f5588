#pragma once

// One part of a source held whole in memory (scan/part_cuts.h), in windows
// of the mapping that end where the part ends: the scan ends there too. The
// bytes of the part the scan has passed leave memory.

#include <cstdint>

#include "scan/source_blocks.h"
#include "support/platform_files.h"

namespace vocabulor {

class PartBlocks final : public SourceBlocks {
 public:
  // The largest window, as a mapped source's (scan/view_blocks.h).
  static constexpr uint32_t kLargestWindow = 1u << 30;

  // The part [begin, end) of the source whose bytes start at `source`, in
  // windows of at most `window_size` bytes (at least twice
  // kWindowLookahead; 0 for kLargestWindow).
  PartBlocks(const uint8_t* source, uint64_t begin, uint64_t end, uint32_t window_size = 0)
      : source_(source), end_(end), window_size_(window_size == 0 ? kLargestWindow : window_size),
        released_(begin) {
    window_from(begin);
  }

  uint64_t size() const override { return end_; }
  // The whole source's encoding is decided before it is cut.
  SourceEncodingStart start_encoding(SourceEncoding) override { return SourceEncodingStart{}; }
  // Only whole pages inside the part go: a page at a cut may still be read
  // by the thread that scans the part beside it.
  void release_before(uint64_t offset) override {
    if (offset <= released_) return;
    platform_release_range(source_, released_, offset - released_);
    released_ = offset;
  }

 protected:
  bool advance(uint64_t from) override {
    window_from(from);
    return true;
  }

 private:
  void window_from(uint64_t from) {
    const uint64_t left = end_ - from;
    window_ = SourceWindow{source_ + from, from, static_cast<uint32_t>(left < window_size_ ? left : window_size_),
                           left <= window_size_};
  }

  const uint8_t* source_;
  uint64_t end_;
  uint32_t window_size_;
  uint64_t released_;
};

}  // namespace vocabulor
