#pragma once

// The words of a source as its readers take them, whichever scanner reads
// it: the byte scanner for the byte rules (TextEncoding::Ascii), the decoding
// scanner for every other encoding. read_words is the one place that makes
// that choice; the word pass, the parallel pass and the stop-word file all
// read through it.

#include <cstdint>

#include "scan/grapheme_clusters.h"
#include "scan/progress_sink.h"
#include "scan/source_blocks.h"
#include "scan/source_encoding.h"
#include "scan/unicode_word_scanner.h"
#include "scan/word_rules.h"
#include "scan/word_scanner.h"
#include "support/ascii_case.h"

namespace vocabulor {

// The words of a byte scan: as long as their bytes, lower-cased in ASCII.
// counted_length measures a word as written, the scanned one or its lower
// case (text[0..length)).
struct ByteWords {
  WordScanner& scanner;
  uint32_t next() { return scanner.next_word(); }
  const char* word() const { return scanner.word; }
  static constexpr bool kFoldingKeepsLength = true;
  static uint32_t counted_length(const char*, uint32_t length) { return length; }
  // Writes the lowercase word and a terminator to out[0..kWordBufferSize).
  uint32_t lower(uint32_t length, char* out) const {
    for (uint32_t i = 0; i < length; ++i) out[i] = ascii_lower(scanner.word[i]);
    out[length] = '\0';
    return length;
  }
};

// The words of a decoded scan, in NFC: as long as their code points, folded
// to lowercase NFC, which may change their byte length.
struct UnicodeWords {
  UnicodeWordScanner& scanner;
  uint32_t next() { return scanner.next_word(); }
  const char* word() const { return scanner.word; }
  static constexpr bool kFoldingKeepsLength = false;
  // Most words were counted by the scan: letters that are each a cluster of
  // their own.
  uint32_t counted_length(const char* text, uint32_t length) const {
    const uint32_t counted = text == scanner.word ? scanner.grapheme_clusters() : 0;
    return counted != 0 ? counted : count_utf8_grapheme_clusters(text, length);
  }
  uint32_t lower(uint32_t length, char* out) const { return fold_utf8_word(scanner.word, length, out).length; }
};

// The scanners a reader owns; `decoding` may be null when it reads
// everything by the byte rules.
struct WordScanners {
  WordScanner& bytes;
  UnicodeWordScanner* decoding;
};

// Starts the scanner for `encoding` on `blocks` at `from` under `rules`,
// reporting to `progress` (may be null), and returns read(words) with its
// words as ByteWords or UnicodeWords. Declares no locals: a fault in a mapped
// source may leave it straight for the caller's mapping guard.
template <class Read>
auto read_words(const WordRules& rules, WordScanners scanners, SourceBlocks& blocks, TextEncoding encoding,
                uint64_t from, ProgressSink* progress, Read read) {
  if (encoding == TextEncoding::Ascii) {
    scanners.bytes.table = rules.table();
    scanners.bytes.begin(blocks, from, progress);
    return read(ByteWords{scanners.bytes});
  }
  scanners.decoding->begin(blocks, encoding, from, progress);
  scanners.decoding->word_roles = rules.roles();
  return read(UnicodeWords{*scanners.decoding});
}

}  // namespace vocabulor
