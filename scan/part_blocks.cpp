/*
 * Hands out one part's windows: start reuses the view held when view_holds allows it, and
 * otherwise map_from maps a fresh view. window_in_view ends each window at the part's end or the
 * view's end, whichever comes first.
 */
#include "scan/part_blocks.h"

#include <cassert>

namespace vocabulor {

bool PartBlocks::start(uint64_t begin, uint64_t end) {
  assert(begin <= end && end <= source_.size());
  end_ = end;
  status_ = Status();
  if (begin == end) {
    window_ = SourceWindow{nullptr, begin, 0, true};
    return true;
  }
  if (!view_holds(begin)) return map_from(begin);
  window_in_view(begin);
  return true;
}

bool PartBlocks::advance(uint64_t from) {
  assert(from >= window_.offset && from <= window_.offset + window_.length);
  return map_from(from);
}

bool PartBlocks::view_holds(uint64_t from) const {
  if (!view_.is_mapped() || from < view_.offset()) return false;
  const uint64_t view_end = view_.offset() + view_.length();
  // The view serves when it reaches the part's end, or when at least 2 * kWindowLookahead bytes
  // remain past from.
  return end_ <= view_end || (from < view_end && view_end - from >= 2 * kWindowLookahead);
}

void PartBlocks::window_in_view(uint64_t from) {
  const uint64_t view_end = view_.offset() + view_.length();
  const uint64_t window_end = end_ < view_end ? end_ : view_end;
  window_ = SourceWindow{view_.bytes() + (from - view_.offset()), from, static_cast<uint32_t>(window_end - from),
                         window_end == end_};
}

uint64_t PartBlocks::view_length(uint64_t from) const {
  // With span_parts a view may reach past the part, up to the source's end, so that later parts
  // can be read from it.
  const uint64_t left = (span_parts_ ? source_.size() : end_) - from;
  return left < window_size_ ? left : window_size_;
}

bool PartBlocks::map_from(uint64_t from) {
  const uint64_t length = view_length(from);
  status_ = source_.map(from, length, view_);
  if (!status_.ok()) return false;
  if (length > longest_view_) longest_view_ = length;
  window_in_view(from);
  return true;
}

}  // namespace vocabulor
