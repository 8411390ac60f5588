#pragma once

// Where the chunks' words go in a parallel pass: into the pass's batch,
// settled on the pass's thread when it is full; or, with a spare batch, into
// batches that the settle thread settles while this thread fills the other
// one. Once the index outgrows its page cache, every settle walks leaves
// read from the index file and the number of batches sets the run's time:
// the two halves then become one batch of the whole share, settled on this
// thread, for the rest of the run.

#include <cstdint>

#include "engine/parallel/settle_thread.h"
#include "engine/pass/word_batch.h"
#include "engine/pass/word_pass.h"
#include "key/word_key.h"
#include "support/status.h"

namespace vocabulor {

class ChunkIntake {
 public:
  explicit ChunkIntake(WordPass& pass)
      : pass_(pass),
        settler_(pass),
        filling_(&pass.batch),
        spare_(pass.spare_batch != nullptr && pass.spare_batch->capacity() > 0 ? pass.spare_batch : nullptr) {}

  // Fails when the settle thread could not be started.
  [[nodiscard]] Status start();
  // False when the pass must stop: a settle failed (pass.failure says why
  // once finish() has returned).
  [[nodiscard]] bool offer(const WordKey& key, const char* text, uint32_t length, uint32_t occurrences);
  // Settles the words still waiting, unless the pass stopped short, and
  // waits for the settle thread. False when a settle failed.
  bool finish(bool settle_rest);
  // Fetches ahead what offering `key` will read.
  void prefetch(const WordKey& key) const {
    pass_.known_keys.prefetch(key);
    filling_->prefetch(key);
  }

 private:
  bool hand_over();
  bool join_batches();

  WordPass& pass_;
  SettleThread settler_;
  WordBatch* filling_;
  WordBatch* spare_;
};

}  // namespace vocabulor
