/*
 * Maps a source view for scanning one window at a time, replacing the single mapping held in
 * `mapped_` each time the window moves. `start` must come first: it resets state and maps the
 * window at 0. After that, `advance`, `start_encoding` and the internal `window_from` all go
 * through `map_window` and record the result in `status_` and `window_`.
 */
#include "scan/view_blocks.h"

#include <cassert>

namespace vocabulor {

Status map_window(const SourceView& source, uint64_t from, uint64_t end, uint32_t window_size, MappedView& view,
                  SourceWindow* window) {
  const uint64_t left = end - from;
  // An empty remainder needs no mapping. It yields a null, zero-length window marked last, which
  // is also what a source of size 0 reaches.
  if (left == 0) {
    *window = SourceWindow{nullptr, from, 0, true};
    return Status();
  }
  // With a 4 MiB window, a 10 MiB source read from 8 MiB has 2 MiB left, so 2 MiB is mapped and
  // the window is last.
  const auto length = static_cast<uint32_t>(left < window_size ? left : window_size);
  const Status status = source.map(from, length, view);
  if (!status.ok()) return status;
  *window = SourceWindow{view.bytes(), from, length, left <= window_size};
  return Status();
}

bool ViewBlocks::start(const SourceView& view, uint32_t window_size) {
  view_ = &view;
  size_ = view.size();
  window_size_ = window_size == 0 ? kDefaultMappedWindow : window_size;
  assert(window_size_ >= 2 * kWindowLookahead);
  status_ = Status();
  held_ = false;
  window_ = SourceWindow{};
  (void)mapped_.unmap();  // a view of an earlier source; a new one replaces it below
  // An empty source keeps the default-constructed window and maps nothing, yet counts as started.
  if (size_ == 0) return true;
  return window_from(0);
}

bool ViewBlocks::window_from(uint64_t from) {
  status_ = map_window(*view_, from, size_, window_size_, mapped_, &window_);
  return status_.ok();
}

bool ViewBlocks::advance(uint64_t from) {
  assert(from >= window_.offset && from <= window_.offset + window_.length);
  return window_from(from);
}

SourceEncodingStart ViewBlocks::start_encoding(SourceEncoding requested) {
  // A byte-order mark is in the first bytes.
  const uint32_t head = window_.length < 4 ? window_.length : 4;
  // An explicit request looks only at up to the first 4 bytes of the first window.
  if (requested != SourceEncoding::Auto) return SourceEncodingStart{resolve_encoding(requested, window_.base, head)};
  EncodingDetector detector;
  bool more = detector.feed(window_.base, window_.length);
  // Feeding stops when the detector needs no more input, the last window has been fed, or a
  // mapping fails and leaves its error in `status_`.
  while (more && !window_.last && window_from(window_.offset + window_.length)) {
    more = detector.feed(window_.base, window_.length);
  }
  // The window is returned to 0 so that a scan starts at the front; this is skipped after a
  // failure so the error is kept.
  if (window_.offset != 0 && status_.ok()) window_from(0);
  return SourceEncodingStart{detector.result()};
}

uint64_t ViewBlocks::bytes_held() const {
  const uint64_t held = uint64_t{window_size_} + kWindowLookahead;
  // For example, a 1 MiB source under the default window holds only 1 MiB.
  return size_ < held ? size_ : held;
}

}  // namespace vocabulor
