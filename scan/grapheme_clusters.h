#pragma once

// Extended grapheme clusters, what a reader counts as the characters of a
// word: a letter with its marks, a Hangul syllable of jamo, an emoji with its
// modifiers and joined emoji. Nothing here allocates.

#include <cstdint>
#include <span>

#include "scan/unicode_tables.h"

namespace vocabulor {

// Follows a text one code point at a time and tells where clusters begin.
class GraphemeCounter {
 public:
  // Whether a cluster begins at the code point with properties `next`; it
  // is then part of the text before the next call.
  bool begins_cluster(UnicodeBreakProps next);

 private:
  bool started_ = false;
  GraphemeBreak last_ = GraphemeBreak::Other;
  uint32_t regional_ = 0;  // regional indicators in a row before `next`
  // An Extended_Pictographic code point, then only Extend, seen last; and
  // that followed by one ZWJ.
  bool pictographic_run_ = false;
  bool pictographic_zwj_ = false;
};

// The extended grapheme clusters in `text`.
uint32_t count_grapheme_clusters(std::span<const char32_t> text);

// The extended grapheme clusters in the UTF-8 text[0..length); an invalid
// sequence counts as one cluster of its own.
uint32_t count_utf8_grapheme_clusters(const char* text, uint32_t length);

}  // namespace vocabulor
