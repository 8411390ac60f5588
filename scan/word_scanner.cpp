#include "scan/word_scanner.h"

namespace vocabulor {

void WordScanner::begin(const SourceView& view, ProgressSink* progress) {
  view_ = &view;
  base_ = view.base();
  size_ = view.size();
  word_start_ = nullptr;
  // The table may still change before the first word; blocks start then.
  blocks_ready_ = false;
  progress_.begin(base_, size_, 0, progress);
}

uint32_t WordScanner::end_of_scan() {
  std::memset(word, 0, word_length_);
  word_length_ = 0;
  return 0;
}

void WordScanner::start_blocks() {
  classifier_.prepare(table);
  const uint32_t position = progress_.position();
  block_ = position - position % kBlock;
  bits_ = classify_block(block_) & (~uint64_t{0} << (position - block_));
  blocks_ready_ = true;
}

uint64_t WordScanner::classify_block(uint32_t block) const {
  return classifier_.classify(base_ + block, size_ - block);
}

bool WordScanner::next_block_with_word() {
  do {
    if (size_ - block_ <= kBlock) return false;
    block_ += kBlock;
    // A long run of separators passes here without returning a word.
    progress_.passing(block_);
    bits_ = classify_block(block_);
  } while (bits_ == 0);
  return true;
}

uint32_t WordScanner::follow_word(uint32_t start, uint32_t end) {
  bits_ = 0;
  while (end - start < kMaxWordLength && size_ - block_ > kBlock) {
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
