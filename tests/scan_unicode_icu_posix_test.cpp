#include "scan/unicode_tables.h"

#include <gtest/gtest.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/unorm2.h>
#include <unicode/uversion.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scan/unicode_word_scanner.h"
#include "temp_dir.h"

// The tables against ICU for every code point. The ICU in use must carry the
// Unicode version the tables were made from.

namespace vocabulor {
namespace {

constexpr UChar32 LastCodePoint = 0x10FFFF;

UnicodeWordClass icu_word_class(UChar32 c) {
  const uint32_t mask = U_MASK(u_charType(c));
  if ((mask & U_GC_L_MASK) != 0) return UnicodeWordClass::Letter;
  if ((mask & U_GC_M_MASK) != 0) return UnicodeWordClass::Mark;
  return UnicodeWordClass::Other;
}

UnicodeNfcQuickCheck icu_nfc_quick_check(UChar32 c) {
  switch (u_getIntPropertyValue(c, UCHAR_NFC_QUICK_CHECK)) {
    case UNORM_NO:
      return UnicodeNfcQuickCheck::No;
    case UNORM_MAYBE:
      return UnicodeNfcQuickCheck::Maybe;
    default:
      return UnicodeNfcQuickCheck::Yes;
  }
}

const UNormalizer2* icu_nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* normalizer = unorm2_getNFCInstance(&status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  return normalizer;
}

// The code points of a UTF-16 string.
std::u32string code_points(const UChar* units, int32_t count) {
  std::u32string text;
  for (int32_t i = 0; i < count;) {
    UChar32 c;
    U16_NEXT(units, i, count, c);
    text += static_cast<char32_t>(c);
  }
  return text;
}

// ICU's full canonical decomposition of `c`, empty when it has none.
std::u32string icu_decomposition(const UNormalizer2* nfc, UChar32 c) {
  UChar units[32];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t count = unorm2_getDecomposition(nfc, c, units, 32, &status);
  return count < 0 ? std::u32string() : code_points(units, count);
}

// Checks `agree(c)` for every code point, reporting at most a few failures.
template <typename Agree>
void expect_for_every_code_point(const char* what, Agree agree) {
  int failures = 0;
  for (UChar32 c = 0; c <= LastCodePoint && failures < 10; ++c) {
    if (!agree(c)) {
      ADD_FAILURE() << what << " differs at U+" << std::hex << c;
      ++failures;
    }
  }
}

TEST(UnicodeIcuTest, SameUnicodeVersion) {
  UVersionInfo version;
  u_getUnicodeVersion(version);
  EXPECT_EQ(version[0], 15);
  EXPECT_EQ(version[1], 0);
}

TEST(UnicodeIcuTest, WordClassMatchesGeneralCategory) {
  expect_for_every_code_point("word class", [](UChar32 c) {
    return unicode_word_class(static_cast<char32_t>(c)) == icu_word_class(c);
  });
}

TEST(UnicodeIcuTest, SimpleLowercaseMatches) {
  expect_for_every_code_point("simple lowercase", [](UChar32 c) {
    return unicode_simple_lower(static_cast<char32_t>(c)) == static_cast<char32_t>(u_tolower(c));
  });
}

TEST(UnicodeIcuTest, CombiningClassAndQuickCheckMatch) {
  expect_for_every_code_point("normalization props", [](UChar32 c) {
    const UnicodeNormalizationProps props = unicode_normalization_props(static_cast<char32_t>(c));
    return props.combining_class == u_getCombiningClass(c) &&
           props.quick_check == icu_nfc_quick_check(c) &&
           unicode_combining_class(static_cast<char32_t>(c)) == props.combining_class &&
           unicode_nfc_quick_check(static_cast<char32_t>(c)) == props.quick_check;
  });
}

TEST(UnicodeIcuTest, CanonicalDecompositionMatches) {
  const UNormalizer2* nfc = icu_nfc();
  expect_for_every_code_point("canonical decomposition", [nfc](UChar32 c) {
    char32_t parts[UnicodeMaxDecompositionLength];
    const std::size_t count = unicode_canonical_decomposition(static_cast<char32_t>(c), parts);
    return std::u32string(parts, count) == icu_decomposition(nfc, c);
  });
}

// The pair of every two-part canonical mapping, Hangul syllables' included,
// composes exactly when ICU composes it.
TEST(UnicodeIcuTest, CompositionOfEveryMappedPairMatches) {
  const UNormalizer2* nfc = icu_nfc();
  expect_for_every_code_point("composition", [nfc](UChar32 c) {
    UChar units[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t count = unorm2_getRawDecomposition(nfc, c, units, 8, &status);
    if (count < 0) return true;
    const std::u32string pair = code_points(units, count);
    if (pair.size() != 2) return true;
    const UChar32 expected = unorm2_composePair(nfc, static_cast<UChar32>(pair[0]),
                                                static_cast<UChar32>(pair[1]));
    return unicode_composition(pair[0], pair[1]) == (expected < 0 ? 0 : static_cast<char32_t>(expected));
  });
  // Pairs no code point maps to.
  EXPECT_EQ(unicode_composition(U'a', U'b'), 0u);
  EXPECT_EQ(unicode_composition(U'\u0301', U'a'), 0u);
  EXPECT_EQ(unicode_composition(U'\uD55C', U'\u11AB'), 0u);  // syllable already has a trail
  EXPECT_EQ(unicode_composition(U'\uD558', U'\u11A7'), 0u);  // U+11A7 is not a trail
}


WordBreak icu_word_break(UChar32 c) {
  switch (u_getIntPropertyValue(c, UCHAR_WORD_BREAK)) {
    case U_WB_CR: return WordBreak::CR;
    case U_WB_LF: return WordBreak::LF;
    case U_WB_NEWLINE: return WordBreak::Newline;
    case U_WB_EXTEND: return WordBreak::Extend;
    case U_WB_ZWJ: return WordBreak::ZWJ;
    case U_WB_REGIONAL_INDICATOR: return WordBreak::RegionalIndicator;
    case U_WB_FORMAT: return WordBreak::Format;
    case U_WB_KATAKANA: return WordBreak::Katakana;
    case U_WB_HEBREW_LETTER: return WordBreak::HebrewLetter;
    case U_WB_ALETTER: return WordBreak::ALetter;
    case U_WB_SINGLE_QUOTE: return WordBreak::SingleQuote;
    case U_WB_DOUBLE_QUOTE: return WordBreak::DoubleQuote;
    case U_WB_MIDNUMLET: return WordBreak::MidNumLet;
    case U_WB_MIDLETTER: return WordBreak::MidLetter;
    case U_WB_MIDNUM: return WordBreak::MidNum;
    case U_WB_NUMERIC: return WordBreak::Numeric;
    case U_WB_EXTENDNUMLET: return WordBreak::ExtendNumLet;
    case U_WB_WSEGSPACE: return WordBreak::WSegSpace;
    default: return WordBreak::Other;
  }
}

GraphemeBreak icu_grapheme_break(UChar32 c) {
  switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_CR: return GraphemeBreak::CR;
    case U_GCB_LF: return GraphemeBreak::LF;
    case U_GCB_CONTROL: return GraphemeBreak::Control;
    case U_GCB_EXTEND: return GraphemeBreak::Extend;
    case U_GCB_ZWJ: return GraphemeBreak::ZWJ;
    case U_GCB_REGIONAL_INDICATOR: return GraphemeBreak::RegionalIndicator;
    case U_GCB_PREPEND: return GraphemeBreak::Prepend;
    case U_GCB_SPACING_MARK: return GraphemeBreak::SpacingMark;
    case U_GCB_L: return GraphemeBreak::L;
    case U_GCB_V: return GraphemeBreak::V;
    case U_GCB_T: return GraphemeBreak::T;
    case U_GCB_LV: return GraphemeBreak::LV;
    case U_GCB_LVT: return GraphemeBreak::LVT;
    default: return GraphemeBreak::Other;
  }
}

// A letter as a word needs one: General Category L*, or a letter class of
// the word rules that is no punctuation.
bool icu_letter(UChar32 c) {
  if ((U_MASK(u_charType(c)) & U_GC_L_MASK) != 0) return true;
  const WordBreak word = icu_word_break(c);
  const bool letter_class =
      word == WordBreak::ALetter || word == WordBreak::HebrewLetter || word == WordBreak::Katakana;
  return letter_class && (U_MASK(u_charType(c)) & U_GC_P_MASK) == 0;
}

TEST(UnicodeIcuTest, BreakPropertiesMatch) {
  for (UChar32 c = 0; c <= LastCodePoint; ++c) {
    const UnicodeBreakProps props = unicode_break_props(static_cast<char32_t>(c));
    ASSERT_EQ(props.word(), icu_word_break(c)) << std::hex << c;
    ASSERT_EQ(props.grapheme(), icu_grapheme_break(c)) << std::hex << c;
    ASSERT_EQ(props.pictographic(), u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC) != 0) << std::hex << c;
  }
}

// ICU's word iterator as a second reader of mixed-script text: its segments
// with the status of letters are the scanner's words, with the hyphens set
// to break (ICU does not join them) and no underscore, soft hyphen or
// tatweel (which the scanner treats its own way). Scripts that ICU cuts by
// dictionary (Thai, Chinese, Japanese) are left out: the scanner keeps
// Unicode's default rules for them.
TEST(UnicodeIcuTest, WordsMatchIcusWordIterator) {
  static const char* const kPieces[] = {
      "Größe", "don't", "l’homme", "ΟΔΟΣ", "привет", "мир", "שָׁלוֹם", "צה\"ל", "צה״ל", "בית",
      "كتاب", "نمی\u200Cدانم", "प्रधानमंत्री", "col·lecció", "abc123", "123", "3.14", "e.g.",
      "U.S.A.", "v2.0", "x–y", "said—that", "Love❤️you", "👍🏽", "🇫🇷", " ", "  ", "\n", ", ",
      "; ", "!", "?", "\"", "'", "(", ")", "1,000", "ά", "e\u0301", "ÅNGSTRÖM", "a:b"};
  std::mt19937 random(11);
  std::string text;
  for (int i = 0; i < 4000; ++i) text += kPieces[random() % std::size(kPieces)];

  // ICU's words.
  std::u16string utf16;
  {
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    utf16.resize(static_cast<std::size_t>(length));
    status = U_ZERO_ERROR;
    u_strFromUTF8(utf16.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  }
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* words = ubrk_open(UBRK_WORD, "en", utf16.data(), static_cast<int32_t>(utf16.size()), &status);
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  std::vector<std::string> expected;
  for (int32_t start = ubrk_first(words), end = ubrk_next(words); end != UBRK_DONE;
       start = end, end = ubrk_next(words)) {
    std::u16string piece = utf16.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    // A word holds a letter. ICU's rule status tells letters from numbers
    // only by the last rule that matched ("abc123" is a number to it), so
    // the letters are looked up instead.
    bool letter = false;
    for (int32_t i = 0; i < static_cast<int32_t>(piece.size());) {
      UChar32 c;
      U16_NEXT(piece.data(), i, static_cast<int32_t>(piece.size()), c);
      letter = letter || icu_letter(c);
    }
    if (!letter) continue;
    UChar normal[1024];
    UErrorCode nfc_status = U_ZERO_ERROR;
    const int32_t n = unorm2_normalize(icu_nfc(), piece.data(), static_cast<int32_t>(piece.size()), normal, 1024,
                                       &nfc_status);
    ASSERT_TRUE(U_SUCCESS(nfc_status));
    char utf8[4096];
    int32_t utf8_length = 0;
    UErrorCode utf8_status = U_ZERO_ERROR;
    u_strToUTF8(utf8, sizeof utf8, &utf8_length, normal, n, &utf8_status);
    ASSERT_TRUE(U_SUCCESS(utf8_status));
    expected.emplace_back(utf8, static_cast<std::size_t>(utf8_length));
  }
  ubrk_close(words);

  // The scanner's.
  testing::TempDir dir;
  const std::string path = dir.file("mixed");
  testing::write_file(path, text);
  SourceView view;
  ASSERT_TRUE(view.open(path.c_str()));
  UnicodeWordScanner scanner;
  scanner.begin(view, TextEncoding::Utf8, nullptr);
  scanner.word_roles = unicode_word_roles(false, true, false);
  std::vector<std::string> found;
  while (uint32_t length = scanner.next_word()) found.emplace_back(scanner.word, length);
  // The first difference, with the words around it.
  std::size_t same = 0;
  while (same < found.size() && same < expected.size() && found[same] == expected[same]) ++same;
  if (same < found.size() || same < expected.size()) {
    std::string context;
    for (std::size_t i = same >= 3 ? same - 3 : 0; i < same + 3; ++i) {
      context += "\n  " + (i < found.size() ? found[i] : "-") + "  |  " + (i < expected.size() ? expected[i] : "-");
    }
    ADD_FAILURE() << "word " << same << " differs (scanner | ICU):" << context;
  }
}

}  // namespace
}  // namespace vocabulor
