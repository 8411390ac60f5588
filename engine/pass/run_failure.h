#pragma once

// How a failure travels up to the top of a run: the step that failed, which
// picks the run's outcome and message, and the cause, taken where the failure
// happened. The run maps the pair to what the user sees in one place.

#include <cstdint>
#include <string>
#include <utility>

#include "support/status.h"

namespace vocabulor {

enum class RunStep : uint8_t {
  None,           // nothing failed
  ReadSettings,   // the front end showed its own prompt
  OpenSources,
  NameOutput,
  ReadStopWords,
  CreateOutput,
  MakeTempFiles,
  OpenIndex,
  NoMemory,       // an allocation the run cannot go on without failed
  StartThread,    // a thread of a parallel pass could not be started
  InsertWords,
  WriteTempFile,
  ReadSource,     // the source changed under the mapping
  ReadStream,     // a source's bytes could not be read (a stream, gzip data)
  ReadList,       // a list to merge is not one that the run writes
  WriteOutput,
  Cancel,         // stopped on request; no message
};

struct RunFailure {
  RunFailure() = default;
  RunFailure(RunStep failed_step, const Status& failure_cause, std::string about = {})
      : step(failed_step), cause(failure_cause), subject(std::move(about)) {}

  RunStep step = RunStep::None;
  Status cause;
  // The file the failure is about, when the cause does not name it.
  std::string subject;

  bool failed() const { return step != RunStep::None; }
};

}  // namespace vocabulor
