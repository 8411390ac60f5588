#pragma once

// Stop words from a file of the user's: words separated by spaces or line
// ends, a line whose first non-blank character is '#' a comment. The file is
// read in the encoding resolve_encoding gives for its bytes, by the scanners
// that read a source under the same word rules (scan/scanned_words.h), and
// each word is stored lower-cased as the run looks words up: in ASCII after a
// byte scan, folded with fold_utf8_word from its NFC after a decoded one. The
// file and its words count against the run's memory budget.

#include <cstdint>
#include <memory>
#include <vector>

#include "scan/source_encoding.h"
#include "scan/word_rules.h"
#include "stopwords/stop_word_tree.h"
#include "support/cancel_request.h"
#include "support/status.h"

namespace vocabulor {

// Nodes for a stop-word tree, taken from blocks that together hold at most
// `limit` bytes. A node is given back only with its block, when the
// allocator goes, which must be after the tree.
class StopWordNodes final : public NodeAllocator {
 public:
  explicit StopWordNodes(uint64_t limit) : limit_(limit) {}
  StopWordNodes(const StopWordNodes&) = delete;
  StopWordNodes& operator=(const StopWordNodes&) = delete;

  // Null once the limit is reached (over_limit()) or the heap has no block
  // left (out_of_memory()).
  TstNode* allocate() override;
  void release(TstNode*) override {}

  uint64_t bytes() const { return uint64_t{blocks_.size()} * sizeof(TstNode) * kBlockNodes; }
  bool over_limit() const { return over_limit_; }
  bool out_of_memory() const { return out_of_memory_; }

 private:
  static constexpr uint32_t kBlockNodes = 1024;
  uint64_t limit_;
  std::vector<std::unique_ptr<TstNode[]>> blocks_;
  uint32_t used_in_last_ = kBlockNodes;
  bool over_limit_ = false;
  bool out_of_memory_ = false;
};

// Where the words of a stop-word file may go.
struct StopWordRoom {
  uint64_t limit = 0;   // bytes the file and its nodes may each take
  uint64_t budget = 0;  // the run's whole budget, named when they do not fit
};

// How the run reads words, for its stop-word file.
struct StopWordReading {
  const WordRules& rules;
  SourceEncoding encoding;  // as asked for the sources
};

// Adds the file's words to `tree`, whose nodes come from `nodes`. Fails when
// the file cannot be read to its end, or when it or its words take more
// than room.limit (the cause gives the file's size and room.budget).
// Waiting for a FIFO's writer or its bytes stops when `cancel` is requested:
// the load then fails with StatusCode::Cancelled.
[[nodiscard]] Status load_stop_word_file(const char* path, const StopWordReading& reading, StopWordTree& tree,
                                         const StopWordNodes& nodes, const StopWordRoom& room,
                                         const CancelRequest* cancel);

// The cause of stop words that do not fit: "<size> of stop words do not fit
// in the memory budget of <budget>", the size preceded by "more than" when
// the file's end was not reached.
Status stop_words_do_not_fit(uint64_t size, bool whole_file, uint64_t budget);

}  // namespace vocabulor
