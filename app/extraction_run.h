#pragma once

#include "app/cancel_request.h"
#include "app/run_limits.h"
#include "app/run_settings.h"
#include "app/run_stats.h"
#include "app/run_view.h"
#include "index/btree_handle.h"
#include "scan/source_view.h"
#include "scan/word_scanner.h"
#include "stopwords/stop_word_tree.h"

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
  Cancelled,         // stopped on request: no message, no output file, no temporary file
  StopFileFailed,    // the stop-word file could not be read
  TempWriteFailed,   // a temporary file could not be written or read back
};

// The objects a front end owns for its whole life and lends to every run.
struct RunObjects {
  SourceView& source_view;
  StopWordTree& stop_tree;
  BTreeHandle& index;
  WordScanner& scanner;
  // Asked before every word; null when the front end never stops a run.
  const CancelRequest* cancel = nullptr;
  // Filled at the end of a run when not null.
  RunStats* stats = nullptr;
};

// One press of "&Go !": reads the settings through the view, turns the source
// into the output file, cleans up its temporary files on every path.
RunOutcome run_extraction(RunObjects objects, RunView& view, const RunLimits& limits = {});

}  // namespace vocabulor
