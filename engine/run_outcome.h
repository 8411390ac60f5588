#pragma once

namespace vocabulor {

// How a run ended. Everything but Completed has shown a message (except
// InvalidSettings, whose prompt the front end showed while reading).
enum class RunOutcome {
  Completed,
  InvalidSettings,
  SourceFailed,      // "Err: [OnBtnSrc]: Can't open Src file."
  NoOutputName,      // "Err: [OnBtnGo]: Gimme Out file name."
  OutputFailed,      // output file could not be created or written
  TempFailed,        // temporary directory or files could not be made
  IndexFailed,       // index could not be opened, or an insert failed
  SourceChanged,     // the source shrank under the mapping
  SourceUnreadable,  // a source's bytes could not be read: a stream failed, gzip data is damaged
  Cancelled,         // stopped on request: no message, no output file, no temporary file
  StopFileFailed,    // the stop-word file could not be read
  TempWriteFailed,   // a temporary file could not be written or read back
  OutOfMemory,       // an allocation failed where the run could not go on without it
  ListFailed,        // a list to merge is not one that the run writes
};

}  // namespace vocabulor
