#pragma once

// Closes what a run opened on every path out of it: the source, the
// temporary files and the index. Unless the run succeeded, it also discards
// the output, so that a list cut short never passes for a complete one.

#include "engine/pass/run_failure.h"
#include "engine/run/extraction_run.h"
#include "engine/run/run_output.h"
#include "engine/run/run_temp_files.h"

namespace vocabulor {

class RunCleanup {
 public:
  RunCleanup(RunObjects objects, RunOutput& output, RunTempFiles& temp)
      : objects_(objects), output_(output), temp_(temp) {}
  ~RunCleanup();
  RunCleanup(const RunCleanup&) = delete;
  RunCleanup& operator=(const RunCleanup&) = delete;

  void index_opened() { index_open_ = true; }
  // Closes everything, the output last: its final writes can still fail.
  // Only then does the complete list take the output's place.
  [[nodiscard]] RunFailure finish();

 private:
  void release();

  RunObjects objects_;
  RunOutput& output_;
  RunTempFiles& temp_;
  bool index_open_ = false;
  bool succeeded_ = false;
};

}  // namespace vocabulor
