#pragma once

// Settling a batch of first-seen words against the index: the one place
// where a pass's words meet the index and reach the output or the spool.
// The one-thread pass, the merge of lists and the parallel pass's settling
// thread all settle through here.

#include <cstdint>

#include "engine/pass/known_keys.h"
#include "engine/pass/word_batch.h"
#include "engine/pass/word_pass.h"
#include "key/word_key.h"

namespace vocabulor {

// Offers `batch` to the index, leaving out nothing but what `known_keys`
// knows, and writes its new words in source order, to the output or, when
// the pass counts, to the spool; empties the batch. False, with
// pass.failure set, when the pass must stop.
[[nodiscard]] bool settle_batch(WordPass& pass, WordBatch& batch, KnownKeys& known_keys);

// settle_batch for the pass's own batch and known keys.
[[nodiscard]] bool settle_pass_batch(WordPass& pass);

// Adds `occurrences` of a word to `batch`.
inline bool add_to_batch(WordBatch& batch, const WordKey& key, const char* text, uint32_t length,
                         uint32_t occurrences) {
  return occurrences == 1 ? batch.add(key, text, length) : batch.add_occurrences(key, text, length, occurrences);
}

// Adds a word to the batch that current() names; when it is full, asks
// make_room() to settle it or put an empty one in its place, and adds again
// (an empty batch takes any word). False when make_room() fails.
template <class CurrentBatch, class MakeRoom>
bool add_making_room(CurrentBatch current, const WordKey& key, const char* text, uint32_t length,
                     uint32_t occurrences, MakeRoom make_room) {
  if (add_to_batch(current(), key, text, length, occurrences)) return true;
  if (!make_room()) return false;
  return add_to_batch(current(), key, text, length, occurrences);
}

// Offers `occurrences` of a filtered word to the pass's batch, unless the
// index is known to hold its key already: then a pass that does not count
// leaves it out, and one that counts adds them to the known key's count.
// Settles the batch when it is full. False, with pass.failure set, when the
// pass must stop.
[[nodiscard]] bool offer_word(WordPass& pass, const WordKey& key, const char* text, uint32_t length,
                              uint32_t occurrences);

// Counting: adds the counts that the known keys kept to the index, through
// the pass's batch, once every batch of the pass is settled. False, with
// pass.failure set, when the pass must stop.
[[nodiscard]] bool settle_kept_counts(WordPass& pass);

}  // namespace vocabulor
