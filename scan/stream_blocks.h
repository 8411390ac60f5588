#pragma once

// A source read as a stream (a pipe, a FIFO, a decompressed source, a file
// too large to map) as windows for a scan: blocks are read into one buffer
// behind the bytes the scan has not passed yet, which are carried over from
// the window before. Nothing is copied to a file, and the memory it takes is
// the buffer, whatever the size of the source.

#include <cstdint>
#include <memory>

#include "scan/block_reader.h"
#include "scan/source_blocks.h"

namespace vocabulor {

class StreamBlocks final : public SourceBlocks {
 public:
  static constexpr uint32_t kDefaultBlock = 1u << 20;

  // Reads `reader` (which outlives this) in reads of at most `block` bytes
  // (0: kDefaultBlock). `size` is the source's size when it is known (a
  // regular file), 0 otherwise; it ranges the progress.
  StreamBlocks(BlockReader& reader, uint32_t block, uint64_t size);

  // Takes the buffer and reads the first window. False with status() when
  // that fails.
  bool start();
  // True when the source holds no byte at all (after start).
  bool empty() const { return window_.last && window_.length == 0; }

  // Reads that fault when a file shrinks: the views `reader` reads from (a
  // MappedReader), for the mapping guard.
  void read_from_mapping(const MappedRange* range) { mapped_range_ = range; }

  uint64_t size() const override { return size_; }
  const MappedRange* mapped_range() const override { return mapped_range_; }
  // Under Auto, a byte-order mark at the start decides at once; so does the
  // first byte past ASCII, with detect_stream_encoding, if it is in the
  // first window. Otherwise the stream is undecided: it decides when that
  // byte arrives, and holds (SourceBlocks::held) at the window that brings it.
  SourceEncodingStart start_encoding(SourceEncoding requested) override;
  // The buffer, and what the reader holds behind it.
  uint64_t bytes_held() const override { return capacity_ + reader_.bytes_held(); }

 protected:
  bool advance(uint64_t from) override;

 private:
  // Reads until the window holds `target` bytes or the source ends.
  bool fill(uint32_t target);
  // Looks for the first byte past ASCII in window bytes from `from` on;
  // true once the encoding is decided, which then is in decided_.
  bool decide_from(uint32_t from);

  BlockReader& reader_;
  uint32_t block_;
  uint64_t size_;
  // What a refill reads up to: the lookahead carried over and one block;
  // the buffer has room past it for what deciding the encoding reads.
  uint32_t normal_ = 0;
  uint32_t capacity_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
  bool ended_ = false;
  bool watching_ = false;
  const MappedRange* mapped_range_ = nullptr;
};

}  // namespace vocabulor
