#include "app/word_pass.h"

#include <cstdio>
#include <cstring>

#include "index/word_key.h"
#include "support/mapping_guard.h"

namespace vocabulor {
namespace {

// Folds only "A".."Z"; every other byte stays as it is (no locale).
void lower_case_copy(const char* word, uint32_t length, char* out) {
  for (uint32_t i = 0; i < length; ++i) {
    char c = word[i];
    out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  out[length] = '\0';
}

bool outside_limits(uint32_t length, const RunSettings& settings) {
  auto n = static_cast<int32_t>(length);
  return n < static_cast<int32_t>(settings.min_length) ||
         n > static_cast<int32_t>(settings.max_length);
}

// Offers the batch to the index and writes its new words in source order.
// False when the pass must stop (the result says why).
bool settle_batch(WordPass& pass) {
  WordBatch& batch = pass.batch;
  const uint32_t settled = batch.settle(pass.index, pass.known_keys);
  for (uint32_t i = 0; i < settled; ++i) {
    if (!batch.is_new(i)) continue;
    ++pass.words_new;
    if (!write_word_line(pass.output, LineFormat::from(pass.settings), batch.text(i), batch.length(i), 0)) {
      pass.result = WordPassResult::OutputFailed;
      return false;
    }
  }
  if (settled != batch.size()) {
    pass.result = WordPassResult::InsertFailed;
    return false;
  }
  batch.clear();
  return true;
}

// Counts one occurrence of the word with `key`; a new word goes to the spool.
// The known keys only choose which index operation to try first.
bool count_word(WordPass& pass, const WordKey& key, const char* text, uint32_t length) {
  bool found = false;
  if (pass.known_keys.contains(key)) {
    if (!pass.index.add_to_value(&key, 1, &found)) return false;
    if (found) return true;
  }
  if (pass.index.insert_key(&key, 1)) {
    pass.known_keys.remember(key);
    ++pass.words_new;
    if (!pass.spool->append(text, length)) pass.result = WordPassResult::SpoolFailed;
    return pass.result == WordPassResult::Completed;
  }
  if (pass.index.last_error != IndexError::DuplicateKey) return false;
  if (!pass.index.add_to_value(&key, 1, &found) || !found) return false;
  pass.known_keys.remember(key);
  return true;
}

// The loop itself. Only trivially destructible locals live here: a fault in
// the mapped source returns from the scanner straight to the guard.
void word_pass_body(void* context) {
  WordPass& pass = *static_cast<WordPass*>(context);
  const RunSettings& settings = pass.settings;
  const StopWordTree* stop_tree = pass.stop_tree;
  const bool needs_lower = stop_tree != nullptr || settings.case_insensitive;
  char lower[kWordBufferSize + 4];
  WordKey key;
  uint32_t length;
  pass.batch.clear();
  while ((length = pass.scanner.next_word()) != 0) {
    ++pass.words_seen;
    if (pass.cancel != nullptr && pass.cancel->requested()) {
      pass.result = WordPassResult::Cancelled;
      return;
    }
    if (outside_limits(length, settings)) continue;
    if (needs_lower) lower_case_copy(pass.scanner.word, length, lower);
    if (stop_tree != nullptr && stop_tree->find(lower) != nullptr) continue;
    ++pass.words_kept;
    const char* text = settings.case_insensitive ? lower : pass.scanner.word;
    word_key_hash(text, static_cast<int32_t>(length), kWordKeySeed, &key);
    if (pass.spool != nullptr) {
      if (count_word(pass, key, text, length)) continue;
      if (pass.result == WordPassResult::Completed) pass.result = WordPassResult::InsertFailed;
      return;
    }
    // A key the index confirmed in an earlier batch is not new: frequent
    // words never wait in a batch.
    if (pass.known_keys.contains(key)) continue;
    if (pass.batch.full(length) && !settle_batch(pass)) return;
    pass.batch.add(key, text, length);
  }
  settle_batch(pass);
}

}  // namespace

void run_word_pass(WordPass& pass) {
  const uint8_t* base = pass.source_view.base();
  uint64_t size = pass.source_view.size();
  if (!run_guarding_mapping(base, size, word_pass_body, &pass)) {
    pass.result = WordPassResult::SourceChanged;
  }
}

}  // namespace vocabulor
