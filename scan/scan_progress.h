#pragma once

// How far a scan has come through its mapped source: its position, the
// progress reports it owes, and the release of the pages it has passed. The
// byte scanner and the decoding one keep one each.

#include <cstdint>

#include "scan/progress_sink.h"

namespace vocabulor {

class ScanProgress {
 public:
  // The scan reads the source once, front to back: what it has passed may
  // leave memory in steps of this size, within words and separators alike,
  // so that the resident part of any source stays small.
  static constexpr uint32_t kReleaseStep = 8u << 20;

  // Starts at `position` in the `size` bytes mapped at `base`, and ranges
  // `sink` (may be null) over 0..size. Progress moves to each position that
  // is step + 1 bytes past the last one, where step = size / 128 + 1.
  void begin(const uint8_t* base, uint32_t size, uint32_t position, ProgressSink* sink);

  uint32_t position() const { return position_; }

  // Moves to `target` (not before the position): reports what is owed and
  // releases what was passed.
  void advance_to(uint32_t target) {
    position_ = target;
    if (target >= next_report_) report_through(target);
    passing(target);
  }
  // For a scan that is looking at `offset` before it moves there (a long
  // run of separators): lets the pages before it go.
  void passing(uint32_t offset) {
    if (offset - released_ >= kReleaseStep) release_before(offset);
  }

 private:
  void release_before(uint32_t offset);
  void report_through(uint32_t target);

  const uint8_t* base_ = nullptr;
  ProgressSink* sink_ = nullptr;
  uint32_t position_ = 0;
  uint32_t step_ = 1;
  // last reported + step + 1: the first position that moves the bar. Kept in
  // 64 bits since it may lie past 4 GiB near the end of a large source.
  uint64_t next_report_ = 2;
  // The source bytes before this offset have been released.
  uint32_t released_ = 0;
};

}  // namespace vocabulor
