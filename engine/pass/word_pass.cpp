#include "engine/pass/word_pass.h"

#include <algorithm>

#include "engine/pass/batch_settler.h"
#include "engine/pass/word_filter.h"
#include "key/word_key.h"
#include "scan/scanned_words.h"
#include "scan/source_view.h"
#include "support/mapped_view.h"
#include "support/mapping_guard.h"

namespace vocabulor {
namespace {

bool stop(WordPass& pass, RunStep step, const Status& cause) {
  pass.failure = RunFailure{step, cause};
  return false;
}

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
  if (end == FilterEnd::SourceEnd) (void)settle_pass_batch(pass);  // a failure is in pass.failure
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
  if (encoding != TextEncoding::Ascii) pass.list_is_unicode = true;
  read_words(pass.rules, WordScanners{pass.scanner, pass.unicode_scanner}, *pass.source, encoding, from,
             pass.progress, [&pass](auto words) { pass_words(pass, words); });
}

// Scans the source on this thread, under the mapping guard.
void scan_whole_source(WordPass& pass) {
  SourceBlocks& source = *pass.source;
  scan_source(pass, pass.encoding_read, 0);
  // A stream read as ASCII so far that has met its first byte past it.
  while (!pass.failure.failed() && source.held()) {
    pass.encoding_read = read_as(pass, source.decided());
    source.resume();
    scan_source(pass, pass.encoding_read, source.held_at());
  }
  if (pass.encoding_read != TextEncoding::Ascii) {
    pass.invalid_sequences = pass.unicode_scanner->invalid_sequences();
    pass.dictionary_missing = pass.unicode_scanner->dictionary_missing();
  }
}

// Whether the source's head holds NUL bytes. A mapped source is read through
// a view of its own, unmapped at once: the pass's first window is not
// touched, so that its pages stay out of memory until a scan reads them.
bool source_looks_binary(SourceBlocks& source) {
  const SourceView* mapped = source.mapped_source();
  if (mapped == nullptr) {
    const SourceWindow& first = source.window();
    return first.offset == 0 && first.base != nullptr && looks_binary(first.base, first.length);
  }
  MappedView head;
  const uint64_t length = std::min<uint64_t>(mapped->size(), kBinaryCheckBytes);
  if (length == 0 || !mapped->map(0, length, head).ok()) return false;
  bool binary = false;
  const bool read = run_guarding_mapping(head.range(), [&head, length, &binary] {
    binary = looks_binary(head.bytes(), static_cast<uint32_t>(length));
  });
  return read && binary;
}

}  // namespace

RunFailure start_word_pass(WordPass& pass) {
  SourceBlocks& source = *pass.source;
  pass.invalid_sequences = 0;
  // Detection reads a mapped source: under the mapping guard.
  const bool read = run_guarding_mapping(source.mapped_range(), [&pass] {
    const SourceEncodingStart start = pass.source->start_encoding(pass.settings.encoding);
    pass.encoding_read = read_as(pass, start.encoding);
  });
  if (!read) return RunFailure{RunStep::ReadSource, Status()};
  const bool utf16 = pass.encoding_read == TextEncoding::Utf16LE || pass.encoding_read == TextEncoding::Utf16BE;
  pass.looks_binary = !utf16 && source_looks_binary(source);
  return RunFailure{};
}

RunFailure run_word_pass(WordPass& pass) {
  SourceBlocks& source = *pass.source;
  pass.failure = RunFailure{};
  if (source.status().ok() &&
      !run_guarding_mapping(source.mapped_range(), [&pass] { scan_whole_source(pass); })) {
    stop(pass, RunStep::ReadSource, Status());
  } else if (!pass.failure.failed() && !source.status().ok()) {
    stop(pass, RunStep::ReadStream, source.status());
  }
  return take_failure(pass);
}

}  // namespace vocabulor
