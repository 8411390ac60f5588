#include "engine/word_pass.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/parallel_pass.h"
#include "engine/word_filter.h"
#include "key/word_key.h"
#include "support/mapping_guard.h"

namespace vocabulor {
namespace {

bool stop(WordPass& pass, RunStep step, const Status& cause) {
  pass.failure = RunFailure{step, cause};
  return false;
}

// Offers `batch` to the index and writes its new words in source order,
// to the output or, when counting, to the spool. False when the pass must
// stop (pass.failure says why).
bool settle_batch(WordPass& pass, WordBatch& batch, KnownKeys& known_keys) {
  const bool counting = pass.spool != nullptr;
  uint32_t settled = batch.size();
  if (counting) {
    if (!batch.settle_counts(pass.index, known_keys)) settled = 0;
  } else {
    settled = batch.settle(pass.index, known_keys);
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
  if (settled != batch.size()) {
    return stop(pass, RunStep::InsertWords, pass.index.last_status);
  }
  batch.clear();
  return true;
}

bool settle_batch(WordPass& pass) { return settle_batch(pass, pass.batch, pass.known_keys); }

// The loop itself, under the mapping guard (see filter_words).
template <class Words>
void pass_words(WordPass& pass, Words words) {
  WordFilter filter{pass.settings, pass.stop_tree, pass.cancel};
  pass.batch.clear();
  const FilterEnd end = filter_words(filter, words, [&pass](const WordKey& key, const char* text, uint32_t length) {
    return offer_word(pass, key, text, length, 1);
  });
  pass.words_seen += filter.words_seen;
  pass.words_kept += filter.words_kept;
  if (end == FilterEnd::Cancelled) stop(pass, RunStep::Cancel, Status());
  if (end == FilterEnd::SourceEnd) settle_batch(pass);
}

// What the run reads a source in that detection gave `detected`: a stream
// or file that detection gives to the byte rules is read as Windows-1252 once
// the list is UTF-8; without a decoding scanner everything is bytes.
TextEncoding read_as(const WordPass& pass, TextEncoding detected) {
  if (pass.unicode_scanner == nullptr) return TextEncoding::Ascii;
  if (pass.list_is_unicode && pass.settings.encoding == SourceEncoding::Auto &&
      detected == TextEncoding::Ascii) {
    return TextEncoding::Windows1252;
  }
  return detected;
}

// Scans the source from `from` on in `encoding` until it ends, fails or holds.
void scan_source(WordPass& pass, TextEncoding encoding, uint64_t from) {
  const RunSettings& settings = pass.settings;
  SourceBlocks& source = *pass.source;
  // The byte scanner reads ASCII as it always read; the decoding one the rest.
  if (encoding == TextEncoding::Ascii) {
    pass.scanner.begin(source, from, pass.progress);
    pass_words(pass, ByteWords{pass.scanner});
    return;
  }
  pass.list_is_unicode = true;
  UnicodeWordScanner& decoder = *pass.unicode_scanner;
  decoder.begin(source, encoding, from, pass.progress);
  decoder.word_roles =
      unicode_word_roles(settings.break_apostrophe, settings.break_hyphen, settings.break_underscore);
  pass_words(pass, UnicodeWords{decoder});
}

// Decides how the source is read, under the mapping guard: detection
// reads a mapped source.
void start_encoding(void* context) {
  WordPass& pass = *static_cast<WordPass*>(context);
  const SourceEncodingStart start = pass.source->start_encoding(pass.settings.encoding);
  pass.encoding_read = read_as(pass, start.encoding);
}

// Scans the source on this thread, under the mapping guard.
void scan_whole_source(void* context) {
  WordPass& pass = *static_cast<WordPass*>(context);
  SourceBlocks& source = *pass.source;
  scan_source(pass, pass.encoding_read, 0);
  // A stream read as ASCII so far that has met its first byte past it.
  while (!pass.failure.failed() && source.held()) {
    pass.encoding_read = read_as(pass, source.decided());
    source.resume();
    scan_source(pass, pass.encoding_read, source.held_at());
  }
  if (pass.encoding_read != TextEncoding::Ascii) pass.invalid_sequences = pass.unicode_scanner->invalid_sequences();
}

}  // namespace

bool settle_word_batch(WordPass& pass) { return settle_batch(pass); }

bool settle_filled_batch(WordPass& pass, WordBatch& batch, KnownKeys& known_keys) {
  return settle_batch(pass, batch, known_keys);
}

bool offer_word(WordPass& pass, const WordKey& key, const char* text, uint32_t length, uint32_t occurrences) {
  // A key the index confirmed in an earlier batch is not new: frequent words
  // never wait in a batch, except to be counted.
  if (pass.spool == nullptr && pass.known_keys.contains(key)) return true;
  if (occurrences == 1 ? pass.batch.add(key, text, length)
                       : pass.batch.add_occurrences(key, text, length, occurrences)) {
    return true;
  }
  if (!settle_batch(pass)) return false;
  return pass.batch.add_occurrences(key, text, length, occurrences);  // an empty batch takes any word
}

void run_word_pass(WordPass& pass) {
  SourceBlocks& source = *pass.source;
  pass.invalid_sequences = 0;
  if (!run_guarding_mapping(source.mapped_base(), source.mapped_size(), start_encoding, &pass)) {
    stop(pass, RunStep::ReadSource, Status());
    return;
  }
  std::vector<uint64_t> bounds;
  if (source.status().ok() && parallel_parts(pass, pass.encoding_read, &bounds)) {
    if (pass.encoding_read != TextEncoding::Ascii) pass.list_is_unicode = true;
    run_parallel_pass(pass, pass.encoding_read, bounds);
    return;
  }
  if (pass.failure.failed()) return;
  if (source.status().ok() &&
      !run_guarding_mapping(source.mapped_base(), source.mapped_size(), scan_whole_source, &pass)) {
    stop(pass, RunStep::ReadSource, Status());
    return;
  }
  if (!pass.failure.failed() && !source.status().ok()) stop(pass, RunStep::ReadStream, source.status());
}

}  // namespace vocabulor
