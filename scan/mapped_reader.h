#pragma once

// The bytes of an open source view read as a stream, front to back, through
// views of bounded size: gzip data in a file that maps is decompressed from
// its mapping. What has been read leaves memory with the view it was in.

#include <cstdint>

#include "scan/block_reader.h"
#include "scan/source_view.h"
#include "support/mapped_view.h"

namespace vocabulor {

class MappedReader final : public BlockReader {
 public:
  // Reads `view`, which stays open while this reads it, through views of
  // `view_size` bytes (0: kDefaultMappedWindow). A read can fault when the
  // file shrinks: read under the mapping guard, over range().
  explicit MappedReader(const SourceView& view, uint32_t view_size = 0);

  Status read(uint8_t* buffer, uint32_t count, uint32_t* got) override;
  // The one view it reads through.
  uint64_t bytes_held() const override;
  const MappedRange* range() const { return view_.range(); }

 private:
  const SourceView& source_;
  uint64_t size_;
  uint32_t view_size_;
  uint64_t done_ = 0;
  MappedView view_;
};

}  // namespace vocabulor
