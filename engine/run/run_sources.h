#pragma once

// The sources of one run, in order: the settings' source and the command
// line's further ones, "-" standing for standard input where the settings
// allow it. Every source is checked before the output is made, so that a
// source that cannot be opened fails the run while nothing is written; a
// source is read when its turn comes: a regular file that maps is read in
// place, anything else (standard input from a pipe or a terminal, a FIFO, a
// device, a file too large to map) as a stream, and gzip data, known by its
// first two bytes, is decompressed as it is read.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/pass/run_failure.h"
#include "engine/run_limits.h"
#include "engine/run_settings.h"
#include "scan/gzip_reader.h"
#include "scan/handle_reader.h"
#include "scan/mapped_reader.h"
#include "scan/source_blocks.h"
#include "scan/source_view.h"
#include "scan/stream_blocks.h"
#include "scan/view_blocks.h"
#include "support/cancel_request.h"
#include "support/file_helpers.h"
#include "support/file_replacement.h"
#include "support/status.h"

namespace vocabulor {

class RunSources {
 public:
  RunSources(const RunSettings& settings, const RunLimits& limits);
  RunSources(const RunSources&) = delete;
  RunSources& operator=(const RunSources&) = delete;

  size_t count() const { return names_.size(); }
  // The source's name for a message ("standard input" for "-").
  std::string display_name(size_t i) const;
  // True when a failure should name its source: there are several, or one
  // is standard input.
  bool names_in_messages() const { return names_.size() > 1 || input_at_ < names_.size(); }

  // Checks every source (a file opens, standard input is open, a FIFO or a
  // device opens and stays open until its turn) and opens the first for
  // reading, into `view` when it maps. An empty source fails unless the
  // settings say that it adds nothing. Fails with OpenSources, or with
  // ReadStream when the source's first bytes could not be read (a stream
  // failed, gzip data is damaged), the cause naming the source when
  // names_in_messages() or for ReadStream; with Cancel when asked to stop
  // meanwhile.
  [[nodiscard]] RunFailure prepare(SourceView& view, const CancelRequest* cancel);
  // Opens source i >= 1 for reading, closing the one before. Fails with
  // OpenSources or ReadStream as prepare does.
  [[nodiscard]] RunFailure open(size_t i, SourceView& view);
  // The source opened last, as a scan reads it.
  SourceBlocks& blocks() { return *blocks_; }
  // `cause`, a failure while reading the source opened last, with its name.
  Status named(const Status& cause) const;

  // Sum of the sizes of the sources as prepare found them, or 0 when one of
  // them has no size before it is read (a stream, gzip data).
  uint64_t total_size() const { return total_size_; }

  // Which file each source is (standard input: the file it reads, if it
  // has one), as prepare found them, for telling an output that would
  // overwrite one.
  struct Identity {
    FileIdentity file;
    std::string name;
  };
  const std::vector<Identity>& identities() const { return identities_; }

 private:
  // How one source is being read: the readers a stream or gzip data needs.
  struct Reading {
    UniqueFile file;
    std::unique_ptr<HandleReader> handle;
    std::unique_ptr<MappedReader> mapped_bytes;
    std::unique_ptr<GzipReader> gzip;
    std::unique_ptr<StreamBlocks> stream;
    ViewBlocks mapped;
  };

  Status check(size_t i, uint64_t* size);
  Status open_stream_source(size_t i);
  Status open_into(size_t i, SourceView& view);
  Status read_file(uint64_t size, SourceView& view);
  Status read_stream(HandleReader& reader, uint64_t size);
  Status read_gzip(BlockReader& input, const uint8_t* mapped, uint64_t mapped_size);
  // The failure to open source i for `cause`.
  RunFailure fail(size_t i, const Status& cause) const;

  std::vector<std::string> names_;
  size_t input_at_ = SIZE_MAX;  // which source is standard input, if any
  std::vector<UniqueFile> streams_;  // per source: a FIFO or device, opened until its turn
  bool empty_adds_nothing_ = false;
  uint32_t stream_block_ = 0;
  uint32_t mapped_window_ = 0;
  uint64_t largest_mapping_ = 0;
  const CancelRequest* cancel_ = nullptr;
  std::unique_ptr<Reading> reading_;
  SourceBlocks* blocks_ = nullptr;
  size_t current_ = 0;
  // What the open under way met: a failure reading its first bytes, a stop.
  bool read_failed_ = false;
  bool cancelled_ = false;
  uint64_t total_size_ = 0;
  uint64_t opened_size_ = 0;  // of the source opened last; kUnknownSize for a stream
  std::vector<Identity> identities_;
};

}  // namespace vocabulor
