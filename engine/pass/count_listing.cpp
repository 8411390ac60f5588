#include "engine/pass/count_listing.h"

#include "key/word_key.h"
#include "scan/word_scanner.h"

namespace vocabulor {
namespace {

// Looks up the counts of the batch and writes its words in spool order.
RunFailure write_batch(WordBatch& batch, BTreeHandle& index, const LineFormat& format,
                       OutputStream& output) {
  // Every spooled word went into the index: a missing one is a damaged index.
  const Status found = batch.find_counts(index);
  if (!found.ok()) return RunFailure{RunStep::InsertWords, found};
  for (uint32_t i = 0; i < batch.size(); ++i) {
    if (!write_word_line(output, format, batch.text(i), batch.length(i), batch.count(i))) {
      return RunFailure{RunStep::WriteOutput, output.status()};
    }
  }
  batch.clear();
  return RunFailure{};
}

}  // namespace

RunFailure write_counted_words(WordSpool& spool, BTreeHandle& index, WordBatch& batch,
                               const LineFormat& format, OutputStream& output,
                               const CancelRequest* cancel) {
  if (!spool.rewind()) return RunFailure{RunStep::WriteTempFile, spool.status()};
  batch.clear();
  char word[kMaxWordLength + 1];
  uint32_t length = 0;
  int got;
  while ((got = spool.next(word, &length)) > 0) {
    if (cancel != nullptr && cancel->requested()) return RunFailure{RunStep::Cancel, Status()};
    WordKey key;
    word_key_hash(word, static_cast<int32_t>(length), kWordKeySeed, &key);
    if (batch.add_distinct(key, word, length)) continue;
    const RunFailure failure = write_batch(batch, index, format, output);
    if (failure.failed()) return failure;
    batch.add_distinct(key, word, length);  // an empty batch takes any word
  }
  if (got != 0) return RunFailure{RunStep::WriteTempFile, spool.status()};
  return write_batch(batch, index, format, output);
}

}  // namespace vocabulor
