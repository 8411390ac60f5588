#include "scan/source_encoding.h"
#include "scan/view_blocks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <random>
#include <ostream>
#include <string>

#include "scan/unicode_text.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

const uint8_t* bytes_of(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

uint32_t size_of(const std::string& text) { return static_cast<uint32_t>(text.size()); }

// The bytes of a literal, zero bytes included.
template <std::size_t N>
std::string raw(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// Rows are named, in test names and in failure messages alike.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& row) {
  return row.param.name;
}

struct DetectCase {
  const char* name;
  std::string bytes;
  TextEncoding expected;
};

void PrintTo(const DetectCase& c, std::ostream* out) { *out << c.name; }

class DetectTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectTest, NamesTheEncoding) {
  const DetectCase& c = GetParam();
  EXPECT_STREQ(encoding_name(detect_encoding(bytes_of(c.bytes), size_of(c.bytes))),
               encoding_name(c.expected));
}

// Fed in two pieces, split anywhere (in a mark, inside a sequence), or a
// byte at a time, the detector answers as for the whole source.
TEST_P(DetectTest, AnswersAlikeWhenFedInPieces) {
  const DetectCase& c = GetParam();
  for (uint32_t split = 0; split <= size_of(c.bytes); ++split) {
    EncodingDetector detector;
    if (detector.feed(bytes_of(c.bytes), split)) {
      detector.feed(bytes_of(c.bytes) + split, size_of(c.bytes) - split);
    }
    EXPECT_STREQ(encoding_name(detector.result()), encoding_name(c.expected)) << "split " << split;
  }
  EncodingDetector bytewise;
  for (char byte : c.bytes) {
    if (!bytewise.feed(reinterpret_cast<const uint8_t*>(&byte), 1)) break;
  }
  EXPECT_STREQ(encoding_name(bytewise.result()), encoding_name(c.expected));
}

const std::string kAsciiPage(100, 'a');

// A view is detected a piece of some megabytes at a time: what decides may
// lie pieces past the first multi-byte sequence.
TEST(ResolveViewTest, DecidesFromEveryPiece) {
  const std::string megabytes(17u << 20, 'a');
  struct Case {
    const char* name;
    std::string bytes;
    SourceEncoding requested;
    TextEncoding expected;
  } cases[] = {
      {"Utf8InFirstPieceStrayByteInLast", "\xC3\xA9" + megabytes + "\x80", SourceEncoding::Auto,
       TextEncoding::Ascii},
      {"QuoteInFirstPieceLetterInLast", "\x92" + megabytes + "\xE9", SourceEncoding::Auto,
       TextEncoding::Windows1252},
      {"Utf8OnlyInLastPiece", megabytes + "\xC3\xA9", SourceEncoding::Auto, TextEncoding::Utf8},
      {"CutShortAtTheEnd", "\xC3\xA9" + megabytes + "\xC3", SourceEncoding::Auto,
       TextEncoding::Windows1252},
      {"Utf16WithoutMark", megabytes, SourceEncoding::Utf16, TextEncoding::Utf16LE},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    testing::write_file(path, c.bytes);
    SourceView view;
    ASSERT_TRUE(view.open(path.c_str())) << c.name;
    // In windows of the default size and of a few pages: detection reads
    // every window it needs, and the first is in place again afterwards.
    for (uint32_t window : {0u, 3u * 4096u + 5u}) {
      ViewBlocks blocks;
      ASSERT_TRUE(blocks.start(view, window)) << c.name;
      EXPECT_STREQ(encoding_name(blocks.start_encoding(c.requested).encoding), encoding_name(c.expected))
          << c.name << ", windows of " << window;
      EXPECT_EQ(blocks.window().offset, 0u) << c.name;
      EXPECT_EQ(blocks.window().base[0], static_cast<uint8_t>(c.bytes.front())) << c.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DetectTest,
    ::testing::Values(
        DetectCase{"Empty", "", TextEncoding::Ascii},
        DetectCase{"Ascii", "plain words, nothing else\n", TextEncoding::Ascii},
        DetectCase{"AsciiWithNul", raw("a\0b"), TextEncoding::Ascii},
        DetectCase{"Utf8TwoByte", "gr\xC3\xBC\xC3\x9F" "e", TextEncoding::Utf8},
        DetectCase{"Utf8ThreeByte", "\xE6\x97\xA5\xE6\x9C\xAC", TextEncoding::Utf8},
        DetectCase{"Utf8FourByte", "\xF0\x9F\x98\x80", TextEncoding::Utf8},
        DetectCase{"Utf8AfterLongAscii", kAsciiPage + "\xD0\x96" + kAsciiPage, TextEncoding::Utf8},
        DetectCase{"Utf8Bom", "\xEF\xBB\xBFplain", TextEncoding::Utf8},
        DetectCase{"LoneUtf8Bom", "\xEF\xBB\xBF", TextEncoding::Utf8},
        DetectCase{"Utf8BomBeforeInvalid", "\xEF\xBB\xBF\xFF", TextEncoding::Utf8},
        DetectCase{"Utf16LeBom", raw("\xFF\xFEh\0i\0"), TextEncoding::Utf16LE},
        DetectCase{"Utf16BeBom", raw("\xFE\xFF\0h\0i"), TextEncoding::Utf16BE},
        DetectCase{"LoneUtf16LeBom", "\xFF\xFE", TextEncoding::Utf16LE},
        DetectCase{"LoneUtf16BeBom", "\xFE\xFF", TextEncoding::Utf16BE},
        // Letters of Windows-1252 outside UTF-8 decide for it; the four
        // bytes the byte rules join words with (0x92, 0x96, 0x97, 0xAD) and
        // other bytes past ASCII keep the byte rules.
        DetectCase{"Windows1252Accents", "caf\xE9 na\xEFve", TextEncoding::Windows1252},
        DetectCase{"German", "m\xE4" "chtiger erkl\xE4ren F\xE4higkeit", TextEncoding::Windows1252},
        DetectCase{"French", "caf\xE9 na\xEFve r\xE9sum\xE9 voil\xE0", TextEncoding::Windows1252},
        DetectCase{"LetterAtTheEnd", "voil\xE0", TextEncoding::Windows1252},
        DetectCase{"LetterAtTheStart", "\xC9t\xE9", TextEncoding::Windows1252},
        DetectCase{"QuoteLongBeforeALetter", "don\x92t " + kAsciiPage + " caf\xE9",
                   TextEncoding::Windows1252},
        DetectCase{"LettersBelowC0", "\x8A\x8C\x8E", TextEncoding::Windows1252},
        DetectCase{"LowerLettersBelowC0", "x\x9A\x9C\x9E\x9F", TextEncoding::Windows1252},
        DetectCase{"Ordinals", "1\xAA 1\xBA \xB5m", TextEncoding::Windows1252},
        DetectCase{"Windows1252Quote", "don\x92t", TextEncoding::Ascii},
        DetectCase{"TheFourJoiners", "a\x92" "b c\x96" "d e\x97" "f g\xADh", TextEncoding::Ascii},
        DetectCase{"OtherPunctuation", "\x93quoted\x94 \x85 \xA9 \xA0 \xBB\xAB", TextEncoding::Ascii},
        DetectCase{"ValidThenStrayByte", "\xC3\xA9 and \x80", TextEncoding::Ascii},
        // A letter's byte inside a valid sequence counts for UTF-8, not for
        // Windows-1252: one stray byte does not turn UTF-8 text into it.
        DetectCase{"Utf8ThenStrayQuote", "\xC3\xA9t\xC3\xA9 don\x92t", TextEncoding::Ascii},
        DetectCase{"Utf8ThenStrayLetter", "\xC3\xA9t\xC3\xA9 caf\xE9", TextEncoding::Windows1252},
        DetectCase{"InvalidAfterLongAscii", kAsciiPage + "\xC3\xA9" + kAsciiPage + "\xFF",
                   TextEncoding::Windows1252},
        DetectCase{"Overlong", "\xC0\xAF\xC3\xA9", TextEncoding::Windows1252},
        DetectCase{"Surrogate", "\xED\xA0\x80\xC3\xA9", TextEncoding::Windows1252},
        DetectCase{"PastMaximum", "\xF4\x90\x80\x80", TextEncoding::Windows1252},
        DetectCase{"CutShortAtEnd", "\xC3\xA9\xE6\x97", TextEncoding::Windows1252},
        DetectCase{"HalfUtf16Bom", "\xFF", TextEncoding::Windows1252},
        DetectCase{"Utf16LeBomBeforeLetters", raw("\xFF\xFE\xE9\0"), TextEncoding::Utf16LE}),
    case_name<DetectCase>);

// The vector path looks at 32 bytes at a time: a multi-byte or invalid
// sequence at every offset around two such steps is found.
TEST(DetectTest, KnowsTheLettersOfWindows1252) {
  std::string letters;
  for (int byte = 0x80; byte < 0x100; ++byte) {
    if (is_windows1252_letter(static_cast<uint8_t>(byte))) letters += static_cast<char>(byte);
  }
  std::string expected = "\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xAA\xB5\xBA";
  for (int byte = 0xC0; byte < 0x100; ++byte) expected += static_cast<char>(byte);
  EXPECT_EQ(letters, expected);
  for (int byte = 0; byte < 0x80; ++byte) EXPECT_FALSE(is_windows1252_letter(static_cast<uint8_t>(byte)));
}

TEST(DetectTest, FindsTheFirstNonAsciiByteAtEveryOffset) {
  for (uint32_t offset = 0; offset < 80; ++offset) {
    const std::string valid = std::string(offset, 'x') + "\xC3\xA9" + std::string(40, 'y');
    EXPECT_EQ(detect_encoding(bytes_of(valid), size_of(valid)), TextEncoding::Utf8) << offset;
    const std::string invalid = std::string(offset, 'x') + "\xE9" + std::string(40, 'y');
    EXPECT_EQ(detect_encoding(bytes_of(invalid), size_of(invalid)), TextEncoding::Windows1252) << offset;
    const std::string joiner = std::string(offset, 'x') + "\x96" + std::string(40, 'y');
    EXPECT_EQ(detect_encoding(bytes_of(joiner), size_of(joiner)), TextEncoding::Ascii) << offset;
  }
}

// Without a byte-order mark: UTF-8 when every step of decode_utf8 is valid
// and one of them is past ASCII; else Windows-1252 when the bytes of an
// invalid step hold one of its letters.
TextEncoding oracle_detect(const std::string& text) {
  bool multibyte = false;
  bool invalid = false;
  for (std::size_t at = 0; at < text.size();) {
    const DecodedCodePoint step = decode_utf8(bytes_of(text) + at, text.size() - at);
    for (uint32_t i = 0; i < step.length && !step.valid; ++i) {
      const auto byte = static_cast<uint8_t>(text[at + i]);
      if (is_windows1252_letter(byte)) return TextEncoding::Windows1252;
    }
    invalid = invalid || !step.valid;
    multibyte = multibyte || step.length > 1;
    at += step.length;
  }
  if (invalid) return TextEncoding::Ascii;
  return multibyte ? TextEncoding::Utf8 : TextEncoding::Ascii;
}

// Random strings of well-formed sequences of every length and of the bytes at
// the edges of the ranges that make them, some behind runs of ASCII long
// enough to cross the 32- and 64-byte steps.
TEST(DetectTest, AgreesWithTheDecoderOnRandomText) {
  static const char* const kPieces[] = {
      "a", " ", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
      "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\x80", "\x8F", "\x90", "\x9F",
      "\xA0", "\xBF", "\xC0", "\xC1", "\xC2", "\xDF", "\xE0", "\xE1", "\xED", "\xEF", "\xF0",
      "\xF1", "\xF4", "\xF5", "\xFF", "\x92", "\x96", "\x8A", "\xAA", "\xB5"};
  std::mt19937 random(3);
  int utf8 = 0;
  int windows1252 = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 4 == 0 ? 30 + random() % 70 : 0, 'x');
    const int pieces = 1 + static_cast<int>(random() % 12);
    // Mostly well-formed pieces, so that valid text is common.
    for (int i = 0; i < pieces; ++i) {
      text += kPieces[random() % 3 == 0 ? random() % std::size(kPieces) : random() % 10];
    }
    if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0) continue;
    const TextEncoding expected = oracle_detect(text);
    utf8 += expected == TextEncoding::Utf8 ? 1 : 0;
    windows1252 += expected == TextEncoding::Windows1252 ? 1 : 0;
    ASSERT_EQ(detect_encoding(bytes_of(text), size_of(text)), expected) << "round " << round;
  }
  // Both answers are common.
  EXPECT_GT(utf8, 2000);
  EXPECT_LT(utf8, 18000);
  EXPECT_GT(windows1252, 1000);
  EXPECT_LT(utf8 + windows1252, 19000);
}

struct ResolveCase {
  const char* name;
  SourceEncoding requested;
  std::string bytes;
  TextEncoding expected;
  uint32_t mark_length;
};

void PrintTo(const ResolveCase& c, std::ostream* out) { *out << c.name; }

class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, FixesTheByteOrderAndFindsTheMark) {
  const ResolveCase& c = GetParam();
  const TextEncoding resolved = resolve_encoding(c.requested, bytes_of(c.bytes), size_of(c.bytes));
  EXPECT_STREQ(encoding_name(resolved), encoding_name(c.expected));
  EXPECT_EQ(byte_order_mark_length(resolved, bytes_of(c.bytes), size_of(c.bytes)), c.mark_length);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ResolveTest,
    ::testing::Values(
        ResolveCase{"AutoUtf8Bom", SourceEncoding::Auto, "\xEF\xBB\xBFx", TextEncoding::Utf8, 3},
        ResolveCase{"AutoUtf16Be", SourceEncoding::Auto, raw("\xFE\xFF\0x"), TextEncoding::Utf16BE, 2},
        ResolveCase{"Utf16WithoutBomIsLittleEndian", SourceEncoding::Utf16, raw("x\0"),
                    TextEncoding::Utf16LE, 0},
        ResolveCase{"Utf16BeBom", SourceEncoding::Utf16, raw("\xFE\xFF\0x"), TextEncoding::Utf16BE, 2},
        ResolveCase{"Utf8WithoutBom", SourceEncoding::Utf8, "\xE9", TextEncoding::Utf8, 0},
        // A forced encoding reads a mark of another as text.
        ResolveCase{"Utf8OverUtf16Bom", SourceEncoding::Utf8, "\xFF\xFEx", TextEncoding::Utf8, 0},
        ResolveCase{"Windows1252OverUtf8Bom", SourceEncoding::Windows1252, "\xEF\xBB\xBF",
                    TextEncoding::Windows1252, 0},
        ResolveCase{"AsciiOverValidUtf8", SourceEncoding::Ascii, "\xC3\xA9", TextEncoding::Ascii, 0}),
    case_name<ResolveCase>);

TEST(EncodingNamesTest, NamesForMessages) {
  EXPECT_STREQ(encoding_name(TextEncoding::Ascii), "ASCII");
  EXPECT_STREQ(encoding_name(TextEncoding::Utf8), "UTF-8");
  EXPECT_STREQ(encoding_name(TextEncoding::Utf16LE), "UTF-16LE");
  EXPECT_STREQ(encoding_name(TextEncoding::Utf16BE), "UTF-16BE");
  EXPECT_STREQ(encoding_name(TextEncoding::Windows1252), "Windows-1252");
}

struct OptionCase {
  const char* text;
  bool accepted;
  SourceEncoding expected;
};

// The spelling's letters and digits, and the row's index to keep names apart.
std::string option_case_name(const ::testing::TestParamInfo<OptionCase>& row) {
  std::string name;
  for (const char* p = row.param.text; *p != '\0'; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  return (name.empty() ? std::string("Empty") : name) + "_" + std::to_string(row.index);
}

void PrintTo(const OptionCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class OptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionTest, ParsesTheSpellings) {
  const OptionCase& c = GetParam();
  SourceEncoding parsed = SourceEncoding::Windows1252;
  ASSERT_EQ(parse_encoding_option(c.text, parsed), c.accepted);
  EXPECT_EQ(parsed, c.accepted ? c.expected : SourceEncoding::Windows1252);
  if (c.accepted) {
    SourceEncoding round_trip = SourceEncoding::Auto;
    ASSERT_TRUE(parse_encoding_option(encoding_option(parsed), round_trip));
    EXPECT_EQ(round_trip, parsed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, OptionTest,
    ::testing::Values(OptionCase{"auto", true, SourceEncoding::Auto},
                      OptionCase{"ascii", true, SourceEncoding::Ascii},
                      OptionCase{"utf-8", true, SourceEncoding::Utf8},
                      OptionCase{"UTF-8", true, SourceEncoding::Utf8},
                      OptionCase{"utf-16", true, SourceEncoding::Utf16},
                      OptionCase{"windows-1252", true, SourceEncoding::Windows1252},
                      OptionCase{"Windows-1252", true, SourceEncoding::Windows1252},
                      OptionCase{"utf8", false, SourceEncoding::Auto},
                      OptionCase{"utf-16le", false, SourceEncoding::Auto},
                      OptionCase{"utf-", false, SourceEncoding::Auto},
                      OptionCase{"", false, SourceEncoding::Auto}),
    option_case_name);

TEST(OptionTest, RejectsNull) {
  SourceEncoding parsed = SourceEncoding::Utf8;
  EXPECT_FALSE(parse_encoding_option(nullptr, parsed));
  EXPECT_EQ(parsed, SourceEncoding::Utf8);
}

}  // namespace
}  // namespace vocabulor
