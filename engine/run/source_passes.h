#pragma once

// The passes of a run over its sources, one after the other into one index:
// for each source the pass that reads it (a list's, one thread's, or the
// parallel pass's), and the totals they count.

#include <cstdint>

#include "engine/pass/run_failure.h"
#include "engine/pass/word_pass.h"
#include "engine/run/extraction_run.h"
#include "engine/run/run_sources.h"
#include "engine/run_limits.h"
#include "engine/run_settings.h"
#include "engine/run_stats.h"
#include "engine/run_view.h"

namespace vocabulor {

struct PassTotals {
  uint64_t words_seen = 0;
  uint64_t words_kept = 0;
  uint64_t words_new = 0;
  uint64_t invalid_sequences = 0;
  bool dictionary_missing = false;
  uint64_t bytes_read = 0;
  const char* encoding = "";
  PeakMemory peak_memory;  // stop words left out

  // Adds what the pass counted and starts its counts again.
  void take(WordPass& pass);
  void read_in(TextEncoding read);
};

// The memory the pass holds now, stop words left out: what it touched of the
// index's cache, the known keys and its batches, and what it reported of its
// chunks and source windows.
PeakMemory memory_held(const WordPass& pass);

// How the run shares the scan of a source out between threads, and the
// memory their chunks take from the budget.
struct PartSharing {
  uint32_t threads = 1;
  uint64_t part_bytes = 0;
  uint32_t chunk_words = 0;
  uint64_t memory = 0;
};

PartSharing share_parts(const RunSettings& settings, const RunLimits& limits);

// Runs the pass over every source in turn, into one index; the failure that
// stopped it, if any.
[[nodiscard]] RunFailure pass_all_sources(RunObjects objects, RunView& view, const RunSettings& settings,
                                          RunSources& sources, WordPass& pass, PassTotals& totals);

}  // namespace vocabulor
