/*
 * Serves a stream as scan windows from one buffer: start allocates it and reads the first window,
 * and each advance moves the unpassed bytes to the front and refills up to normal_. Under Auto,
 * start_encoding either decides at once or sets watching_; each later advance then checks only
 * newly read bytes and, at the first byte past ASCII, decides and holds the scan there.
 */
#include "scan/stream_blocks.h"

#include <cassert>
#include <cstring>
#include <new>

namespace vocabulor {

StreamBlocks::StreamBlocks(BlockReader& reader, uint32_t block, uint64_t size)
    : reader_(reader), block_(block == 0 ? kDefaultBlock : block), size_(size) {
  normal_ = kWindowLookahead + block_;
  // The extra kStreamDetectionBytes let decide_from read past normal_ when the first non-ASCII
  // byte lies near the window's end.
  capacity_ = normal_ + kStreamDetectionBytes;
}

bool StreamBlocks::start() {
  buffer_.reset(new (std::nothrow) uint8_t[capacity_]);
  if (!buffer_) {
    status_ = Status::failure(StatusCode::NoMemory, "Out of memory");
    return false;
  }
  window_ = SourceWindow{buffer_.get(), 0, 0, false};
  return fill(normal_);
}

bool StreamBlocks::fill(uint32_t target) {
  if (target > capacity_) target = capacity_;
  // Only a zero-byte read ends the source; a short read just loops, so a pipe giving 4 bytes at a
  // time still fills the window.
  while (!ended_ && window_.length < target) {
    const uint32_t room = target - window_.length;
    uint32_t got = 0;
    status_ = reader_.read(buffer_.get() + window_.length, room < block_ ? room : block_, &got);
    if (!status_.ok()) return false;
    window_.length += got;
    ended_ = got == 0;
  }
  window_.last = ended_;
  return true;
}

bool StreamBlocks::advance(uint64_t from) {
  assert(from >= window_.offset && from <= window_.offset + window_.length);
  const auto passed = static_cast<uint32_t>(from - window_.offset);
  const uint32_t carried = window_.length - passed;
  std::memmove(buffer_.get(), buffer_.get() + passed, carried);
  window_.offset = from;
  window_.length = carried;
  if (!fill(normal_)) return false;
  // Bytes before `carried` were already found to be ASCII, so only new ones are checked. On a hold
  // this returns false with status_ still ok, which tells it apart from a failed read.
  if (watching_ && decide_from(carried)) {
    held_ = true;
    held_at_ = from;
    return false;
  }
  return true;
}

bool StreamBlocks::decide_from(uint32_t from) {
  const uint8_t* bytes = buffer_.get();
  uint32_t high = from;
  while (high < window_.length && bytes[high] < 0x80) ++high;
  if (high == window_.length) return false;
  // The bytes that decide: read on as far as they reach.
  if (!fill(high + kStreamDetectionBytes)) return false;
  const uint32_t available = window_.length - high;
  const uint32_t deciding = available < kStreamDetectionBytes ? available : kStreamDetectionBytes;
  // The last argument tells detection whether the sample runs to the source's end.
  decided_ = detect_stream_encoding(bytes + high, deciding, ended_ && deciding == available);
  watching_ = false;
  return true;
}

SourceEncodingStart StreamBlocks::start_encoding(SourceEncoding requested) {
  watching_ = false;
  TextEncoding marked = TextEncoding::Ascii;
  const bool has_mark = byte_order_mark_encoding(window_.base, window_.length, marked);
  if (requested != SourceEncoding::Auto) {
    return SourceEncodingStart{resolve_encoding(requested, window_.base, window_.length), false};
  }
  if (has_mark) return SourceEncodingStart{marked, false};
  if (decide_from(0)) return SourceEncodingStart{decided_, false};
  // A failed read also makes decide_from return false, so status_ tells it apart from an all-ASCII
  // window.
  if (!status_.ok()) return SourceEncodingStart{};
  watching_ = true;
  return SourceEncodingStart{TextEncoding::Ascii, true};
}

}  // namespace vocabulor
