#pragma once

// Per-code-point Unicode properties for word scanning and normalisation, read
// from static tables (scan/unicode_tables.cpp, generated from the Unicode
// Character Database by tools/gen_unicode_tables.py). No lookup allocates.
// Every function accepts any char32_t: values past U+10FFFF answer like an
// unassigned code point (class Other, lowercase itself, class 0, quick-check
// Yes, no decomposition, no composition).

#include <cstddef>
#include <cstdint>

namespace vocabulor {

// General Category L* is Letter, M* is Mark, everything else Other.
enum class UnicodeWordClass : uint8_t { Other = 0, Letter = 1, Mark = 2 };

// The NFC_QC property: Yes never changes under NFC, No never appears in NFC,
// Maybe may combine with what precedes it.
enum class UnicodeNfcQuickCheck : uint8_t { Yes = 0, Maybe = 1, No = 2 };

struct UnicodeNormalizationProps {
  uint8_t combining_class;
  UnicodeNfcQuickCheck quick_check;
};

// The longest full canonical decomposition of one code point.
inline constexpr std::size_t UnicodeMaxDecompositionLength = 4;

// The Word_Break property, numbered as tools/gen_unicode_tables.py writes it.
enum class WordBreak : uint8_t {
  Other,
  CR,
  LF,
  Newline,
  Extend,
  ZWJ,
  RegionalIndicator,
  Format,
  Katakana,
  HebrewLetter,
  ALetter,
  SingleQuote,
  DoubleQuote,
  MidNumLet,
  MidLetter,
  MidNum,
  Numeric,
  ExtendNumLet,
  WSegSpace,
};

// The Grapheme_Cluster_Break property, numbered likewise.
enum class GraphemeBreak : uint8_t {
  Other,
  CR,
  LF,
  Control,
  Extend,
  ZWJ,
  RegionalIndicator,
  Prepend,
  SpacingMark,
  L,
  V,
  T,
  LV,
  LVT,
};

// The properties that segment text into words and grapheme clusters, in one
// look-up: Word_Break, Grapheme_Cluster_Break, Extended_Pictographic, and
// whether the code point makes a word segment a word (a letter) or is left
// out of a word as written (the soft hyphen and the tatweel).
struct UnicodeBreakProps {
  uint16_t bits;

  WordBreak word() const { return static_cast<WordBreak>(bits & 0x1F); }
  GraphemeBreak grapheme() const { return static_cast<GraphemeBreak>((bits >> 5) & 0xF); }
  bool pictographic() const { return ((bits >> 9) & 1u) != 0; }
  bool letter() const { return ((bits >> 10) & 1u) != 0; }
  bool dropped() const { return ((bits >> 11) & 1u) != 0; }
};

UnicodeBreakProps unicode_break_props(char32_t c);

UnicodeWordClass unicode_word_class(char32_t c);

// The simple lowercase mapping (UnicodeData.txt field 13), or `c` itself.
char32_t unicode_simple_lower(char32_t c);

// The canonical combining class (0 for starters).
uint8_t unicode_combining_class(char32_t c);

UnicodeNfcQuickCheck unicode_nfc_quick_check(char32_t c);

// Combining class and quick-check in one lookup.
UnicodeNormalizationProps unicode_normalization_props(char32_t c);

// Writes the full (recursive) canonical decomposition of `c`, Hangul
// syllables included, to out[0..n) and returns n (at most
// UnicodeMaxDecompositionLength); returns 0 and writes nothing when `c`
// decomposes to itself.
std::size_t unicode_canonical_decomposition(char32_t c, char32_t* out);

// The primary composite of the pair (Hangul syllables included), or 0 when
// the pair does not compose.
char32_t unicode_composition(char32_t first, char32_t second);

}  // namespace vocabulor
