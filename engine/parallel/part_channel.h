#pragma once

// The hand-over between one thread of a parallel pass and the thread that
// offers its words to the index: a few word batches go round between them.
// The worker takes an empty batch, fills it with a stretch of its part's
// words and hands it over; the index's thread takes the batches in the
// order they were handed over and gives each back once it has offered its
// words. With every batch in use, the worker waits: the memory stays fixed.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/pass/word_batch.h"
#include "support/status.h"

namespace vocabulor {

// A stretch of one part's words: each distinct word once, in the order of
// its first occurrence there, with the number of its occurrences.
struct PartChunk {
  WordBatch batch;
  uint64_t words_seen = 0;
  uint64_t words_kept = 0;
  uint64_t invalid_sequences = 0;  // in the part, on its last chunk
  bool part_ends = false;          // the last chunk of its part
  bool cancelled = false;          // the worker stopped on request
  bool source_changed = false;     // the worker's read of the mapping faulted
  Status read_failure;             // the worker could not map its part's bytes

  void start() {
    batch.clear();
    words_seen = words_kept = invalid_sequences = 0;
    part_ends = cancelled = source_changed = false;
    read_failure = Status();
  }
};

class PartChannel {
 public:
  // Reserves `chunks` batches of `words` words each; false without memory.
  bool reserve(uint32_t chunks, uint32_t words);

  // The worker's side. take_empty waits for a batch to fill; null once the
  // channel is closed.
  PartChunk* take_empty();
  void hand_over(PartChunk* chunk);

  // The index's side: waits for the next chunk handed over.
  PartChunk* take_full();
  void give_back(PartChunk* chunk);

  // Wakes both sides for good: the worker's take_empty returns null.
  void close();
  // Bytes of the batches' memory that their use keeps in memory; once the
  // worker is done.
  uint64_t memory_resident() const;

 private:
  std::vector<std::unique_ptr<PartChunk>> chunks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<PartChunk*> empty_;
  std::deque<PartChunk*> full_;
  bool closed_ = false;
};

}  // namespace vocabulor
