#pragma once

// The sources of one run, in order: the settings' source and the command
// line's further ones, "-" standing for standard input where the settings
// allow it. Every source is checked before the output is made, so that a
// source that cannot be opened fails the run while nothing is written; a
// source is read when its turn comes, as scan/source_reading.h reads it
// (standard input from a pipe or a terminal as a stream).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/pass/run_failure.h"
#include "engine/run_limits.h"
#include "engine/run_settings.h"
#include "scan/source_blocks.h"
#include "scan/source_reading.h"
#include "scan/source_view.h"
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
  // Opens source i >= 1 for reading, closing the one before. Fails as
  // prepare does.
  [[nodiscard]] RunFailure open(size_t i, SourceView& view);
  // The source opened last, as a scan reads it.
  SourceBlocks& blocks() { return reading_->blocks(); }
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
  Status check(size_t i, uint64_t* size);
  SourceStart open_into(size_t i, SourceView& view);
  SourceStart read_input(SourceView& view);
  // The failure to open source i for `start`.
  RunFailure fail(size_t i, const SourceStart& start) const;
  // `cause` with the name of source i.
  Status named_for(size_t i, const Status& cause) const;

  std::vector<std::string> names_;
  size_t input_at_ = SIZE_MAX;  // which source is standard input, if any
  std::vector<UniqueFile> streams_;  // per source: a FIFO or device, opened until its turn
  SourceReadingOptions options_;
  std::unique_ptr<SourceReading> reading_;
  size_t current_ = 0;
  uint64_t total_size_ = 0;
  std::vector<Identity> identities_;
};

}  // namespace vocabulor
