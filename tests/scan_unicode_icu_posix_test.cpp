#include "scan/unicode_tables.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uversion.h>

#include <cstring>
#include <string>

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

}  // namespace
}  // namespace vocabulor
