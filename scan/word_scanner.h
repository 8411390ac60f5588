#pragma once

// Splits the bytes of an open source view into words, one per call, in file
// order, and reports the scan's progress. A word is a maximal run of bytes
// that `table` marks as word bytes, cut into pieces of at most 256 bytes.

#include <cstdint>

#include "scan/progress_sink.h"
#include "scan/source_view.h"
#include "scan/word_chars.h"

namespace vocabulor {

inline constexpr uint32_t kMaxWordLength = 256;
inline constexpr uint32_t kWordBufferSize = 260;

class WordScanner {
 public:
  // The working table of the current scan; the run fills it before scanning.
  WordCharTable table{};
  // The word found by the last next_word, followed by zeros up to the end of
  // the buffer; all zeros after a call that returned 0.
  char word[kWordBufferSize] = {};

  // Starts a scan of `view` (which must stay alive while scanning) at byte 0
  // and ranges `progress` (may be null) over 0..size. Progress moves to each
  // position that is step + 1 bytes past the last one, step = size / 128 + 1.
  void begin(const SourceView& view, ProgressSink* progress);

  // Length (1..256) of the next word, now in `word`; 0 when no word is left
  // or the view is closed. Repeats 0 until the next begin.
  uint32_t next_word();

  // Index of the next byte to examine; the bytes before it are done with.
  uint32_t position() const { return position_; }
  // The last word's first byte in the view, or null before the first word.
  const uint8_t* word_start() const { return word_start_; }

 private:
  void clear_word();
  // Moves position to `target`, reporting every threshold passed on the way.
  void advance_to(uint32_t target);

  const SourceView* view_ = nullptr;
  ProgressSink* progress_ = nullptr;
  const uint8_t* base_ = nullptr;
  uint32_t size_ = 0;
  uint32_t position_ = 0;
  uint32_t last_reported_ = 0;
  uint32_t step_ = 1;
  // last_reported + step + 1: the first position that moves the bar. Kept in
  // 64 bits since it may lie past 4 GiB near the end of a large source.
  uint64_t next_report_ = 2;
  const uint8_t* word_start_ = nullptr;
  // Bytes of `word` that may be non-zero.
  uint32_t word_length_ = 0;
};

}  // namespace vocabulor
