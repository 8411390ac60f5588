/*
 * Checks the scan library's Unicode helpers against tables of expected results. It covers
 * single-step UTF-8 and UTF-16 decoding, UTF-8 encoding, Windows-1252 byte mapping, punctuation
 * joiner roles and which roles join under each break setting, and the NFC and case-folded forms of
 * words. Parameterized suites take named rows, and the name serves both as the test name and,
 * through PrintTo, in failure output. The normal form tests run decode_all, then nfc or fold_word
 * into a buffer sized by nfc_capacity, then encode_all, so a decoding or encoding fault also shows
 * up there. The capacity tests check that nfc writes nothing past the span it is given.
 */
#include "scan/unicode_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scan/word_chars.h"

namespace vocabulor {
namespace {

// Builds the vector from the string's chars, converting each char to uint8_t so bytes above 0x7F
// keep their stored value.
std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// Decodes a whole UTF-8 string one step at a time, advancing by each step's length. An invalid
// step fails the test, but decoding carries on and still appends the code point that step
// returned. A step of length 0 would never advance the loop.
std::u32string decode_all(const std::string& utf8) {
  const std::vector<uint8_t> bytes = bytes_of(utf8);
  std::u32string text;
  for (std::size_t at = 0; at < bytes.size();) {
    const DecodedCodePoint step = decode_utf8(bytes.data() + at, bytes.size() - at);
    EXPECT_TRUE(step.valid) << "test input is not UTF-8 at byte " << at;
    text += step.code_point;
    at += step.length;
  }
  return text;
}

// Encodes each code point into a buffer of the maximum UTF-8 length and appends as many bytes as
// encode_utf8 reports. A code point it refuses returns 0, as the scalar-value test requires, so
// nothing is appended for it.
std::string encode_all(const std::u32string& text) {
  std::string utf8;
  for (char32_t c : text) {
    uint8_t bytes[Utf8MaxLength];
    utf8.append(reinterpret_cast<const char*>(bytes), encode_utf8(c, bytes));
  }
  return utf8;
}

// The bytes of a literal, zero bytes included.
template <std::size_t N>
std::string raw(const char (&literal)[N]) {
  // N counts the terminating zero of the literal, so N - 1 keeps every byte, embedded zeros
  // included. For example raw("A\0") gives two bytes, while building the string from a char
  // pointer would stop at the first zero and give one.
  return std::string(literal, N - 1);
}

// Concatenates text the given number of times; a count of zero or less gives an empty string.
std::u32string repeat(const std::u32string& text, int times) {
  std::u32string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// Rows are named, in test names and in failure messages alike.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  // gtest accepts only non-empty names of letters, digits and underscores, unique within a suite,
  // so every row name keeps to that.
  return info.param.name;
}

// ---- UTF-8 -------------------------------------------------------------

struct Utf8Case {
  const char* name;
  // Input bytes; they may run past the code point, as "Az" does, to show that decoding stops after
  // one.
  std::string bytes;
  char32_t code_point;  // 0 when invalid
  // Bytes the decoder consumes: the sequence length when valid, otherwise how many bytes it skips.
  uint32_t length;
};
// Makes gtest print a row by its name rather than dumping its raw bytes.
void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class Utf8DecodeTest : public ::testing::TestWithParam<Utf8Case> {};

// A valid row also checks encoding: the code point gives back its bytes.
TEST_P(Utf8DecodeTest, DecodesOneCodePointOrSkipsTheInvalidBytes) {
  const Utf8Case& c = GetParam();
  const std::vector<uint8_t> bytes = bytes_of(c.bytes);  // exactly sized: no reading past
  const DecodedCodePoint step = decode_utf8(bytes.data(), bytes.size());
  // A zero code point marks an invalid row, so no row can test decoding U+0000.
  EXPECT_EQ(step.valid, c.code_point != 0);
  EXPECT_EQ(step.code_point, c.code_point);
  EXPECT_EQ(step.length, c.length);
  // Encoding is compared only with the decoded prefix, so trailing bytes such as the "!" after
  // FourBytes are not expected back.
  if (c.code_point != 0) {
    uint8_t out[Utf8MaxLength];
    const std::size_t length = encode_utf8(c.code_point, out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), length), c.bytes.substr(0, c.length));
  }
}

// Valid rows cover the smallest and largest value of each sequence length and both sides of the
// surrogate range. Invalid rows expect a skip of 1 for a stray continuation, an overlong or
// out-of-range lead, a surrogate, or a value past the largest. A cut sequence expects the lead
// plus the continuation bytes actually present: ThreeCutByEnd skips 2, and FourCutByLead skips 2
// and stops before the next lead.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(Utf8Case{"Ascii", "Az", U'A', 1},
                      Utf8Case{"TwoBytes", "\xC3\xA9", U'\u00E9', 2},
                      Utf8Case{"SmallestTwoBytes", "\xC2\x80", U'\u0080', 2},
                      Utf8Case{"ThreeBytes", "\xE2\x82\xAC", U'\u20AC', 3},
                      Utf8Case{"BelowSurrogates", "\xED\x9F\xBF", U'\uD7FF', 3},
                      Utf8Case{"AboveSurrogates", "\xEE\x80\x80", U'\uE000', 3},
                      Utf8Case{"FourBytes", "\xF0\x9F\x98\x80!", U'\U0001F600', 4},
                      Utf8Case{"Largest", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
                      Utf8Case{"StrayContinuation", "\x80\x80", 0, 1},
                      Utf8Case{"OverlongTwoBytes", "\xC0\xAF", 0, 1},
                      Utf8Case{"OverlongC1", "\xC1\xBF", 0, 1},
                      Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", 0, 1},
                      Utf8Case{"OverlongFourBytes", "\xF0\x80\x80\xAF", 0, 1},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", 0, 1},
                      Utf8Case{"PastLargest", "\xF4\x90\x80\x80", 0, 1},
                      Utf8Case{"LeadF5", "\xF5\x80\x80\x80", 0, 1},
                      Utf8Case{"LeadFF", "\xFF", 0, 1},
                      Utf8Case{"LeadAtEnd", "\xC3", 0, 1},
                      Utf8Case{"ThreeCutByEnd", "\xE2\x82", 0, 2},
                      Utf8Case{"ThreeCutByAscii", "\xE2\x82" "A", 0, 2},
                      Utf8Case{"FourCutByEnd", "\xF0\x9F\x98", 0, 3},
                      Utf8Case{"FourCutByLead", "\xF0\x9F\xC3\xA9", 0, 2}),
    case_name<Utf8Case>);

// Walks all 0x110000 code points. Surrogates must encode to length 0, and every other value must
// decode from its own encoding to the same code point and length. ASSERT stops at the first
// failure rather than printing one message per code point, and the hex value identifies it.
TEST(Utf8Test, EveryScalarValueSurvivesEncodingAndDecoding) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    uint8_t bytes[Utf8MaxLength];
    const std::size_t length = encode_utf8(c, bytes);
    if (c >= 0xD800 && c <= 0xDFFF) {
      ASSERT_EQ(length, 0u) << std::hex << static_cast<uint32_t>(c);
      continue;
    }
    const DecodedCodePoint step = decode_utf8(bytes, length);
    ASSERT_TRUE(step.valid && step.code_point == c && step.length == length)
        << std::hex << static_cast<uint32_t>(c);
  }
  // One past the largest code point must be refused as well.
  uint8_t bytes[Utf8MaxLength];
  EXPECT_EQ(encode_utf8(0x110000, bytes), 0u);
}

// ---- UTF-16 ------------------------------------------------------------

struct Utf16Case {
  const char* name;
  std::string bytes;
  // Byte order in which the decoder reads each 16-bit unit.
  Utf16ByteOrder order;
  char32_t code_point;  // 0 when invalid
  // Bytes consumed: 2 for a single unit, 4 for a surrogate pair, 2 to skip an invalid unit, and 1
  // for a lone trailing byte.
  uint32_t length;
};
void PrintTo(const Utf16Case& c, std::ostream* out) { *out << c.name; }

class Utf16DecodeTest : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16DecodeTest, DecodesOneCodePointOrSkipsTheInvalidUnit) {
  const Utf16Case& c = GetParam();
  const std::vector<uint8_t> bytes = bytes_of(c.bytes);
  const DecodedCodePoint step = decode_utf16(bytes.data(), bytes.size(), c.order);
  EXPECT_EQ(step.valid, c.code_point != 0);
  EXPECT_EQ(step.code_point, c.code_point);
  EXPECT_EQ(step.length, c.length);
}

// Short names keep the table rows on one line each.
constexpr Utf16ByteOrder LE = Utf16ByteOrder::LittleEndian;
constexpr Utf16ByteOrder BE = Utf16ByteOrder::BigEndian;

// raw keeps the zero bytes these rows need. LeHighThenAscii and BeHighThenHigh expect only the
// first high surrogate skipped, so the unit after it is left for the next step. In LeLoneLow the
// odd trailing byte is left unread by the first step.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16DecodeTest,
    ::testing::Values(Utf16Case{"LeAscii", raw("A\0"), LE, U'A', 2},
                      Utf16Case{"BeAscii", raw("\0A"), BE, U'A', 2},
                      Utf16Case{"LeEuro", raw("\xAC\x20"), LE, U'\u20AC', 2},
                      Utf16Case{"BeEuro", raw("\x20\xAC"), BE, U'\u20AC', 2},
                      Utf16Case{"LeLastBeforeSurrogates", raw("\xFF\xD7"), LE, U'\uD7FF', 2},
                      Utf16Case{"BeFirstAfterSurrogates", raw("\xE0\x00"), BE, U'\uE000', 2},
                      Utf16Case{"LePair", raw("\x3D\xD8\x00\xDE"), LE, U'\U0001F600', 4},
                      Utf16Case{"BePair", raw("\xD8\x3D\xDE\x00"), BE, U'\U0001F600', 4},
                      Utf16Case{"LeLargestPair", raw("\xFF\xDB\xFF\xDF"), LE, U'\U0010FFFF', 4},
                      Utf16Case{"LeHighAtEnd", raw("\x3D\xD8"), LE, 0, 2},
                      Utf16Case{"LeHighThenAscii", raw("\x3D\xD8" "A\0"), LE, 0, 2},
                      Utf16Case{"BeHighThenHigh", raw("\xD8\x3D\xD8\x3D"), BE, 0, 2},
                      Utf16Case{"LeLoneLow", raw("\x00\xDE" "A"), LE, 0, 2},
                      Utf16Case{"BeLoneLow", raw("\xDC\x00"), BE, 0, 2},
                      Utf16Case{"OddLastByte", raw("A"), LE, 0, 1}),
    case_name<Utf16Case>);

// ---- Windows-1252 ------------------------------------------------------

TEST(Windows1252Test, BytesGiveTheirCodePoints) {
  // Besides bytes that map to themselves, the 0x80 to 0x9F rows include bytes expected to map to
  // punctuation or letters and others expected to keep their own C1 code point.
  const struct {
    uint8_t byte;
    char32_t code_point;
  } cases[] = {{0x41, U'A'},       {0x80, U'\u20AC'}, {0x81, U'\u0081'}, {0x8A, U'\u0160'},
               {0x8D, U'\u008D'},  {0x8F, U'\u008F'}, {0x90, U'\u0090'}, {0x92, U'\u2019'},
               {0x96, U'\u2013'},  {0x97, U'\u2014'}, {0x9D, U'\u009D'}, {0x9F, U'\u0178'},
               {0xA0, U'\u00A0'},  {0xAD, U'\u00AD'}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'}};
  for (const auto& c : cases) {
    // int{} prints the byte as a number instead of as a character.
    EXPECT_EQ(windows1252_to_unicode(c.byte), c.code_point) << "byte " << int{c.byte};
  }
}

// ---- Word roles --------------------------------------------------------

TEST(UnicodeCharRoleTest, JoinersHaveTheirGroups) {
  using R = UnicodeCharRole;
  // Letters, digits, spaces, other dashes and quotes, and the soft hyphen are all expected as
  // Separator. Only the listed apostrophes, hyphens and underscore join, and a value past the
  // Unicode range falls back to Separator.
  const struct {
    char32_t code_point;
    R role;
  } cases[] = {{U'a', R::Separator},          {U'0', R::Separator},         {U' ', R::Separator},
               {U'\u2018', R::Separator},     {U'\u2013', R::Separator},    {U'\u2014', R::Separator},
               {U'\u00AD', R::Separator},     {U'\u0027', R::Apostrophe},   {U'\u2019', R::Apostrophe},
               {U'-', R::Hyphen},             {U'\u2010', R::Hyphen},       {U'\u2011', R::Hyphen},
               {U'\u05BE', R::Hyphen},        {U'_', R::Underscore},        {0x110000, R::Separator}};
  for (const auto& c : cases) {
    EXPECT_EQ(joiner_role(c.code_point), c.role) << std::hex << uint32_t{c.code_point};
  }
}

// Each break setting takes its own group out of the joiners, and only it.
TEST(UnicodeWordRolesTest, EachBreakTakesOutItsGroup) {
  // The three low bits of settings enumerate all eight break combinations. For example, 5 breaks
  // at apostrophes and underscores and leaves hyphens joining.
  for (int settings = 0; settings < 8; ++settings) {
    const bool apostrophe = (settings & 1) != 0;
    const bool hyphen = (settings & 2) != 0;
    const bool underscore = (settings & 4) != 0;
    const UnicodeRoleSet roles = unicode_word_roles(apostrophe, hyphen, underscore);
    EXPECT_EQ(joins_under(UnicodeCharRole::Apostrophe, roles), !apostrophe);
    EXPECT_EQ(joins_under(UnicodeCharRole::Hyphen, roles), !hyphen);
    EXPECT_EQ(joins_under(UnicodeCharRole::Underscore, roles), !underscore);
    // Separator must never join, whatever the settings.
    EXPECT_FALSE(joins_under(UnicodeCharRole::Separator, roles));
  }
}

// ---- Normal forms ------------------------------------------------------

struct FormCase {
  const char* name;
  std::string text;  // UTF-8, as are the forms
  std::string nfc;
  // Expected result of fold_word on the text.
  std::string folded;
};
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class NormalFormTest : public ::testing::TestWithParam<FormCase> {};

// Runs one form over a UTF-8 string: nfc_capacity(text.size()) sizes the output, the call fills it
// and sets length, and the buffer is trimmed to length before re-encoding. A false return fails
// the test, but the trimmed buffer is still returned for comparison.
std::string normal_form(const std::string& utf8, bool fold) {
  const std::u32string text = decode_all(utf8);
  std::u32string out(nfc_capacity(text.size()), U'\0');
  std::size_t length = 0;
  const bool done = fold ? fold_word(text, out, length) : nfc(text, out, length);
  EXPECT_TRUE(done);
  out.resize(length);
  return encode_all(out);
}

TEST_P(NormalFormTest, NfcAndFoldedForms) {
  const FormCase& c = GetParam();
  EXPECT_EQ(normal_form(c.text, false), c.nfc);
  EXPECT_EQ(normal_form(c.text, true), c.folded);
}

// Folding lowers case but keeps the sharp s and takes the Kelvin and Angstrom signs through their
// NFC forms. Dotted capital I, composed or decomposed, folds to plain i. A final sigma is written
// only for a sigma ending a word of several letters, even when marks follow it. The mark rows
// check canonical reordering, blocked and repeated marks, and that an excluded composition stays
// decomposed.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalFormTest,
    ::testing::Values(
        FormCase{"Empty", "", "", ""},
        FormCase{"AsciiWord", "Word", "Word", "word"},
        FormCase{"SharpSStays", "Stra\u00DFe", "Stra\u00DFe", "stra\u00DFe"},
        FormCase{"Angstrom", "\u00C5NGSTR\u00D6M", "\u00C5NGSTR\u00D6M", "\u00E5ngstr\u00F6m"},
        FormCase{"DecomposedCafe", "cafe\u0301", "caf\u00E9", "caf\u00E9"},
        FormCase{"DecomposedCafeUpper", "CAFE\u0301", "CAF\u00C9", "caf\u00E9"},
        FormCase{"AngstromSign", "\u212B", "\u00C5", "\u00E5"},
        FormCase{"KelvinSign", "\u212A", "K", "k"},
        FormCase{"DottedCapitalI", "\u0130stanbul", "\u0130stanbul", "istanbul"},
        FormCase{"SigmaFinalOnlyAtTheEnd", "\u03A3\u038A\u03A3\u03A5\u03A6\u039F\u03A3",
                 "\u03A3\u038A\u03A3\u03A5\u03A6\u039F\u03A3",
                 "\u03C3\u03AF\u03C3\u03C5\u03C6\u03BF\u03C2"},
        FormCase{"OdosFinalSigma", "\u039F\u0394\u039F\u03A3", "\u039F\u0394\u039F\u03A3",
                 "\u03BF\u03B4\u03BF\u03C2"},
        FormCase{"SigmaAloneIsNotFinal", "\u03A3", "\u03A3", "\u03C3"},
        FormCase{"FinalSigmaBeforeAMark", "\u039F\u03A3\u0301", "\u039F\u03A3\u0301",
                 "\u03BF\u03C2\u0301"},
        FormCase{"LowercaseSigmaStays", "\u03BF\u03C3", "\u03BF\u03C3", "\u03BF\u03C3"},
        FormCase{"DecomposedDottedCapitalI", "I\u0307stanbul", "\u0130stanbul", "istanbul"},
        FormCase{"DigraphDz", "\u01C4", "\u01C4", "\u01C6"},
        FormCase{"MarksReordered", "A\u0302\u0323", "\u1EAC", "\u1EAD"},
        FormCase{"MarksOutOfOrderStayUnmerged", "q\u0302\u0323", "q\u0323\u0302",
                 "q\u0323\u0302"},
        FormCase{"BlockedMarkStays", "a\u0310\u0301", "a\u0310\u0301", "a\u0310\u0301"},
        FormCase{"RepeatedMarkStays", "a\u0328\u0328", "\u0105\u0328", "\u0105\u0328"},
        FormCase{"HangulJamo", "\u1112\u1161\u11AB", "\uD55C", "\uD55C"},
        FormCase{"HangulSyllableAndTrail", "\uD558\u11AB", "\uD55C", "\uD55C"},
        FormCase{"ExclusionStaysDecomposed", "\u0958", "\u0915\u093C", "\u0915\u093C"},
        FormCase{"OpeningMark", "\u0301e", "\u0301e", "\u0301e"},
        FormCase{"ComposeLowerCompose", "\u0130\u0307", "\u0130\u0307", "i\u0307"}),
    case_name<FormCase>);

struct OverflowCase {
  const char* name;
  std::u32string text;
  // Length of the span given to nfc; the buffer holds 4 guard code points after it.
  std::size_t capacity;
  std::u32string expected;  // empty when it does not fit
};
void PrintTo(const OverflowCase& c, std::ostream* out) { *out << c.name; }

class NfcCapacityTest : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(NfcCapacityTest, FitsOrFailsWithinTheBuffer) {
  const OverflowCase& c = GetParam();
  // The guard value appears in no expected form, so any write past the capacity shows up in the
  // tail.
  const char32_t guard = U'\U0010FFFD';
  std::u32string buffer(c.capacity + 4, guard);
  // Sentinel value: when the result does not fit, nfc must leave length unchanged.
  std::size_t length = 12345;
  const bool fits = nfc(c.text, std::span<char32_t>(buffer.data(), c.capacity), length);
  EXPECT_EQ(buffer.substr(c.capacity), std::u32string(4, guard));
  EXPECT_EQ(fits, !c.expected.empty());
  if (fits) {
    EXPECT_EQ(buffer.substr(0, length), c.expected);
  } else {
    EXPECT_EQ(length, 12345u);
  }
}

// NoRoomToDecompose fails at capacity 1 even though its result is a single code point, so nfc
// needs room for the decomposed form while it works. The exclusion rows grow one code point into
// two, so capacity 1 fails and capacity 2 fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NfcCapacityTest,
    ::testing::Values(OverflowCase{"ExactFit", U"abc", 3, U"abc"},
                      OverflowCase{"OneShort", U"abc", 2, U""},
                      OverflowCase{"NoRoomToDecompose", U"e\u0301", 1, U""},
                      OverflowCase{"RoomToDecompose", U"e\u0301", 2, U"\u00E9"},
                      OverflowCase{"ExclusionGrows", U"\u0958", 1, U""},
                      OverflowCase{"ExclusionGrowsIntoRoom", U"\u0958", 2, U"\u0915\u093C"}),
    case_name<OverflowCase>);

// A longest word of code points that grow the most under NFC, or decompose
// the furthest before composing back, fits the word capacity.
TEST(NfcCapacityTest, WordCapacityHoldsTheLongestWordsWorstCase) {
  // Each word is 256 code points long, counting the opening mark in the last case. Its whole NFC
  // form must come out of a buffer of UnicodeWordNfcCapacity code points. The Shin and Minim forms
  // are three times the word, so that capacity must be at least 768.
  const struct {
    const char* name;
    std::u32string word;
    std::u32string form;
  } cases[] = {
      {"Shin", repeat(U"\uFB2C", 256), repeat(U"\u05E9\u05BC\u05C1", 256)},
      {"Qa", repeat(U"\u0958", 256), repeat(U"\u0915\u093C", 256)},
      {"Minim", repeat(U"\U0001D160", 256), repeat(U"\U0001D158\U0001D165\U0001D16E", 256)},
      {"OpeningMarkThenAlpha", U"\u0301" + repeat(U"\u1F83", 255), U"\u0301" + repeat(U"\u1F83", 255)},
  };
  for (const auto& c : cases) {
    std::u32string out(UnicodeWordNfcCapacity, U'\0');
    std::size_t length = 0;
    // ASSERT stops the test before comparing output from a call that reported no fit.
    ASSERT_TRUE(nfc(c.word, out, length)) << c.name;
    EXPECT_EQ(out.substr(0, length), c.form) << c.name;
  }
}

}  // namespace
}  // namespace vocabulor
