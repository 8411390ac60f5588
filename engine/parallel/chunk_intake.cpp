#include "engine/parallel/chunk_intake.h"

#include <utility>

#include "engine/pass/batch_settler.h"

namespace vocabulor {

Status ChunkIntake::start() {
  pass_.batch.clear();
  if (spare_ == nullptr) return Status();
  spare_->clear();
  return settler_.start();
}

bool ChunkIntake::offer(const WordKey& key, const char* text, uint32_t length, uint32_t occurrences) {
  if (spare_ == nullptr) return offer_word(pass_, key, text, length, occurrences);
  // This thread keeps the known keys (and their counts), as the pass's
  // thread does when it settles its own batches.
  const bool counting = pass_.spool != nullptr;
  if (counting ? pass_.known_keys.add_count(key, occurrences) : pass_.known_keys.contains(key)) return true;
  // Once a full batch is handed over, the settle thread has emptied the
  // spare: it settles one batch at a time.
  return add_making_room([this]() -> WordBatch& { return *filling_; }, key, text, length, occurrences, [this] {
    if (!hand_over()) return false;
    std::swap(filling_, spare_);
    return !settler_.index_outgrew_cache() || join_batches();
  });
}

bool ChunkIntake::finish(bool settle_rest) {
  if (spare_ == nullptr) return !settle_rest || settle_pass_batch(pass_);
  const bool handed = !settle_rest || hand_over();
  settler_.finish();
  return handed && !pass_.failure.failed();
}

// The keys of a batch handed over are in the index before the next batch is
// settled: later words with those keys are not new, and a counting pass
// counts them in memory (the batch carries the occurrences before).
bool ChunkIntake::hand_over() {
  for (uint32_t i = 0; i < filling_->size(); ++i) pass_.known_keys.remember(filling_->key(i));
  return settler_.hand_over(*filling_);
}

// Waits for the batch handed over, then gives both batches' memory to the
// pass's batch. Later passes of the run settle on their own thread too: a
// spare without memory is no spare.
bool ChunkIntake::join_batches() {
  settler_.finish();
  if (pass_.failure.failed()) return false;
  // The two swap places as they fill: the pass's batch stays, the other
  // goes, and stays empty for the rest of the run.
  WordBatch& other = *pass_.spare_batch;
  const uint32_t words = pass_.batch.capacity() + other.capacity();
  other.release();
  spare_ = nullptr;
  filling_ = &pass_.batch;
  if (pass_.batch.reserve(words)) return true;
  pass_.failure = RunFailure{RunStep::NoMemory, Status::failure(StatusCode::NoMemory, "No room for the batch of words")};
  return false;
}

}  // namespace vocabulor
