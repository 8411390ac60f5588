/*
 * Turns an open handle into a BlockReader. peek fills a small buffer of up to 4 bytes, and read
 * hands those bytes out before it reads the handle again. read_file reads up to the size fixed at
 * construction for a regular file, or waits on a stream in interruptible steps.
 */
#include "scan/handle_reader.h"

#include <cstring>

#include "support/process_streams.h"

namespace vocabulor {

HandleReader::HandleReader(FileHandle file, uint64_t size, const CancelRequest* cancel)
    : file_(file), size_(size), cancel_(cancel) {}

Status HandleReader::peek(uint32_t count, const uint8_t** bytes, uint32_t* got) {
  if (count > sizeof ahead_) count = sizeof ahead_;
  // A read may return fewer bytes than asked for, so this loops; a read of 0 bytes means the end,
  // which leaves fewer than count.
  while (ahead_length_ < count) {
    uint32_t moved = 0;
    Status status = read_file(ahead_ + ahead_length_, count - ahead_length_, &moved);
    if (!status.ok()) return status;
    if (moved == 0) break;
    ahead_length_ += moved;
  }
  *bytes = ahead_;
  *got = ahead_length_;
  return Status();
}

Status HandleReader::read(uint8_t* buffer, uint32_t count, uint32_t* got) {
  // Peeked bytes are served first, possibly over several calls, and are never joined with file
  // bytes in one call.
  if (ahead_served_ < ahead_length_) {
    const uint32_t left = ahead_length_ - ahead_served_;
    *got = count < left ? count : left;
    std::memcpy(buffer, ahead_ + ahead_served_, *got);
    ahead_served_ += *got;
    return Status();
  }
  return read_file(buffer, count, got);
}

Status HandleReader::read_file(uint8_t* buffer, uint32_t count, uint32_t* got) {
  *got = 0;
  if (size_ != kUnknownSize) {
    // A regular file: read up to its size when opened, never waiting.
    const uint64_t left = size_ - done_;
    if (left == 0) return Status();
    if (count > left) count = static_cast<uint32_t>(left);
    Status status = platform_read(file_, buffer, count, got);
    if (!status.ok()) return status;
    if (*got == 0) return Status::failure(StatusCode::Failed, "The file shrank while it was read");
    done_ += *got;
    return Status();
  }
  // On a stream, each pass checks for a stop, then waits one short step; a step that ended still
  // waiting loops.
  for (;;) {
    if (cancel_ != nullptr && cancel_->requested()) {
      cancelled_ = true;
      return Status::failure(StatusCode::Failed, "Stopped");
    }
    bool waiting = false;
    Status status = read_interruptible(file_, buffer, count, got, &waiting);
    if (!status.ok() || !waiting) {
      done_ += *got;
      return status;
    }
  }
}

}  // namespace vocabulor
