/*
 * Spools words to a temporary file as records of one length byte and the bytes, then reads them
 * back through one fixed buffer. Writing goes through the output stream until rewind closes it,
 * allocates the read buffer and seeks to the start; next then takes records in order, refilling
 * the buffer and keeping the tail of a record the buffer cut. The first failure latches: its cause
 * stays in status and every later call returns false or -1. Calls go append, then rewind once,
 * then next.
 */
#include "engine/pass/word_spool.h"

#include <cstring>
#include <new>
#include <utility>

namespace vocabulor {

// A record is one byte holding length - 1, then the word's bytes.

WordSpool::WordSpool(UniqueFile file) : file_(std::move(file)) {
  if (!file_.valid()) {
    fail(Status::failure(StatusCode::Failed, "No temporary file"));
  } else if (!writer_.attach(file_.get())) {
    fail(writer_.status());
  }
}

// Keeps only the first cause and returns false, so callers can return the call directly.
bool WordSpool::fail(const Status& cause) {
  if (!failed_) status_ = cause;
  failed_ = true;
  return false;
}

bool WordSpool::append(const char* word, uint32_t length) {
  // 256 is the largest length whose length - 1 fits the prefix byte: 256 stores 255, 1 stores 0.
  if (failed_ || length == 0 || length > 256) return false;
  const auto prefix = static_cast<uint8_t>(length - 1);
  if (writer_.write(&prefix, 1) && writer_.write(word, length)) return true;
  return fail(writer_.status());
}

bool WordSpool::rewind() {
  if (failed_) return false;
  if (!writer_.close()) return fail(writer_.status());
  // The read buffer is allocated only here, so while writing only the stream's buffer is held.
  buffer_.reset(new (std::nothrow) uint8_t[kBufferSize]);
  if (!buffer_) return fail(Status::failure(StatusCode::NoMemory, "Out of memory"));
  uint32_t position = 0;
  Status status = seek_file(file_.get(), 0, 0, &position);
  if (!status.ok()) return fail(status);
  used_ = 0;
  read_at_ = 0;
  return true;
}

bool WordSpool::fill(bool* failed) {
  // Keep what is left of a record cut by the buffer's end.
  const uint32_t left = used_ - read_at_;
  // The kept tail and the buffer's start can overlap, hence memmove.
  memmove(buffer_.get(), buffer_.get() + read_at_, left);
  used_ = left;
  read_at_ = 0;
  uint32_t got = 0;
  Status status = platform_read(file_.get(), buffer_.get() + used_, kBufferSize - used_, &got);
  if (!status.ok()) {
    *failed = true;
    return fail(status);
  }
  used_ += got;
  // A read of zero bytes is the end of the file.
  return got > 0;
}

int WordSpool::next(char* word, uint32_t* length) {
  if (failed_) return -1;
  if (!buffer_) {
    fail(Status::failure(StatusCode::Failed, "The word list is read before it is rewound"));
    return -1;
  }
  bool read_failed = false;
  // No buffered bytes and nothing more to read is a clean end between records, so 0.
  if (read_at_ == used_ && !fill(&read_failed)) return read_failed ? -1 : 0;
  const uint32_t n = uint32_t{buffer_[read_at_]} + 1;
  // A record needs 1 + n bytes: a prefix of 4 gives n = 5, so 6 bytes. A record is at most 257
  // bytes, far below kBufferSize, so each fill keeps the partial record and adds room. If fill
  // itself failed, its cause is already kept and this one is dropped.
  while (used_ - read_at_ < 1 + n) {
    if (!fill(&read_failed)) {
      fail(Status::failure(StatusCode::Failed, "The word list ends inside a word"));
      return -1;
    }
  }
  memcpy(word, buffer_.get() + read_at_ + 1, n);
  // word needs room for n + 1 bytes, 257 at most.
  word[n] = '\0';
  read_at_ += 1 + n;
  *length = n;
  return 1;
}

}  // namespace vocabulor
