#include "scan/view_blocks.h"

#include <cassert>

#include "scan/scan_progress.h"
#include "support/platform_files.h"

namespace vocabulor {

void ViewBlocks::start(const SourceView& view, uint32_t window_size) {
  view_ = &view;
  base_ = view.base();
  size_ = view.size();
  window_size_ = window_size == 0 ? kLargestWindow : window_size;
  assert(window_size_ >= 2 * kWindowLookahead);
  released_ = 0;
  status_ = Status();
  held_ = false;
  window_from(0);
}

void ViewBlocks::window_from(uint64_t from) {
  const uint64_t left = size_ - from;
  window_.base = base_ == nullptr ? nullptr : base_ + from;
  window_.offset = from;
  window_.length = static_cast<uint32_t>(left < window_size_ ? left : window_size_);
  window_.last = left <= window_size_;
}

bool ViewBlocks::advance(uint64_t from) {
  assert(from >= window_.offset && from <= window_.offset + window_.length);
  window_from(from);
  return true;
}

SourceEncodingStart ViewBlocks::start_encoding(SourceEncoding requested) {
  return SourceEncodingStart{resolve_view_encoding(requested, *view_), false};
}

void ViewBlocks::release_before(uint64_t offset) {
  if (offset <= released_ || base_ == nullptr) return;
  platform_release_range(base_, released_, offset - released_);
  released_ = offset;
}

uint64_t ViewBlocks::bytes_held() const {
  const uint64_t step = uint64_t{ScanProgress::kReleaseStep} + kWindowLookahead;
  return size_ < step ? size_ : step;
}

}  // namespace vocabulor
