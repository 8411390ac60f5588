#include "scan/scan_progress.h"

#include "support/platform_files.h"

namespace vocabulor {

void ScanProgress::begin(const uint8_t* base, uint32_t size, uint32_t position, ProgressSink* sink) {
  base_ = base;
  sink_ = sink;
  position_ = position;
  step_ = size / 128 + 1;
  next_report_ = static_cast<uint64_t>(step_) + 1;
  released_ = 0;
  if (sink_ != nullptr) sink_->set_range(0, size);
}

void ScanProgress::release_before(uint32_t offset) {
  const uint32_t through = offset & ~(kReleaseStep - 1);
  if (through <= released_) return;
  platform_release_range(base_, released_, through - released_);
  released_ = through;
}

void ScanProgress::report_through(uint32_t target) {
  // Moving one byte at a time, the bar would move each time the position
  // reached the last report + step + 1; report exactly those positions.
  while (next_report_ <= target) {
    const auto reported = static_cast<uint32_t>(next_report_);
    if (sink_ != nullptr) sink_->set_position(reported);
    next_report_ += static_cast<uint64_t>(step_) + 1;
  }
}

}  // namespace vocabulor
