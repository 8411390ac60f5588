#include "scan/word_scanner.h"

namespace vocabulor {

void WordScanner::begin(const SourceView& view, ProgressSink* progress) {
  view_blocks_.start(view);
  begin(view_blocks_, 0, progress);
  view_ = &view;
}

void WordScanner::begin(SourceBlocks& blocks, uint64_t from, ProgressSink* progress) {
  blocks_ = &blocks;
  view_ = nullptr;
  word_start_ = nullptr;
  // The table may still change before the first word; it is taken then.
  table_taken_ = false;
  const SourceWindow& window = blocks.window();
  progress_.begin(&blocks, blocks.size(), window.offset, static_cast<uint32_t>(from - window.offset),
                  progress);
  take_window();
}

void WordScanner::take_window() {
  window_ = progress_.take_window();
  blocks_ready_ = false;
}

bool WordScanner::move_on(uint32_t at) {
  if (!progress_.move_on(at, &window_)) return false;
  blocks_ready_ = false;
  return true;
}

uint32_t WordScanner::end_of_scan() {
  std::memset(word, 0, word_length_);
  word_length_ = 0;
  return 0;
}

uint32_t WordScanner::next_word_across_windows() {
  for (;;) {
    if (!blocks_ready_) {
      if (progress_.position() >= window_.stop && !move_on(progress_.position())) return end_of_scan();
      start_blocks();
    }
    if (bits_ == 0 && !next_block_with_word()) {
      // Separators up to the window's end.
      if (!move_on(window_.end)) return end_of_scan();
      continue;
    }
    const uint32_t start = block_ + static_cast<uint32_t>(std::countr_zero(bits_));
    // A word that may go on past the window is taken from the next one.
    if (start >= window_.stop) {
      if (!move_on(start)) return end_of_scan();
      continue;
    }
    return next_word();
  }
}

void WordScanner::start_blocks() {
  if (!table_taken_) {
    classifier_.prepare(table);
    table_taken_ = true;
  }
  const uint32_t position = progress_.position();
  block_ = position - position % kBlock;
  bits_ = classify_block(block_) & (~uint64_t{0} << (position - block_));
  blocks_ready_ = true;
}

uint64_t WordScanner::classify_block(uint32_t block) const {
  return classifier_.classify(window_.base + block, window_.end - block);
}

bool WordScanner::next_block_with_word() {
  do {
    if (window_.end - block_ <= kBlock) return false;
    block_ += kBlock;
    // A long run of separators passes here without returning a word.
    progress_.passing(block_);
    bits_ = classify_block(block_);
  } while (bits_ == 0);
  return true;
}

uint32_t WordScanner::follow_word(uint32_t start, uint32_t end) {
  bits_ = 0;
  while (end - start < kMaxWordLength && window_.end - block_ > kBlock) {
    block_ += kBlock;
    bits_ = classify_block(block_);
    const auto run = static_cast<uint32_t>(std::countr_zero(~bits_));
    end += run;
    if (run < kBlock) {
      bits_ &= ~uint64_t{0} << run;
      break;
    }
    bits_ = 0;
  }
  if (end - start > kMaxWordLength) {
    // Cut the piece; the rest of the run is the next word.
    end = start + kMaxWordLength;
    block_ = end - end % kBlock;
    bits_ = classify_block(block_) & (~uint64_t{0} << (end - block_));
  }
  return end;
}

}  // namespace vocabulor
