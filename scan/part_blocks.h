#pragma once

// One part of a mapped source (scan/part_cuts.h), in windows mapped from
// the source's file by this part's reader alone, that end where the part
// ends: the scan ends there too. Each window's view is unmapped as the
// next one is mapped, so a thread holds one window's bytes.

#include <cstdint>

#include "scan/source_blocks.h"
#include "scan/source_view.h"
#include "scan/view_blocks.h"
#include "support/mapped_view.h"

namespace vocabulor {

class PartBlocks final : public SourceBlocks {
 public:
  // Parts of `source` (open while this reads it), in windows of at most
  // `window_size` bytes (at least twice kWindowLookahead; 0 for
  // kDefaultMappedWindow).
  explicit PartBlocks(const SourceView& source, uint32_t window_size = 0)
      : source_(source), window_size_(window_size == 0 ? kDefaultMappedWindow : window_size) {}

  // Moves to the part [begin, end) and maps its first window; false with
  // status() when that fails.
  bool start(uint64_t begin, uint64_t end) {
    end_ = end;
    return window_from(begin);
  }

  uint64_t size() const override { return end_; }
  // The whole source's encoding is decided before it is cut.
  SourceEncodingStart start_encoding(SourceEncoding) override { return SourceEncodingStart{}; }
  const MappedRange* mapped_range() const override { return view_.range(); }

 protected:
  bool advance(uint64_t from) override { return window_from(from); }

 private:
  bool window_from(uint64_t from) {
    status_ = map_window(source_, from, end_, window_size_, view_, &window_);
    return status_.ok();
  }

  const SourceView& source_;
  uint32_t window_size_;
  uint64_t end_ = 0;
  MappedView view_;
};

}  // namespace vocabulor
