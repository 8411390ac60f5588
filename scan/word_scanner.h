#pragma once

// Splits the bytes of a source into words, one per call, in source order,
// and reports the scan's progress. A word is a maximal run of bytes that
// `table` marks as word bytes, cut into pieces of at most 256 bytes. The
// source comes a window at a time (scan/source_blocks.h); a word that
// crosses from one window into the next is cut exactly where one pass over
// the whole source would cut it.

#include <bit>
#include <cstdint>
#include <cstring>

#include "scan/progress_sink.h"
#include "scan/scan_progress.h"
#include "scan/source_blocks.h"
#include "scan/source_view.h"
#include "scan/view_blocks.h"
#include "scan/word_chars.h"
#include "scan/word_copy.h"

namespace vocabulor {

inline constexpr uint32_t kMaxWordLength = 256;
inline constexpr uint32_t kWordBufferSize = 260;

class WordScanner {
 public:
  // The working table of the current scan. Fill it before the first
  // next_word after begin: the scan takes it as it is at that call.
  WordCharTable table{};
  // The word found by the last next_word, followed by zeros up to the end of
  // the buffer; all zeros after a call that returned 0.
  char word[kWordBufferSize] = {};

  // Starts a scan of `view` (which must stay open and mapped while scanning)
  // at byte 0 and ranges `progress` (may be null) over 0..size. Progress moves
  // to each position that is step + 1 bytes past the last one, where
  // step = size / 128 + 1.
  void begin(const SourceView& view, ProgressSink* progress);
  // Starts a scan of `blocks` at source position `from`, which lies in its
  // current window; progress as above over blocks.size().
  void begin(SourceBlocks& blocks, uint64_t from, ProgressSink* progress);

  // Length (1..256) of the next word, now in `word`; 0 when no word is left
  // or the view is closed, or when the source failed or holds (see
  // SourceBlocks). Repeats 0 until the next begin.
  uint32_t next_word();

  // Source position of the next byte to examine; the bytes before it are
  // done with.
  uint64_t position() const { return progress_.source_position(); }
  // The last word's first byte in its window, or null before the first word.
  const uint8_t* word_start() const { return word_start_; }

 private:
  static constexpr uint32_t kBlock = 64;

  // Zeros what is left of the last word; returns 0.
  uint32_t end_of_scan();
  bool source_gone() const { return blocks_ == nullptr || (view_ != nullptr && !view_->is_open()); }
  void take_window();
  // Moves to the window that holds the source from `at` (a window position)
  // on; false at the source's end.
  bool move_on(uint32_t at);
  // Takes the table and classifies the block holding position.
  void start_blocks();
  // Word-byte bits of the block at offset `block`.
  uint64_t classify_block(uint32_t block) const;
  // Steps to the next block that holds a word byte; false at the window's end.
  bool next_block_with_word();
  // The end of a word that reaches the end of its block, following it into
  // the next blocks up to the 256-byte cut; leaves the block state after it.
  uint32_t follow_word(uint32_t start, uint32_t end);
  void copy_word(uint32_t start, uint32_t length);
  uint32_t next_word_across_windows();

  ViewBlocks view_blocks_;  // the windows of a view given to begin
  SourceBlocks* blocks_ = nullptr;
  const SourceView* view_ = nullptr;
  ScanWindow window_;  // the current window
  ScanProgress progress_;
  const uint8_t* word_start_ = nullptr;
  // Bytes of `word` that may be non-zero.
  uint32_t word_length_ = 0;

  // Block state: the scan looks at the window 64 bytes at a time. `bits_`
  // marks the word bytes of the block at offset `block_` that lie at or past
  // the position.
  WordByteClassifier classifier_;
  bool table_taken_ = false;
  bool blocks_ready_ = false;
  uint32_t block_ = 0;
  uint64_t bits_ = 0;
};

// Inline so that the caller's loop keeps the common case, a word inside one
// block of a window, free of calls.
inline uint32_t WordScanner::next_word() {
  if (source_gone()) return end_of_scan();
  if (!blocks_ready_ || bits_ == 0) return next_word_across_windows();
  const auto first = static_cast<uint32_t>(std::countr_zero(bits_));
  const uint32_t start = block_ + first;
  if (start >= window_.stop) return next_word_across_windows();
  // The zeros shifted in at the top stop the run at the block's end.
  const auto run = static_cast<uint32_t>(std::countr_zero(~(bits_ >> first)));
  uint32_t end = start + run;
  if (first + run < kBlock) {
    bits_ &= ~uint64_t{0} << (first + run);
  } else {
    end = follow_word(start, end);
  }
  const uint32_t length = end - start;
  copy_word(start, length);
  progress_.advance_to(end);
  return length;
}

inline void WordScanner::copy_word(uint32_t start, uint32_t length) {
  word_start_ = window_.base + start;
  copy_word_bytes(word_start_, length, window_.end - start, word, word_length_);
  word_length_ = length;
}

}  // namespace vocabulor
