#pragma once

#include "support/cancel_request.h"
#include "engine/run_outcome.h"
#include "engine/run_limits.h"
#include "engine/run_settings.h"
#include "engine/run_stats.h"
#include "engine/run_view.h"
#include "index/btree_handle.h"
#include "scan/source_view.h"
#include "scan/word_scanner.h"
#include "stopwords/stop_word_tree.h"

namespace vocabulor {

// The parts of a run that live as long as their Engine and are lent to every
// run (engine/engine.h holds them).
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
