#pragma once

// The stop words of a run: none, the built-in list in the front end's tree
// (which keeps them from run to run), or a file's words, with the built-in
// list when chosen too, in a tree of the run's own whose nodes count against
// the run's memory budget.

#include <cstdint>

#include "engine/run_limits.h"
#include "engine/run_settings.h"
#include "scan/word_rules.h"
#include "stopwords/stop_word_file.h"
#include "stopwords/stop_word_tree.h"
#include "support/cancel_request.h"
#include "support/status.h"

namespace vocabulor {

class RunStopWords {
 public:
  explicit RunStopWords(const RunLimits& limits);

  // Reads the stop-word file, when the settings name one, into the run's own
  // tree. Fails with StatusCode::Cancelled when stopped while waiting for
  // the file, NoMemory when the built-in list found no room.
  [[nodiscard]] Status load(const RunSettings& settings, const WordRules& rules, StopWordTree& kept,
                            const CancelRequest* cancel);
  // Loads the built-in list into the front end's tree when that is the one
  // used. Fails with NoMemory when a word of it could not be stored.
  [[nodiscard]] Status load_kept();
  const StopWordTree* tree() const { return tree_; }
  // Memory the run's own tree holds.
  uint64_t memory_bytes() const { return nodes_.bytes(); }

 private:
  StopWordRoom room_;
  StopWordNodes nodes_;  // outlives the tree that takes nodes from it
  StopWordTree own_;
  StopWordTree* tree_ = nullptr;
};

}  // namespace vocabulor
