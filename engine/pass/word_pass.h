#pragma once

#include <utility>

#include "support/cancel_request.h"
#include "engine/pass/known_keys.h"
#include "engine/pass/word_batch.h"
#include "engine/pass/output_line.h"
#include "engine/pass/run_failure.h"
#include "engine/run_settings.h"
#include "engine/pass/word_spool.h"
#include "index/btree_handle.h"
#include "scan/unicode_word_scanner.h"
#include "scan/word_rules.h"
#include "scan/word_scanner.h"
#include "stopwords/stop_word_tree.h"
#include "support/output_stream.h"

namespace vocabulor {

// Everything the word pass reads and writes, gathered so the pass can run
// under the mapping guard.
struct WordPass {
  const RunSettings& settings;
  const WordRules& rules;  // what the run's scans take for words
  WordScanner& scanner;
  const StopWordTree* stop_tree;  // null: no stop words
  BTreeHandle& index;
  OutputStream& output;
  KnownKeys& known_keys;  // keys the index has confirmed, asked before it
  WordBatch& batch;       // words waiting for the index, with room reserved
  const CancelRequest* cancel = nullptr;  // stops the pass before the next word
  // Counting: each kept word adds one to its key's value in the index, and
  // new words go to the spool instead of the output.
  WordSpool* spool = nullptr;
  // The source the pass reads.
  SourceBlocks* source = nullptr;
  // Where the scans report progress.
  ProgressSink* progress = nullptr;
  // The scanner of decoded sources; null when the run reads every source
  // byte by byte with `scanner`.
  UnicodeWordScanner* unicode_scanner = nullptr;
  // How the pass read its source: settings.encoding resolved for the source
  // at the start of the pass (under the mapping guard, since detection reads
  // it), or, for a stream under Auto, where its first byte past ASCII was.
  TextEncoding encoding_read = TextEncoding::Ascii;
  // Set once a source of the run was decoded: the list is UTF-8 from then on,
  // and a later source that detection gives to the byte rules is read as
  // Windows-1252 (the same words where it is plain ASCII).
  bool list_is_unicode = false;
  // Whether the source's first bytes (kBinaryCheckBytes, or the first
  // window when that is shorter) hold a NUL byte while it is not read as
  // UTF-16: set at the start of the pass.
  bool looks_binary = false;
  // A run of the scripts without spaces met no ICU to cut it.
  bool dictionary_missing = false;
  // Threads that may share the scan of a source held whole in memory, the
  // bytes of source each takes at a time, and the words of the chunks they
  // hand over (engine/parallel/parallel_pass.h).
  uint32_t threads = 1;
  uint64_t part_bytes = 0;
  uint32_t chunk_words = 0;
  // A second batch for a parallel pass: filled while `batch` is settled on
  // a thread of its own; null to settle on the pass's thread.
  WordBatch* spare_batch = nullptr;
  // Invalid sequences the decoding scans of the pass met.
  uint64_t invalid_sequences = 0;
  // The bytes of the source that a parallel pass read; its own windows do
  // not move past the first.
  uint64_t bytes_read_in_parts = 0;
  // What the pass held besides the run's batches, for the run's peak memory:
  // the chunks of a parallel pass's threads (as far as they were filled)
  // and the source bytes its scans held at once.
  uint64_t chunk_bytes = 0;
  uint64_t window_bytes = 0;
  // Why the pass stops short, while it runs: set where the failure happens
  // (the settling thread of a parallel pass included) and handed back by the
  // pass's function (take_failure), which leaves it clear.
  RunFailure failure{};
  uint64_t words_seen = 0;
  uint64_t words_kept = 0;
  uint64_t words_new = 0;
};

// The failure a pass met, if any, leaving none in `pass`.
inline RunFailure take_failure(WordPass& pass) {
  RunFailure failure = std::move(pass.failure);
  pass.failure = RunFailure{};
  return failure;
}

// Resolves how the pass reads its source (pass.encoding_read), reading the
// start of a mapped source under the mapping guard. Fails with ReadSource
// when that read faulted.
[[nodiscard]] RunFailure start_word_pass(WordPass& pass);

// Walks every word of the source, once start_word_pass has resolved its
// encoding, on this thread: length filter, stop words, key, index, and a
// line in the output for each word the index takes as new. A failure stops
// the pass and is returned: ReadSource when a mapped source
// shrank, ReadStream (with the source's cause) when its bytes could not be
// read. A byte scan's word is as long as its bytes and lower-cased in ASCII;
// a decoded one is as long as its code points and folded with
// fold_utf8_word. A stream that decides its encoding part way goes on from
// there in a scan of the encoding decided, words that began before that
// point read as ASCII.
[[nodiscard]] RunFailure run_word_pass(WordPass& pass);

}  // namespace vocabulor
