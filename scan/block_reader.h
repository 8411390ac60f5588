#pragma once

// Bytes that arrive in order and are read once: a pipe, a file read rather
// than mapped, a decompressor over either.

#include <cstdint>

#include "support/status.h"

namespace vocabulor {

class BlockReader {
 public:
  virtual ~BlockReader() = default;
  // Reads up to `count` (at least 1) bytes into `buffer`; *got is 0 only at
  // the end of the bytes. A failure says why; so does a stop that was asked
  // for while the read waited (then cancelled() is true).
  virtual Status read(uint8_t* buffer, uint32_t count, uint32_t* got) = 0;
  virtual bool cancelled() const { return false; }
  // The most memory the reader holds at once: its buffers, and the part of
  // a mapping it has read and not yet let go.
  virtual uint64_t bytes_held() const { return 0; }
};

}  // namespace vocabulor
