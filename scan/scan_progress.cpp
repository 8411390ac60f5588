#include "scan/scan_progress.h"

namespace vocabulor {

void ScanProgress::begin(SourceBlocks* blocks, uint64_t size, uint64_t origin, uint32_t position,
                         ProgressSink* sink) {
  blocks_ = blocks;
  sink_ = sink;
  origin_ = origin;
  position_ = position;
  period_ = size == 0 ? kUnknownSizeStep : size / 128 + 2;
  // Moving one byte at a time from the start, the bar moves at each multiple
  // of the period; a scan that begins further on owes the ones after it.
  const uint64_t start = origin + position;
  next_report_ = (start / period_ + 1) * period_;
  released_ = start - start % kReleaseStep;
  if (sink_ != nullptr) sink_->set_range(0, size);
}

ScanWindow ScanProgress::take_window() {
  const SourceWindow& window = blocks_->window();
  rebase(window.offset, static_cast<uint32_t>(source_position() - window.offset));
  return ScanWindow{window.base, window.length, window.last ? window.length : window.length - kWindowLookahead};
}

void ScanProgress::release_before(uint64_t offset) {
  const uint64_t through = offset - offset % kReleaseStep;
  if (through <= released_) return;
  if (blocks_ != nullptr) blocks_->release_before(through);
  released_ = through;
}

void ScanProgress::report_through(uint64_t target) {
  // Moving one byte at a time, the bar would move each time the position
  // reached the last report + step + 1; report exactly those positions.
  while (next_report_ <= target) {
    if (sink_ != nullptr) sink_->set_position(next_report_);
    next_report_ += period_;
  }
}

}  // namespace vocabulor
