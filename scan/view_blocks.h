#pragma once

// A mapped source view as windows for a scan: stretches of the one mapping,
// nothing copied, so a source of any size that maps is read in place. The
// pages the scan has passed leave memory.

#include <cstdint>

#include "scan/source_blocks.h"
#include "scan/source_view.h"

namespace vocabulor {

class ViewBlocks final : public SourceBlocks {
 public:
  // The largest window: window positions stay far below 2^32.
  static constexpr uint32_t kLargestWindow = 1u << 30;

  // Hands out `view` (open, or closed: then an empty last window) in windows
  // of at most `window_size` bytes (at least twice kWindowLookahead; 0 for
  // kLargestWindow).
  void start(const SourceView& view, uint32_t window_size = 0);
  const SourceView* view() const { return view_; }

  uint64_t size() const override { return size_; }
  // A source detected from every byte it holds (resolve_view_encoding).
  SourceEncodingStart start_encoding(SourceEncoding requested) override;
  const uint8_t* mapped_base() const override { return base_; }
  uint64_t mapped_size() const override { return size_; }
  const uint8_t* bytes_in_place() const override { return base_; }
  void release_before(uint64_t offset) override;
  // The pages a scan has passed go in steps (ScanProgress::kReleaseStep).
  uint64_t bytes_held() const override;

 protected:
  bool advance(uint64_t from) override;

 private:
  void window_from(uint64_t from);

  const SourceView* view_ = nullptr;
  const uint8_t* base_ = nullptr;
  uint64_t size_ = 0;
  uint32_t window_size_ = kLargestWindow;
  uint64_t released_ = 0;
};

}  // namespace vocabulor
