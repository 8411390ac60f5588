#pragma once

// The text inside gzip data (RFC 1952), decompressed as it is read. Members
// that follow one another are all read, one after the other, as gzip reads
// them. Damaged data, data that ends before its last member does, and bytes
// after the last member that start no new one fail the read.

#include <cstdint>
#include <memory>

#include "scan/block_reader.h"

namespace vocabulor {

// True when bytes[0..size) open as gzip data does (its two magic bytes).
bool starts_as_gzip(const uint8_t* bytes, uint32_t size);

class GzipReader final : public BlockReader {
 public:
  // Reads the gzip data that `input` (which outlives this) holds.
  explicit GzipReader(BlockReader& input);
  ~GzipReader() override;
  GzipReader(const GzipReader&) = delete;
  GzipReader& operator=(const GzipReader&) = delete;

  // Prepares the decompressor; NoMemory when it cannot.
  Status start();
  Status read(uint8_t* buffer, uint32_t count, uint32_t* got) override;
  bool cancelled() const override { return input_.cancelled(); }
  // The compressed input's buffer and the decompressor's state and window,
  // and what the input holds.
  uint64_t bytes_held() const override;
  // Compressed bytes read so far.
  uint64_t input_bytes() const { return input_bytes_; }

 private:
  struct Inflater;
  // Reads the next piece of compressed data; false at its end.
  Status refill_input(bool* more);
  // Past the end of a member: starts the next one, or checks that nothing
  // follows. *more is false at the end of the data.
  Status next_member(bool* more);

  BlockReader& input_;
  std::unique_ptr<Inflater> inflater_;
  std::unique_ptr<uint8_t[]> input_buffer_;
  uint64_t input_bytes_ = 0;
  bool input_ended_ = false;
  bool finished_ = false;
};

}  // namespace vocabulor
