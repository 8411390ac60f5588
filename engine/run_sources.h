#pragma once

// The sources of one run, in order: the settings' source and the command
// line's further ones, "-" standing for standard input where the settings
// allow it. Every source is checked before the output is made, so that a
// source that cannot be read fails the run while nothing is written.

#include <cstdint>
#include <string>
#include <vector>

#include "support/cancel_request.h"
#include "engine/run_settings.h"
#include "scan/source_view.h"
#include "support/file_helpers.h"
#include "support/file_replacement.h"
#include "support/status.h"

namespace vocabulor {

class RunSources {
 public:
  explicit RunSources(const RunSettings& settings);
  RunSources(const RunSources&) = delete;
  RunSources& operator=(const RunSources&) = delete;

  size_t count() const { return names_.size(); }
  // The source's name for a message ("standard input" for "-").
  std::string display_name(size_t i) const;
  // True when a failure should name its source: there are several, or one
  // is standard input.
  bool names_in_messages() const { return names_.size() > 1 || input_at_ < names_.size(); }

  // Opens the first source into `view` and keeps it open; opens and closes
  // every further file; takes standard input, a FIFO, a device or a file
  // without a size as a file that can be mapped (reading it to its end into
  // a temporary file). Where the settings say so, an empty source is dropped
  // (count() may then be 0). False with status() and failed() naming the
  // source, or with cancelled() when asked to stop while reading a stream.
  bool prepare(SourceView& view, const CancelRequest* cancel);
  // Opens source i >= 1 into `view`, closing what it held. False with status().
  bool open(size_t i, SourceView& view);

  size_t failed() const { return failed_; }
  // The cause of the failure, with the source's name when names_in_messages().
  const Status& status() const { return status_; }
  bool cancelled() const { return cancelled_; }
  // Sum of the sizes of the sources, as prepare found them.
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
  bool open_into(size_t i, SourceView& view);
  Status take_standard_input(const CancelRequest* cancel);
  Status take_stream(size_t i, const CancelRequest* cancel);
  Status copy_stream(FileHandle input, const CancelRequest* cancel, UniqueFile* copy);
  void drop_empty_sources();
  bool fail(size_t i, const Status& cause);

  std::vector<std::string> names_;
  size_t input_at_ = SIZE_MAX;  // which source is standard input, if any
  std::vector<UniqueFile> copies_;  // per source: a stream read into a file, until its turn
  bool drop_empty_ = false;
  size_t failed_ = 0;
  Status status_;
  bool cancelled_ = false;
  uint64_t total_size_ = 0;
  std::vector<Identity> identities_;
};

}  // namespace vocabulor
