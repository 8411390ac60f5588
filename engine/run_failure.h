#pragma once

// How a failure travels up to the top of a run: the step that failed, which
// picks the run's outcome and message, and the cause, taken where the failure
// happened. The run maps the pair to what the user sees in one place.

#include <cstdint>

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
  InsertWords,
  WriteTempFile,
  ReadSource,     // the source changed under the mapping
  ReadStream,     // a source's bytes could not be read (a stream, gzip data)
  WriteOutput,
  Cancel,         // stopped on request; no message
};

struct RunFailure {
  RunStep step = RunStep::None;
  Status cause;

  bool failed() const { return step != RunStep::None; }
};

}  // namespace vocabulor
