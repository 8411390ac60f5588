#include "scan/word_scanner.h"

#include <cstring>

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
  word_start_ = nullptr;
  if (progress_ != nullptr) progress_->set_range(0, size_);
}

uint32_t WordScanner::next_word() {
  if (view_ == nullptr || !view_->is_open() || position_ >= size_) {
    clear_word();
    return 0;
  }
  const uint8_t* const end = base_ + size_;
  const uint8_t* p = base_ + position_;

  while (table[*p] == 0) {
    if (++p == end) {
      advance_to(size_);
      clear_word();
      return 0;
    }
  }

  const uint8_t* const start = p;
  const uint8_t* const limit =
      end - p > static_cast<std::ptrdiff_t>(kMaxWordLength) ? p + kMaxWordLength : end;
  // Copy while scanning: the word is in cache already and the stores are free.
  uint8_t* out = reinterpret_cast<uint8_t*>(word);
  do {
    *out++ = *p++;
  } while (p != limit && table[*p] != 0);

  const uint32_t length = static_cast<uint32_t>(p - start);
  // Only the tail of a longer previous word can still be non-zero.
  if (length < word_length_) std::memset(word + length, 0, word_length_ - length);
  word_length_ = length;
  word_start_ = start;
  advance_to(static_cast<uint32_t>(p - base_));
  return length;
}

void WordScanner::clear_word() {
  std::memset(word, 0, word_length_);
  word_length_ = 0;
}

void WordScanner::advance_to(uint32_t target) {
  position_ = target;
  // Moving one byte at a time, the bar would move each time position reached
  // last_reported + step + 1; report exactly those positions.
  while (next_report_ <= target) {
    last_reported_ = static_cast<uint32_t>(next_report_);
    if (progress_ != nullptr) progress_->set_position(last_reported_);
    next_report_ += static_cast<uint64_t>(step_) + 1;
  }
}

}  // namespace vocabulor
