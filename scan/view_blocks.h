#pragma once

// A mapped source view as windows for a scan: each window is a view of the
// file mapped in its place, nothing copied, and the view behind it is
// unmapped as the window moves on. So a scan holds one window's bytes
// whatever the size of the source.

#include <cstdint>

#include "scan/source_blocks.h"
#include "scan/source_view.h"
#include "support/mapped_view.h"

namespace vocabulor {

// The window size a mapped source is read in unless told otherwise.
inline constexpr uint32_t kDefaultMappedWindow = 4u << 20;

// Maps the window of `source` from `from` up to at most `window_size`
// bytes, stopping at `end`, into `view`, and describes it in *window; the
// window is the last when it reaches `end`. On a failure both stay as they
// were.
[[nodiscard]] Status map_window(const SourceView& source, uint64_t from, uint64_t end, uint32_t window_size,
                                MappedView& view, SourceWindow* window);

class ViewBlocks final : public SourceBlocks {
 public:
  // Hands out `view` (open, or closed: then an empty last window) in windows
  // of at most `window_size` bytes (at least twice kWindowLookahead; 0 for
  // kDefaultMappedWindow). False, with status(), when the first window
  // cannot be mapped.
  bool start(const SourceView& view, uint32_t window_size = 0);
  const SourceView* view() const { return view_; }

  uint64_t size() const override { return size_; }
  // A source detected from every byte it holds, a window at a time; the
  // window is the first again afterwards.
  SourceEncodingStart start_encoding(SourceEncoding requested) override;
  const MappedRange* mapped_range() const override { return mapped_.range(); }
  const SourceView* mapped_source() const override { return view_; }
  // The mapped window a scan holds, with the lookahead past it.
  uint64_t bytes_held() const override;

 protected:
  bool advance(uint64_t from) override;

 private:
  // Moves the window to `from`; false with status_ on a failure.
  bool window_from(uint64_t from);

  const SourceView* view_ = nullptr;
  uint64_t size_ = 0;
  uint32_t window_size_ = kDefaultMappedWindow;
  MappedView mapped_;
};

}  // namespace vocabulor
