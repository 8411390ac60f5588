#pragma once

// Reads an open file handle as a stream of bytes: a pipe, a FIFO, a terminal,
// or a regular file that is read rather than mapped.

#include <cstdint>

#include "scan/block_reader.h"
#include "support/cancel_request.h"
#include "support/platform_files.h"

namespace vocabulor {

class HandleReader final : public BlockReader {
 public:
  // A stream's size is not known.
  static constexpr uint64_t kUnknownSize = UINT64_MAX;

  // Reads `file`, which the caller keeps open while this reads it. A
  // stream's reads wait for its writer in short steps that look at `cancel`
  // (may be null). A regular file of `size` bytes when opened is read up to
  // that size (bytes it has grown by since are not read) and fails when it
  // ends sooner: it shrank while it was read.
  HandleReader(FileHandle file, uint64_t size, const CancelRequest* cancel);

  // The first bytes, up to `count` (at most 4), read ahead: fewer only at
  // the end. read() hands them out again first.
  Status peek(uint32_t count, const uint8_t** bytes, uint32_t* got);

  Status read(uint8_t* buffer, uint32_t count, uint32_t* got) override;
  bool cancelled() const override { return cancelled_; }

 private:
  Status read_file(uint8_t* buffer, uint32_t count, uint32_t* got);

  FileHandle file_;
  uint64_t size_;
  const CancelRequest* cancel_;
  uint64_t done_ = 0;  // bytes read from the file so far
  uint8_t ahead_[4] = {};
  uint32_t ahead_length_ = 0;
  uint32_t ahead_served_ = 0;
  bool cancelled_ = false;
};

}  // namespace vocabulor
