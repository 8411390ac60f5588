#pragma once

// Bytes already whole in memory (a stop-word file read into a buffer) as
// the one window of a scan.

#include <cstdint>

#include "scan/source_blocks.h"

namespace vocabulor {

class MemoryBlocks final : public SourceBlocks {
 public:
  // bytes[0..size), which outlive this.
  MemoryBlocks(const uint8_t* bytes, uint32_t size) { window_ = SourceWindow{bytes, 0, size, true}; }

  uint64_t size() const override { return window_.length; }
  // The encoding is decided before the scan.
  SourceEncodingStart start_encoding(SourceEncoding) override { return SourceEncodingStart{}; }

 protected:
  bool advance(uint64_t) override { return false; }
};

}  // namespace vocabulor
