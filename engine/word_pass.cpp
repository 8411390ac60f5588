#include "engine/word_pass.h"

#include <cstdio>
#include <cstring>

#include "key/word_key.h"
#include "support/ascii_case.h"
#include "support/mapping_guard.h"

namespace vocabulor {
namespace {

// Room for a scanned word (at most kMaxWordLength bytes) folded to lower case
// and its terminator: the scanner's own buffer size, so every word fits.
constexpr uint32_t kLowerWordSize = kWordBufferSize;
static_assert(kLowerWordSize > kMaxWordLength, "a folded word and its terminator fit");

void lower_case_copy(const char* word, uint32_t length, char* out) {
  for (uint32_t i = 0; i < length; ++i) out[i] = ascii_lower(word[i]);
  out[length] = '\0';
}

bool outside_limits(uint32_t length, const RunSettings& settings) {
  auto n = static_cast<int32_t>(length);
  return n < static_cast<int32_t>(settings.min_length) ||
         n > static_cast<int32_t>(settings.max_length);
}

bool stop(WordPass& pass, RunStep step, const Status& cause) {
  pass.failure = RunFailure{step, cause};
  return false;
}

// Offers the batch to the index and writes its new words in source order,
// to the output or, when counting, to the spool. False when the pass must
// stop (pass.failure says why).
bool settle_batch(WordPass& pass) {
  WordBatch& batch = pass.batch;
  const bool counting = pass.spool != nullptr;
  uint32_t settled = batch.size();
  if (counting) {
    if (!batch.settle_counts(pass.index, pass.known_keys)) settled = 0;
  } else {
    settled = batch.settle(pass.index, pass.known_keys);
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

// The words of a byte scan: as long as their bytes, lower-cased in ASCII.
struct ByteWords {
  WordScanner& scanner;
  uint32_t next() { return scanner.next_word(); }
  const char* word() const { return scanner.word; }
  uint32_t counted_length(uint32_t length) const { return length; }
  uint32_t lower(uint32_t length, char* out) const {
    lower_case_copy(scanner.word, length, out);
    return length;
  }
};

// The words of a decoded scan: as long as their code points, folded to
// lowercase NFC, which may change their byte length.
struct UnicodeWords {
  UnicodeWordScanner& scanner;
  uint32_t next() { return scanner.next_word(); }
  const char* word() const { return scanner.word; }
  uint32_t counted_length(uint32_t) const { return scanner.code_points(); }
  uint32_t lower(uint32_t length, char* out) const {
    return fold_utf8_word(scanner.word, length, out).length;
  }
};

// The loop itself. Only trivially destructible locals live here: a fault in
// the mapped source returns from the scanner straight to the guard.
template <class Words>
void pass_words(WordPass& pass, Words words) {
  const RunSettings& settings = pass.settings;
  const StopWordTree* stop_tree = pass.stop_tree;
  const bool needs_lower = stop_tree != nullptr || settings.case_insensitive;
  char lower[kLowerWordSize];
  WordKey key;
  uint32_t length;
  uint32_t lower_length = 0;
  pass.batch.clear();
  while ((length = words.next()) != 0) {
    ++pass.words_seen;
    if (pass.cancel != nullptr && pass.cancel->requested()) {
      stop(pass, RunStep::Cancel, Status());
      return;
    }
    if (outside_limits(words.counted_length(length), settings)) continue;
    if (needs_lower) lower_length = words.lower(length, lower);
    if (stop_tree != nullptr && stop_tree->find(lower) != nullptr) continue;
    ++pass.words_kept;
    const char* text = settings.case_insensitive ? lower : words.word();
    const uint32_t text_length = settings.case_insensitive ? lower_length : length;
    word_key_hash(text, static_cast<int32_t>(text_length), kWordKeySeed, &key);
    // A key the index confirmed in an earlier batch is not new: frequent
    // words never wait in a batch, except to be counted.
    if (pass.spool == nullptr && pass.known_keys.contains(key)) continue;
    if (pass.batch.add(key, text, text_length)) continue;
    if (!settle_batch(pass)) return;
    pass.batch.add(key, text, text_length);  // an empty batch takes any word
  }
  settle_batch(pass);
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

void word_pass_body(void* context) {
  WordPass& pass = *static_cast<WordPass*>(context);
  SourceBlocks& source = *pass.source;
  const SourceEncodingStart start = source.start_encoding(pass.settings.encoding);
  if (!source.status().ok()) return;
  pass.encoding_read = read_as(pass, start.encoding);
  scan_source(pass, pass.encoding_read, 0);
  // A stream read as ASCII so far that has met its first byte past it.
  while (!pass.failure.failed() && source.held()) {
    pass.encoding_read = read_as(pass, source.decided());
    source.resume();
    scan_source(pass, pass.encoding_read, source.held_at());
  }
}

}  // namespace

bool settle_word_batch(WordPass& pass) { return settle_batch(pass); }

void run_word_pass(WordPass& pass) {
  SourceBlocks& source = *pass.source;
  if (!run_guarding_mapping(source.mapped_base(), source.mapped_size(), word_pass_body, &pass)) {
    stop(pass, RunStep::ReadSource, Status());
    return;
  }
  if (!pass.failure.failed() && !source.status().ok()) stop(pass, RunStep::ReadStream, source.status());
}

}  // namespace vocabulor
