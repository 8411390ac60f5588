#pragma once

// One part of a source held whole in memory (scan/part_cuts.h), as the one
// and last window of a scan: the scan ends where the part ends.

#include <cstdint>

#include "scan/source_blocks.h"

namespace vocabulor {

class PartBlocks final : public SourceBlocks {
 public:
  // The part [begin, end) of the source whose bytes start at `source`.
  PartBlocks(const uint8_t* source, uint64_t begin, uint64_t end) {
    window_ = SourceWindow{source + begin, begin, static_cast<uint32_t>(end - begin), true};
  }

  uint64_t size() const override { return window_.offset + window_.length; }
  // The whole source's encoding is decided before it is cut.
  SourceEncodingStart start_encoding(SourceEncoding) override { return SourceEncodingStart{}; }

 protected:
  bool advance(uint64_t) override { return false; }
};

}  // namespace vocabulor
