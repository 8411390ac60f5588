#pragma once

// How one source is read, once it is open: a regular file that maps is read
// in place, anything else (a stream, a file too large to map) a block at a
// time, and gzip data, known by its first two bytes, is decompressed as it
// is read. The first window is read at once, so that a source that cannot
// be read fails before its scan starts.

#include <cstdint>
#include <memory>

#include "scan/gzip_reader.h"
#include "scan/handle_reader.h"
#include "scan/mapped_reader.h"
#include "scan/source_blocks.h"
#include "scan/source_view.h"
#include "scan/stream_blocks.h"
#include "scan/view_blocks.h"
#include "support/cancel_request.h"
#include "support/file_helpers.h"
#include "support/status.h"

namespace vocabulor {

struct SourceReadingOptions {
  uint32_t stream_block = 0;            // the most bytes one read of a stream asks for (0: the default)
  uint32_t mapped_window = 0;           // the window a mapped file is scanned in (0: kDefaultMappedWindow)
  uint64_t largest_mapping = UINT64_MAX;  // a larger file is read as a stream
  bool empty_adds_nothing = false;      // an empty source is read as no words rather than failing
  const CancelRequest* cancel = nullptr;  // stops the waits of a stream (may be null)
};

// How starting to read a source ended. A failure is the source's cause,
// StatusCode::Cancelled when a stop was asked for meanwhile.
struct [[nodiscard]] SourceStart {
  Status status;
  // The failure came from reading the source's first bytes (a stream
  // failed, gzip data is damaged), not from opening it.
  bool in_first_bytes = false;
  bool ok() const { return status.ok(); }
};

// The cause of an empty source that must hold bytes.
Status empty_source();

class SourceReading {
 public:
  explicit SourceReading(const SourceReadingOptions& options) : options_(options) {}
  SourceReading(const SourceReading&) = delete;
  SourceReading& operator=(const SourceReading&) = delete;

  // Reads the regular file open in `file`, of `size` bytes: mapped into
  // `view` (which then owns the handle) when it maps.
  SourceStart read_file(UniqueFile file, uint64_t size, SourceView& view);
  // Reads a stream this owns from now on, or one the caller keeps open
  // while this reads it (standard input).
  SourceStart read_stream(UniqueFile stream);
  SourceStart read_stream(FileHandle stream);

  // The source as a scan reads it; only after a start that succeeded.
  SourceBlocks& blocks() { return *blocks_; }
  // The source's size as read: HandleReader::kUnknownSize for a stream or
  // gzip data.
  uint64_t size() const { return size_; }

 private:
  SourceStart read_handle(HandleReader& reader, uint64_t size);
  SourceStart read_gzip(BlockReader& input, const MappedRange* mapped);
  // The first window of `stream` read, or why it could not be.
  SourceStart start(StreamBlocks& stream, const BlockReader& reader, const MappedRange* mapped);

  SourceReadingOptions options_;
  UniqueFile file_;
  std::unique_ptr<HandleReader> handle_;
  std::unique_ptr<MappedReader> mapped_bytes_;
  std::unique_ptr<GzipReader> gzip_;
  std::unique_ptr<StreamBlocks> stream_;
  ViewBlocks mapped_;
  SourceBlocks* blocks_ = nullptr;
  uint64_t size_ = HandleReader::kUnknownSize;
};

}  // namespace vocabulor
