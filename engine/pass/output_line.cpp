#include "engine/pass/output_line.h"

#include <cstdio>

#include "scan/grapheme_clusters.h"
#include "scan/unicode_text.h"

namespace vocabulor {
namespace {

// The grapheme clusters of a word that is UTF-8, else its bytes. A byte scan
// hands out ASCII or raw Windows-1252 (its only word bytes past ASCII are
// continuation bytes, never a whole sequence), so its words keep their byte
// length; a decoded scan's words are always UTF-8.
uint32_t written_length(const char* text, uint32_t length) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  for (uint32_t at = 0; at < length;) {
    const DecodedCodePoint step = decode_utf8(bytes + at, length - at);
    if (!step.valid) return length;
    at += step.length;
  }
  return count_utf8_grapheme_clusters(text, length);
}

}  // namespace

bool write_word_line(OutputStream& output, const LineFormat& format, const char* text,
                     uint32_t length, uint32_t count) {
  char prefix[32];
  int used = 0;
  if (format.counts) used += snprintf(prefix, sizeof prefix, "%7u  ", count);
  if (format.word_size) used += snprintf(prefix + used, sizeof prefix - used, "%3u  ",
                     written_length(text, length));
  if (used > 0 && !output.write(prefix, static_cast<size_t>(used))) return false;
  if (!output.write(text, length)) return false;
  return format.lf ? output.write("\n", 1) : output.write("\r\n", 2);
}

}  // namespace vocabulor
