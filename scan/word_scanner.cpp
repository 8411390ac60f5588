#include "scan/word_scanner.h"

#include "support/platform_files.h"

namespace vocabulor {

void WordScanner::begin(const SourceView& view, ProgressSink* progress) {
  view_ = &view;
  progress_ = progress;
  base_ = view.base();
  size_ = view.size();
  position_ = 0;
  last_reported_ = 0;
  step_ = size_ / 128 + 1;
  next_report_ = static_cast<uint64_t>(step_) + 1;
  released_ = 0;
  word_start_ = nullptr;
  // The table may still change before the first word; blocks start then.
  blocks_ready_ = false;
  if (progress_ != nullptr) progress_->set_range(0, size_);
}

uint32_t WordScanner::end_of_scan() {
  std::memset(word, 0, word_length_);
  word_length_ = 0;
  return 0;
}

void WordScanner::start_blocks() {
  classifier_.prepare(table);
  block_ = position_ - position_ % kBlock;
  bits_ = classify_block(block_) & (~uint64_t{0} << (position_ - block_));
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
    if (block_ - released_ >= kReleaseStep) release_before(block_);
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

void WordScanner::release_before(uint32_t offset) {
  const uint32_t through = offset & ~(kReleaseStep - 1);
  if (through <= released_) return;
  platform_release_range(base_, released_, through - released_);
  released_ = through;
}

void WordScanner::report_through(uint32_t target) {
  // Moving one byte at a time, the bar would move each time position reached
  // last_reported + step + 1; report exactly those positions.
  while (next_report_ <= target) {
    last_reported_ = static_cast<uint32_t>(next_report_);
    if (progress_ != nullptr) progress_->set_position(last_reported_);
    next_report_ += static_cast<uint64_t>(step_) + 1;
  }
}

}  // namespace vocabulor
