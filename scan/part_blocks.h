#pragma once

// One part of a mapped source (scan/part_cuts.h) after another, in windows
// of views mapped from the source's file by this reader alone. A window
// handed out ends where its part ends, and the scan ends there too. When the
// reader's parts lie close together (a few threads sharing the parts out),
// a view spans a window's size of the source, past the part it was mapped
// for, and the reader's next parts that lie inside it are read through it
// without mapping again; otherwise a view holds no more than its part. A
// view is unmapped as the next one is mapped, so a thread holds one view's
// bytes.

#include <cstdint>

#include "scan/source_blocks.h"
#include "scan/source_view.h"
#include "scan/view_blocks.h"
#include "support/mapped_view.h"

namespace vocabulor {

class PartBlocks final : public SourceBlocks {
 public:
  // Parts of `source` (open while this reads it), in views of at most
  // `window_size` bytes (at least twice kWindowLookahead; 0 for
  // kDefaultMappedWindow) that span past their part when `span_parts`.
  PartBlocks(const SourceView& source, uint32_t window_size, bool span_parts)
      : source_(source),
        window_size_(window_size == 0 ? kDefaultMappedWindow : window_size),
        span_parts_(span_parts) {}

  // Moves to the part [begin, end), after the parts read before, and hands
  // out its first window, from the view held when that holds enough of the
  // part; false with status() when a view cannot be mapped.
  bool start(uint64_t begin, uint64_t end);

  uint64_t size() const override { return end_; }
  // The whole source's encoding is decided before it is cut.
  SourceEncodingStart start_encoding(SourceEncoding) override { return SourceEncodingStart{}; }
  const MappedRange* mapped_range() const override { return view_.range(); }
  // The longest view mapped: the system may map all of a view's bytes once a
  // few are read (it maps the page cache's large blocks whole), and a view
  // comes before the next one is read.
  uint64_t bytes_held() const override { return longest_view_; }

 protected:
  bool advance(uint64_t from) override;

 private:
  // True when the view held has the bytes from `from` to the part's end, or
  // a lookahead's worth past `from` at least.
  bool view_holds(uint64_t from) const;
  // Hands out the window from `from` in the view held, up to the part's end.
  void window_in_view(uint64_t from);
  // The length of a view mapped from `from`.
  uint64_t view_length(uint64_t from) const;
  // Maps a view from `from` and hands out its window; false with status_.
  bool map_from(uint64_t from);

  const SourceView& source_;
  uint32_t window_size_;
  uint64_t end_ = 0;
  MappedView view_;
  bool span_parts_;
  uint64_t longest_view_ = 0;
};

}  // namespace vocabulor
