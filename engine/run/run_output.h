#pragma once

// Where a run writes its list: standard output, a device or a FIFO written
// in place, or a regular file that is replaced only by a complete list (the
// list goes to a new file beside it, renamed over it once complete). An
// output that is also a source or the stop-word file is refused before
// anything is made.

#include "engine/run_settings.h"
#include "engine/run/run_sources.h"
#include "support/file_replacement.h"
#include "support/output_stream.h"
#include "support/status.h"

namespace vocabulor {

class RunOutput {
 public:
  // Checks the output against the sources and the stop-word file, then opens
  // it. The failure's cause names the file where it is one of those.
  Status open(const RunSettings& settings, const RunSources& sources);
  // Flushes and closes the stream; false when anything written was lost.
  bool close() { return stream.close(); }
  // Puts a complete list in place; nothing is left of it on a failure.
  Status commit();
  // Closes the stream and drops what was written to a new file: the output
  // stays as it was before the run. Also what happens when the RunOutput
  // goes out of scope without a commit.
  void discard();

  OutputStream stream;

 private:
  FileReplacement replacement_;
  bool replacing_ = false;
};

}  // namespace vocabulor
