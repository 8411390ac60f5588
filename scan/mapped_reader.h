#pragma once

// The bytes of an open source view read as a stream, front to back: gzip data
// in a file that maps is decompressed from its mapping. What has been read
// leaves memory as a scan's pages do.

#include <cstdint>

#include "scan/block_reader.h"
#include "scan/source_view.h"

namespace vocabulor {

class MappedReader final : public BlockReader {
 public:
  // Reads `view`, which stays open while this reads it. A read can fault
  // when the file shrinks: read under the mapping guard.
  explicit MappedReader(const SourceView& view) : base_(view.base()), size_(view.size()) {}

  Status read(uint8_t* buffer, uint32_t count, uint32_t* got) override;
  // What it has read goes in steps of ScanProgress::kReleaseStep.
  uint64_t bytes_held() const override;

 private:
  const uint8_t* base_;
  uint64_t size_;
  uint64_t done_ = 0;
  uint64_t released_ = 0;
};

}  // namespace vocabulor
