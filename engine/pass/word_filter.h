#pragma once

// What every scanned word goes through on its way to the index: the length
// limits, the stop words, case folding and its key. The word pass filters a
// whole source this way; the parallel pass filters each part of one in a
// thread of its own.

#include <cstdint>

#include "engine/run_settings.h"
#include "key/word_key.h"
#include "scan/scanned_words.h"
#include "scan/word_scanner.h"
#include "stopwords/stop_word_tree.h"
#include "support/cancel_request.h"

namespace vocabulor {

// Room for a scanned word (at most kMaxWordLength bytes) folded to lower case
// and its terminator: the scanner's own buffer size, so every word fits.
inline constexpr uint32_t kLowerWordSize = kWordBufferSize;
static_assert(kLowerWordSize > kMaxWordLength, "a folded word and its terminator fit");

struct WordFilter {
  const RunSettings& settings;
  const StopWordTree* stop_tree;  // null: no stop words
  const CancelRequest* cancel;    // may be null
  uint64_t words_seen = 0;
  uint64_t words_kept = 0;
};

enum class FilterEnd : uint8_t { SourceEnd, Cancelled, TakerStopped };

// Hands each word of `words` that passes the filter to take(key, text,
// length), the text folded when the run is case-insensitive; ends at the
// end of the scan, on a cancel request, or when take returns false. Only
// trivially destructible locals live here: a fault in a mapped source returns
// from the scanner straight to the caller's mapping guard.
template <class Words, class Take>
FilterEnd filter_words(WordFilter& filter, Words words, Take take) {
  const RunSettings& settings = filter.settings;
  const StopWordTree* stop_tree = filter.stop_tree;
  const bool needs_lower = stop_tree != nullptr || settings.case_insensitive;
  // Folding can change a decoded word's length: fold it before measuring.
  const bool fold_first = settings.case_insensitive && !Words::kFoldingKeepsLength;
  char lower[kLowerWordSize];
  WordKey key;
  uint32_t length;
  uint32_t lower_length = 0;
  while ((length = words.next()) != 0) {
    ++filter.words_seen;
    if (filter.cancel != nullptr && filter.cancel->requested()) return FilterEnd::Cancelled;
    // The limits measure the word as it is written: folded when the run
    // folds and folding may change its length.
    if (fold_first) lower_length = words.lower(length, lower);
    const uint32_t counted =
        fold_first ? words.counted_length(lower, lower_length) : words.counted_length(words.word(), length);
    if (counted < settings.min_length || counted > settings.max_length) continue;
    if (needs_lower && !fold_first) lower_length = words.lower(length, lower);
    if (stop_tree != nullptr && stop_tree->find(lower) != nullptr) continue;
    ++filter.words_kept;
    const char* text = settings.case_insensitive ? lower : words.word();
    const uint32_t text_length = settings.case_insensitive ? lower_length : length;
    word_key_hash(text, static_cast<int32_t>(text_length), kWordKeySeed, &key);
    if (!take(key, text, text_length)) return FilterEnd::TakerStopped;
  }
  return FilterEnd::SourceEnd;
}

}  // namespace vocabulor
