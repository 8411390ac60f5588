#pragma once

#include "app/cancel_request.h"
#include "app/run_settings.h"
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
};

// The objects a front end owns for its whole life and lends to every run.
struct RunObjects {
  SourceView& source_view;
  StopWordTree& stop_tree;
  BTreeHandle& index;
  WordScanner& scanner;
  // Asked before every word; null when the front end never stops a run.
  const CancelRequest* cancel = nullptr;
};

// How much memory a run may give its caches. They change how fast a run is,
// never what it writes; the smallest (7 slots, no known keys) is the plain
// index of seven cached pages.
struct RunLimits {
  uint32_t max_index_cache_slots = UINT32_MAX;  // pages of 64 KiB, at least 7
  uint32_t max_known_keys = UINT32_MAX;         // keys confirmed by the index
  // The cap on the run's memory budget in bytes, shared by the index's page
  // cache and the known keys; 0 is the default cap (app/memory_budget.h).
  // Within the cap, the budget is sized from the source.
  uint64_t memory_budget = 0;
};

// One press of "&Go !": reads the settings through the view, turns the source
// into the output file, cleans up its temporary files on every path.
RunOutcome run_extraction(RunObjects objects, RunView& view, const RunLimits& limits = {});

}  // namespace vocabulor
