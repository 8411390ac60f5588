#pragma once

// How far a scan has come through its source: its position in the current
// window, the window itself as the scan reads it, the progress reports it
// owes, and the release of the bytes it has passed. The byte scanner and the
// decoding one keep one each. Reports and releases are in source positions
// (64-bit); the scanners work in window positions (32-bit).

#include <cstdint>

#include "scan/progress_sink.h"
#include "scan/source_blocks.h"

namespace vocabulor {

// The window a scan reads: `end` bytes at `base`; no word starts, and no
// character is decoded, at or past `stop` (the end, in the last window).
struct ScanWindow {
  const uint8_t* base = nullptr;
  uint32_t end = 0;
  uint32_t stop = 0;
};

class ScanProgress {
 public:
  // The scan reads the source once, front to back: what it has passed may
  // leave memory in steps of this size, within words and separators alike,
  // so that the resident part of any source stays small.
  static constexpr uint32_t kReleaseStep = 8u << 20;
  // A source of unknown size reports each time this many more bytes are read.
  static constexpr uint64_t kUnknownSizeStep = uint64_t{8} << 20;

  // Starts at `position` in the window that begins at source position
  // `origin` of `blocks` (may be null: nothing to release), and ranges
  // `sink` (may be null) over 0..size. Progress moves to each source
  // position that is a multiple of step + 1, where step = size / 128 + 1;
  // for a size of 0 (unknown) the range is 0..0 and step + 1 is
  // kUnknownSizeStep.
  void begin(SourceBlocks* blocks, uint64_t size, uint64_t origin, uint32_t position, ProgressSink* sink);
  // The scan moved to a new window, which begins at `origin`; its position
  // there is `position`.
  void rebase(uint64_t origin, uint32_t position) {
    origin_ = origin;
    position_ = position;
  }

  // Takes the current window of the blocks given to begin, keeping the
  // source position.
  ScanWindow take_window();
  // Moves to `target`, then to the window that holds the source from there
  // on; false, the window unchanged, at the source's end (or when it failed
  // or holds).
  bool move_on(uint32_t target, ScanWindow* window) {
    advance_to(target);
    if (!blocks_->next_window(source_position())) return false;
    *window = take_window();
    return true;
  }

  uint32_t position() const { return position_; }
  uint64_t source_position() const { return origin_ + position_; }

  // Moves to `target` (not before the position): reports what is owed and
  // releases what was passed.
  void advance_to(uint32_t target) {
    position_ = target;
    if (origin_ + target >= next_report_) report_through(origin_ + target);
    passing(target);
  }
  // For a scan that is looking at `offset` before it moves there (a long
  // run of separators): lets the bytes before it go.
  void passing(uint32_t offset) {
    if (origin_ + offset - released_ >= kReleaseStep) release_before(origin_ + offset);
  }

 private:
  void release_before(uint64_t offset);
  void report_through(uint64_t target);

  SourceBlocks* blocks_ = nullptr;
  ProgressSink* sink_ = nullptr;
  uint64_t origin_ = 0;
  uint32_t position_ = 0;
  uint64_t period_ = 2;  // step + 1
  // The first source position that moves the bar.
  uint64_t next_report_ = 2;
  // The source bytes before this position have been released.
  uint64_t released_ = 0;
};

}  // namespace vocabulor
