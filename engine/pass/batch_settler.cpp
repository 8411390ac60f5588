#include "engine/pass/batch_settler.h"

#include "engine/pass/output_line.h"

namespace vocabulor {
namespace {

bool stop(WordPass& pass, RunStep step, const Status& cause) {
  pass.failure = RunFailure{step, cause};
  return false;
}

}  // namespace

bool settle_batch(WordPass& pass, WordBatch& batch, KnownKeys& known_keys) {
  const bool counting = pass.spool != nullptr;
  uint32_t settled = batch.size();
  Status settling;
  if (counting) {
    settling = batch.settle_counts(pass.index, known_keys);
    if (!settling.ok()) settled = 0;
  } else {
    settling = batch.settle(pass.index, known_keys, &settled);
  }
  const LineFormat format = LineFormat::from(pass.settings);
  for (uint32_t i = 0; i < settled; ++i) {
    if (!batch.is_new(i)) continue;
    ++pass.words_new;
    if (counting) {
      if (pass.spool->append(batch.text(i), batch.length(i))) continue;
      return stop(pass, RunStep::WriteTempFile, pass.spool->status());
    }
    if (!write_word_line(pass.output, format, batch.text(i), batch.length(i), 0)) {
      return stop(pass, RunStep::WriteOutput, pass.output.status());
    }
  }
  if (!settling.ok()) return stop(pass, RunStep::InsertWords, settling);
  batch.clear();
  return true;
}

bool settle_pass_batch(WordPass& pass) { return settle_batch(pass, pass.batch, pass.known_keys); }

bool offer_word(WordPass& pass, const WordKey& key, const char* text, uint32_t length, uint32_t occurrences) {
  // A key the index confirmed in an earlier batch is not new: frequent words
  // never wait in a batch, and are counted in memory.
  if (pass.spool == nullptr ? pass.known_keys.contains(key) : pass.known_keys.add_count(key, occurrences)) {
    return true;
  }
  return add_making_room([&pass]() -> WordBatch& { return pass.batch; }, key, text, length, occurrences,
                         [&pass] { return settle_pass_batch(pass); });
}

bool settle_kept_counts(WordPass& pass) {
  // The keys are in the index already: none is new, and none needs its text.
  KnownKeys none(0);
  bool settled = true;
  pass.known_keys.take_counts([&](const WordKey& key, uint32_t count) {
    if (!settled || pass.batch.add_distinct(key, "", 0, count)) return;
    settled = settle_batch(pass, pass.batch, none) && pass.batch.add_distinct(key, "", 0, count);
  });
  return settled && settle_batch(pass, pass.batch, none);
}

}  // namespace vocabulor
