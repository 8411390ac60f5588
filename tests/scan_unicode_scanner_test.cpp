/*
 * Tests UnicodeWordScanner by building text as tokens, encoding it as UTF-8 (with or without a
 * mark), UTF-16 with a mark or Windows-1252, scanning a temporary file and comparing the words
 * with an oracle. The oracle reads the unencoded tokens through next_word_segment and
 * tailored_break_step, then trims, cuts and normalizes as the scanner should. scan_bytes also
 * checks, word by word, that the buffer is zeroed past the word and that counted clusters agree,
 * and it checks that the end of the scan is sticky. Tables of edge cases and per-language cases
 * follow, with checks of progress parity with the byte scanner, resident memory and
 * fold_utf8_word.
 */
#include "scan/unicode_word_scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "scan/grapheme_clusters.h"
#include "scan/word_boundaries.h"
#include "scan/word_scanner.h"
#include "resident_memory.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

// Rows are named, in test names and in failure messages alike.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& row) {
  // gtest builds test names from this, so each row's name must be unique and made only of letters,
  // digits and underscores.
  return row.param.name;
}

// ---- Text as the tests build it ----------------------------------------

// A piece of test text: a code point, or an invalid sequence written as its
// own bytes in each encoding together with how many invalid sequences a
// decoder must count for it.
struct Token {
  // Unused when `invalid` is set.
  char32_t code_point;
  bool invalid;
  std::string utf8;      // the invalid bytes in UTF-8
  std::string utf16le;   // ... and in UTF-16LE (byte-swapped for BE)
  // One count serves every form, so the UTF-8 and UTF-16 bytes of a token must make a decoder
  // report the same number; for example, "\xC0\xAF" and two lone low surrogates both count 2.
  uint32_t count;
};

using Text = std::vector<Token>;

// A valid token carries no raw bytes and adds no invalid sequences.
Token cp(char32_t c) { return {c, false, "", "", 0}; }

std::string utf8_of(char32_t c) {
  uint8_t bytes[Utf8MaxLength];
  const std::size_t n = encode_utf8(c, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

std::string utf8_of(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) out += utf8_of(c);
  return out;
}

// Splits text written in UTF-8 into code points; text that is not UTF-8 fails the test, which is
// then reading a broken literal.
std::u32string decode_utf8_text(const std::string& utf8) {
  std::u32string text;
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  for (std::size_t at = 0; at < utf8.size();) {
    const DecodedCodePoint step = decode_utf8(bytes + at, utf8.size() - at);
    EXPECT_TRUE(step.valid) << "test text is not UTF-8 at byte " << at;
    text += step.code_point;
    at += step.length;
  }
  return text;
}

void append(Text& text, const std::string& utf8) {
  for (char32_t c : decode_utf8_text(utf8)) text.push_back(cp(c));
}

// Writes one 16-bit unit as two bytes, low byte first for LE and high byte first for BE; for
// example, 0xD83D becomes 3D D8 or D8 3D.
void append_utf16(std::string& out, char32_t unit, bool big_endian) {
  const char low = static_cast<char>(unit & 0xFF);
  const char high = static_cast<char>(unit >> 8);
  out += big_endian ? high : low;
  out += big_endian ? low : high;
}

enum class Form { Utf8, Utf8Bom, Utf16LEBom, Utf16BEBom, Windows1252 };

// The forms with a mark scan with the same encoding as the forms without one; the scanner must
// step past the mark itself.
TextEncoding encoding_of(Form form) {
  switch (form) {
    case Form::Utf8:
    case Form::Utf8Bom:
      return TextEncoding::Utf8;
    case Form::Utf16LEBom:
      return TextEncoding::Utf16LE;
    case Form::Utf16BEBom:
      return TextEncoding::Utf16BE;
    case Form::Windows1252:
      return TextEncoding::Windows1252;
  }
  // Reached only for a value outside the enum; it keeps every path returning.
  return TextEncoding::Utf8;
}

// The byte of `c` in Windows-1252; the text must hold only such code points.
char windows1252_byte(char32_t c) {
  // Builds the reverse map by searching the decoder's own table, so the byte found is the first
  // one that decodes to `c`.
  for (int b = 0; b < 256; ++b) {
    if (windows1252_to_unicode(static_cast<uint8_t>(b)) == c) return static_cast<char>(b);
  }
  ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c) << " is not in Windows-1252";
  // A space keeps the encoded text going as a separator after the failure is recorded.
  return ' ';
}

const char* form_name(Form form) {
  switch (form) {
    case Form::Utf8:
      return "Utf8";
    case Form::Utf8Bom:
      return "Utf8Bom";
    case Form::Utf16LEBom:
      return "Utf16LEBom";
    case Form::Utf16BEBom:
      return "Utf16BEBom";
    case Form::Windows1252:
      return "Windows1252";
  }
  return "";
}

std::string encode(const Text& text, Form form) {
  std::string out;
  // Only the forms named with Bom get a mark; Utf8 and Windows1252 start directly with the text.
  if (form == Form::Utf8Bom) out = "\xEF\xBB\xBF";
  if (form == Form::Utf16LEBom) out = "\xFF\xFE";
  if (form == Form::Utf16BEBom) out = "\xFE\xFF";
  const bool big_endian = form == Form::Utf16BEBom;
  for (const Token& token : text) {
    switch (form) {
      case Form::Utf8:
      case Form::Utf8Bom:
        out += token.invalid ? token.utf8 : utf8_of(token.code_point);
        break;
      case Form::Utf16LEBom:
      case Form::Utf16BEBom:
        if (token.invalid) {
          // An invalid UTF-16 token is stored as little-endian byte pairs; each pair is rebuilt as
          // a unit and written in the target order, so "\x00\xDC" becomes the lone low surrogate
          // 0xDC00 in either byte order.
          for (std::size_t i = 0; i + 1 < token.utf16le.size(); i += 2) {
            append_utf16(out, static_cast<uint8_t>(token.utf16le[i]) |
                                  (static_cast<uint8_t>(token.utf16le[i + 1]) << 8), big_endian);
          }
        } else if (token.code_point >= 0x10000) {
          // A surrogate pair from the 20 bits above 0x10000; for example, U+1F600 gives v =
          // 0xF600, a high unit of 0xD800 + 0x3D = 0xD83D and a low unit of 0xDC00 + 0x200 =
          // 0xDE00.
          const char32_t v = token.code_point - 0x10000;
          append_utf16(out, 0xD800 + (v >> 10), big_endian);
          append_utf16(out, 0xDC00 + (v & 0x3FF), big_endian);
        } else {
          append_utf16(out, token.code_point, big_endian);
        }
        break;
      case Form::Windows1252:
        // Invalid tokens are not written in this form; only the Latin corpus is encoded as
        // Windows-1252, and it holds none.
        out += windows1252_byte(token.code_point);
        break;
    }
  }
  return out;
}

// ---- The oracle --------------------------------------------------------

struct Breaks {
  // A true flag makes that joiner split words, through unicode_word_roles, in the scanner and in
  // the oracle alike.
  bool apostrophe, hyphen, underscore;
};

struct ExpectedWord {
  std::string utf8;
  uint32_t code_points;
  // Both the bytes and the code point count must match, so a word the scanner kept unnormalized
  // but counted wrongly still fails.
  bool operator==(const ExpectedWord&) const = default;
};

// Lets gtest print words readably when two word lists differ.
void PrintTo(const ExpectedWord& word, std::ostream* out) {
  *out << '"' << word.utf8 << "\" (" << word.code_points << " code points)";
}

// The piece in NFC, or as it is when that passes 256 bytes.
ExpectedWord oracle_word(const std::u32string& piece) {
  // nfc_capacity sizes the buffer for the worst growth of the piece; nfc failing there would
  // itself be a failure.
  std::vector<char32_t> normal(nfc_capacity(piece.size()));
  std::size_t length = 0;
  EXPECT_TRUE(nfc(piece, normal, length));
  const std::u32string normalized(normal.data(), length);
  const std::string utf8 = utf8_of(normalized);
  // The scanner keeps the unnormalized piece when its NFC form would not fit; for example, 85
  // times U+0958 is 255 bytes as written but 510 bytes in NFC, so the expected word is the written
  // piece with 85 code points.
  if (utf8.size() > kMaxWordLength) return {utf8_of(piece), static_cast<uint32_t>(piece.size())};
  return {utf8, static_cast<uint32_t>(normalized.size())};
}

// Bytes of a code point in the source's form.
uint32_t source_units(char32_t c, Form form) {
  // Source bytes per code point, used to bound a segment's reach: always 1 in Windows-1252, 2 or 4
  // in UTF-16 (4 for a surrogate pair), and 1 to 4 in UTF-8.
  if (form == Form::Windows1252) return 1;
  if (form == Form::Utf16LEBom || form == Form::Utf16BEBom) return c >= 0x10000 ? 4 : 2;
  return static_cast<uint32_t>(utf8_of(c).size());
}

// The segments of the text between invalid sequences (whole code points,
// read at most 256 bytes of UTF-8 or 512 of UTF-16 from a segment's start);
// of each that holds a letter, the written form without soft hyphens,
// tatweels and connectors at its edges, cut into pieces of at most 256 bytes
// of UTF-8 (a cut piece that holds no letter is no word).
std::vector<ExpectedWord> oracle_words(const Text& text, Breaks breaks, Form form) {
  const UnicodeRoleSet roles = unicode_word_roles(breaks.apostrophe, breaks.hyphen, breaks.underscore);
  const bool utf16 = form == Form::Utf16LEBom || form == Form::Utf16BEBom;
  // The bound is counted in source bytes, so UTF-16, which takes two bytes for each code point
  // below U+10000, gets twice the reach.
  const uint32_t reach = utf16 ? 2 * kMaxWordLength : kMaxWordLength;
  std::vector<ExpectedWord> words;
  for (std::size_t i = 0; i < text.size();) {
    // An invalid token belongs to no segment; the next segment starts after it.
    if (text[i].invalid) {
      ++i;
      continue;
    }
    // Answers the break rules' request for the code point `offset` places past the segment start.
    // It sums source bytes from the start through that code point, and when the sum passes `reach`
    // or the text ends it returns a zero-length step, which ends the segment there. An invalid
    // token reads as a Newline, which the rules always break around. For example, in UTF-8 after
    // 128 times "ж" (256 bytes) the next "ж" would make 258, so the segment stops before it.
    auto read = [&](uint32_t offset) {
      uint32_t units = 0;
      for (std::size_t k = i; k <= i + offset && k < text.size(); ++k) {
        if (!text[k].invalid) units += source_units(text[k].code_point, form);
      }
      const std::size_t at = i + offset;
      if (at >= text.size() || units > reach) return BreakStep{WordBreak::Other, UnicodeBreakProps{0}, 0};
      if (text[at].invalid) return BreakStep{WordBreak::Newline, UnicodeBreakProps{0}, 1};
      const char32_t c = text[at].code_point;
      return tailored_break_step(c, unicode_break_props(c), roles, 1);
    };
    const WordSegment segment = next_word_segment(read);
    std::size_t end = i + segment.end;
    // Segments without a letter, such as runs of digits, spaces or marks, are skipped whole.
    if (segment.has_letter) {
      std::u32string piece;
      std::size_t kept = 0;
      uint32_t bytes = 0;
      bool letter = false;
      std::size_t k = i;
      // Adds code points until the next one would pass kMaxWordLength bytes of UTF-8, so a cut
      // never falls inside a code point; `end = k` makes the rest of the segment start the next
      // one. For kRun257, "a" plus 127 "ж" is 255 bytes, and one more would make 257, so the cut
      // falls there and the last "ж" becomes its own word.
      for (; k < end; ++k) {
        const char32_t c = text[k].code_point;
        const auto n = static_cast<uint32_t>(utf8_of(c).size());
        if (bytes + n > kMaxWordLength) break;
        bytes += n;
        const BreakStep step = tailored_break_step(c, unicode_break_props(c), roles, 1);
        // Dropped code points are left out of the word, but their bytes were already added above,
        // so they still count toward the 256-byte cut.
        if (step.props.dropped()) continue;
        const bool connector = step.word == WordBreak::ExtendNumLet;
        // A connector that would open the word is skipped, and `kept` marks the end of the last
        // code point that is no connector, so trailing connectors are trimmed: "_lead" gives
        // "lead" and "trail_" gives "trail".
        if (connector && piece.empty()) continue;
        piece += c;
        letter = letter || step.props.letter();
        if (!connector) kept = piece.size();
      }
      end = k;
      // A cut-off piece with no letter in it, such as digits left over after a cut, gives no word.
      if (letter) words.push_back(oracle_word(piece.substr(0, kept)));
    }
    i = end;
  }
  return words;
}

// Each valid token adds 0, so this is the sum of the counts of the invalid tokens.
uint64_t oracle_invalid_count(const Text& text) {
  uint64_t count = 0;
  for (const Token& token : text) count += token.count;
  return count;
}

// ---- Scanning ----------------------------------------------------------

class TempSource {
 public:
  // dir_ is declared before path_, so it is constructed first and can already hand out the file
  // name here.
  explicit TempSource(const std::string& bytes) : path_(dir_.file("scan")) {
    testing::write_file(path_, bytes);
  }
  const char* path() const { return path_.c_str(); }

 private:
  testing::TempDir dir_;
  std::string path_;
};

class ProgressRecorder : public ProgressSink {
 public:
  // Every call is kept in order, so two scanners' progress can be compared call for call.
  void set_range(uint64_t low, uint64_t high) override { ranges.emplace_back(low, high); }
  void set_position(uint64_t position) override { positions.push_back(position); }
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  std::vector<uint64_t> positions;
};

// Checks that the scanner's word buffer holds only zeros from `from` up to kWordBufferSize.
bool buffer_is_zero_from(const char* buffer, uint32_t from) {
  for (uint32_t i = from; i < kWordBufferSize; ++i) {
    if (buffer[i] != 0) return false;
  }
  return true;
}

struct Scanned {
  std::vector<ExpectedWord> words;
  uint64_t invalid;
  uint32_t end_position;
};

// The rules alone: runs of the scripts written without spaces are cut by
// them too, as where ICU is missing (ICU's cuts are checked against ICU).
const char* const kNoDictionary[] = {"vocabulor-no-such-library"};

// Writes the bytes to a fresh temporary file and scans it to the end. The dictionary libraries are
// set before begin, and word_roles is assigned after begin and before the first next_word.
Scanned scan_bytes(const std::string& bytes, TextEncoding encoding, Breaks breaks,
                   ProgressRecorder* progress = nullptr) {
  TempSource source(bytes);
  SourceView view;
  EXPECT_TRUE(view.open(source.path()));
  UnicodeWordScanner scanner;
  scanner.set_dictionary_libraries(kNoDictionary);
  scanner.begin(view, encoding, progress);
  scanner.word_roles = unicode_word_roles(breaks.apostrophe, breaks.hyphen, breaks.underscore);
  Scanned scanned{};
  while (uint32_t length = scanner.next_word()) {
    scanned.words.push_back({std::string(scanner.word, length), scanner.code_points()});
    // Zeros after the word show that no bytes are left over from a longer earlier word.
    EXPECT_TRUE(buffer_is_zero_from(scanner.word, length)) << "after " << scanned.words.size() << " words";
    // Clusters the scan counted on the way are the word's own.
    if (scanner.grapheme_clusters() != 0) {
      EXPECT_EQ(scanner.grapheme_clusters(), count_utf8_grapheme_clusters(scanner.word, length))
          << scanned.words.back().utf8;
    }
  }
  // Once the scan has ended, the buffer and code point count are cleared and any further call
  // returns 0 again.
  EXPECT_TRUE(buffer_is_zero_from(scanner.word, 0));
  EXPECT_EQ(scanner.code_points(), 0u);
  EXPECT_EQ(scanner.next_word(), 0u) << "the end is sticky";
  scanned.invalid = scanner.invalid_sequences();
  // The tests expect this to equal the file's size, mark included, showing that the scan read
  // every byte.
  scanned.end_position = scanner.position();
  return scanned;
}

// ---- Generated multilingual text ---------------------------------------

const char* const kWords[] = {
    "Größe", "Straße", "über", "ÄRGER", "привет", "мир", "Ёлка", "αλφάβητο", "Ωμέγα",
    "ΣΟΦΙΑ", "日本語", "漢字", "한국어", "e\u0301te\u0301", "A\u030A", "\u0301\u0302",
    "\u1100\u1161\u11A8", "\u0958\u0959", "\u0915\u093C", "don't", "l’homme", "well-known",
    "a‐b", "x‑y", "x–y", "m—n", "soft\u00ADhyphen", "snake_case", "_lead", "trail-",
    "\U00010400\U00010428", "plain", "Word", "שלום", "צה\"ל", "ג'ירפה", "Ωמ\"ב", "a\"b"};
// Besides ASCII the separators hold an ideographic space, an ideographic full stop, an emoji,
// U+FEFF in the middle of text and a no-break space.
const char* const kSeparators[] = {" ", "\n", ", ", ". ", "123", "\u3000", "。", "😀",
                                   "\uFEFF", "\t", "!", "\u00A0"};

// The five kinds differ in length and in count (1, 1, 1, 2 and 3), and each has a UTF-16 form that
// counts the same.
Token invalid_token(std::mt19937& random) {
  switch (random() % 5) {
    case 0:
      return {0, true, "\x80", std::string("\x00\xDC", 2), 1};  // stray byte; lone low surrogate
    case 1:
      return {0, true, "\xFF", std::string("\x00\xD8", 2), 1};  // never a lead; lone high surrogate
    case 2:
      return {0, true, "\xE6\x97", std::string("\x00\xD8", 2), 1};  // cut short; lone high surrogate
    case 3:
      return {0, true, "\xC0\xAF", std::string("\x00\xDC\x00\xDC", 4), 2};  // overlong; two lows
    default:
      return {0, true, "\xED\xA0\x80", std::string("\x00\xDC\x00\xDC\x00\xDC", 6), 3};  // surrogate; three lows
  }
}

// Words between separators, with invalid sequences, NULs, long runs of
// spaces and long runs of 2- and 3-byte letters mixed in. An invalid sequence
// is always followed by a separator, so that nothing after it can complete it.
Text multilingual_text(uint32_t seed) {
  std::mt19937 random(seed);
  Text text;
  for (int i = 0; i < 400; ++i) {
    // One pick in 40 each gives a run of 100 to 349 two- or three-byte letters, which is always
    // past 256 bytes, an invalid token, a NUL, or 60 to 159 spaces; the other 36 give a word from
    // kWords.
    const unsigned pick = random() % 40;
    if (pick == 0) {
      std::string run;
      const int letters = 100 + static_cast<int>(random() % 250);
      for (int k = 0; k < letters; ++k) run += random() % 2 != 0 ? "ж" : "語";
      if (random() % 2 != 0) run = "a" + run;
      append(text, run);
    } else if (pick == 1) {
      text.push_back(invalid_token(random));
    } else if (pick == 2) {
      text.push_back(cp(0));
    } else if (pick == 3) {
      append(text, std::string(60 + random() % 100, ' '));
    } else {
      append(text, kWords[random() % std::size(kWords)]);
    }
    append(text, kSeparators[random() % std::size(kSeparators)]);
    if (random() % 6 == 0) append(text, kWords[random() % std::size(kWords)]);
  }
  return text;
}

// Latin text that Windows-1252 holds: accented letters, its apostrophe and
// dashes, the soft hyphen, and runs of accented letters past 256 bytes.
Text latin_text(uint32_t seed) {
  static const char* const kLatin[] = {"café", "naïve", "Größe", "ÆSIR", "don't", "l’été",
                                       "cœur", "Šárka", "x–y", "m—n", "soft\u00ADhyphen",
                                       "snake_case", "Ÿes", "plain"};
  static const char* const kLatinSeparators[] = {" ", ", ", "\n", "€", "…", "123", "«", "»"};
  std::mt19937 random(seed);
  Text text;
  for (int i = 0; i < 400; ++i) {
    // A run of 100 to 349 letters: in UTF-8 it can reach 698 bytes and be cut, while in
    // Windows-1252 each letter is one byte, so a shorter run fits whole.
    if (random() % 40 == 0) {
      std::string run;
      const int letters = 100 + static_cast<int>(random() % 250);
      for (int k = 0; k < letters; ++k) run += random() % 2 != 0 ? "é" : "e";
      append(text, run);
    } else {
      append(text, kLatin[random() % std::size(kLatin)]);
    }
    append(text, kLatinSeparators[random() % std::size(kLatinSeparators)]);
  }
  return text;
}


// ---- Against the oracle ------------------------------------------------

enum class Corpus { Multilingual, Latin };

struct OracleCase {
  Corpus corpus;
  Form form;
};

// Bit 0 breaks at apostrophes, bit 1 at hyphens and bit 2 at underscores; for example, 5 breaks at
// apostrophes and underscores.
Breaks breaks_of(int bits) { return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0}; }

void PrintTo(const OracleCase& c, std::ostream* out) {
  *out << (c.corpus == Corpus::Multilingual ? "Multilingual " : "Latin ") << form_name(c.form);
}

class OracleTest : public ::testing::TestWithParam<std::tuple<OracleCase, int>> {};

TEST_P(OracleTest, MatchesTheOracleWordForWord) {
  const auto& [c, bits] = GetParam();
  const Breaks breaks = breaks_of(bits);
  // Four seeds give four different texts for each case and break setting.
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    const Text text = c.corpus == Corpus::Multilingual ? multilingual_text(seed) : latin_text(seed);
    const std::string bytes = encode(text, c.form);
    const Scanned scanned = scan_bytes(bytes, encoding_of(c.form), breaks);
    EXPECT_EQ(scanned.words, oracle_words(text, breaks, c.form)) << "seed " << seed;
    EXPECT_EQ(scanned.invalid, oracle_invalid_count(text)) << "seed " << seed;
    // The end position is compared with the encoded size, mark included.
    EXPECT_EQ(scanned.end_position, bytes.size()) << "seed " << seed;
  }
}

// Such as Latin_Utf16BEBom_BreakApostropheUnderscore.
std::string oracle_case_name(const ::testing::TestParamInfo<std::tuple<OracleCase, int>>& row) {
  const auto& [c, bits] = row.param;
  std::string name = c.corpus == Corpus::Multilingual ? "Multilingual_" : "Latin_";
  name += form_name(c.form);
  // Setting 0 is named _Join; any other setting is named _Break followed by the joiners it breaks
  // at.
  name += bits == 0 ? "_Join" : "_Break";
  if ((bits & 1) != 0) name += "Apostrophe";
  if ((bits & 2) != 0) name += "Hyphen";
  if ((bits & 4) != 0) name += "Underscore";
  return name;
}

// 7 text cases under 8 break settings make 56 tests. The multilingual corpus is not encoded as
// Windows-1252 because it holds code points outside that encoding.
INSTANTIATE_TEST_SUITE_P(
    Texts, OracleTest,
    ::testing::Combine(::testing::Values(OracleCase{Corpus::Multilingual, Form::Utf8},
                                         OracleCase{Corpus::Multilingual, Form::Utf8Bom},
                                         OracleCase{Corpus::Multilingual, Form::Utf16LEBom},
                                         OracleCase{Corpus::Multilingual, Form::Utf16BEBom},
                                         OracleCase{Corpus::Latin, Form::Utf8},
                                         OracleCase{Corpus::Latin, Form::Utf16LEBom},
                                         OracleCase{Corpus::Latin, Form::Windows1252}),
                       ::testing::Range(0, 8)),
    oracle_case_name);

// On ASCII text the oracle gives the words, and the byte scanner the
// progress: both read the whole text.
TEST(UnicodeWordScannerTest, ReadsAsciiAsTheOracleWithTheByteScannersProgress) {
  // Seed 7 gives at least 300000 bytes of ASCII pieces, with runs of 300 to 599 letters that pass
  // the 256-byte cut and runs of up to 299 spaces.
  std::mt19937 random(7);
  static const char kPieces[] = "abcXYZ'-_ 09.,:\"\n";
  std::string bytes;
  while (bytes.size() < 300000) {
    if (random() % 500 == 0) bytes += std::string(300 + random() % 300, 'w');
    if (random() % 500 == 0) bytes += std::string(random() % 300, ' ');
    bytes += kPieces[random() % (sizeof kPieces - 1)];
  }
  Text text;
  append(text, bytes);
  TempSource source(bytes);
  SourceView view;
  ASSERT_TRUE(view.open(source.path()));
  for (int bits = 0; bits < 8; ++bits) {
    const Breaks breaks = breaks_of(bits);
    // The byte scanner runs with the same break setting only for its progress calls; its words are
    // not compared.
    WordScanner byte_scanner;
    ProgressRecorder byte_progress;
    byte_scanner.table = DefaultWordChars;
    apply_word_breaks(byte_scanner.table, breaks.apostrophe, breaks.hyphen, breaks.underscore);
    byte_scanner.begin(view, &byte_progress);
    while (byte_scanner.next_word() != 0) {
    }

    ProgressRecorder progress;
    const Scanned scanned = scan_bytes(bytes, TextEncoding::Utf8, breaks, &progress);
    EXPECT_EQ(scanned.words, oracle_words(text, breaks, Form::Utf8)) << "breaks " << bits;
    // The two scanners read different files of the same size, so their ranges and positions must
    // agree call for call.
    EXPECT_EQ(progress.ranges, byte_progress.ranges) << "breaks " << bits;
    EXPECT_EQ(progress.positions, byte_progress.positions) << "breaks " << bits;
  }
}

// ---- Edges -------------------------------------------------------------

struct EdgeCase {
  const char* name;
  std::string bytes;
  TextEncoding encoding;
  std::vector<ExpectedWord> words;
  uint64_t invalid;
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class EdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeTest, YieldsTheWords) {
  const EdgeCase& c = GetParam();
  // Edges are scanned with every joiner joining.
  const Scanned scanned = scan_bytes(c.bytes, c.encoding, {false, false, false});
  EXPECT_EQ(scanned.words, c.words);
  EXPECT_EQ(scanned.invalid, c.invalid);
  EXPECT_EQ(scanned.end_position, c.bytes.size());
}

std::string times(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// 128 two-byte letters after one ASCII letter make 257 bytes: the cut falls
// before the last letter, leaving 255 bytes, never inside a letter.
const std::string kRun257 = "a" + times("ж", 128);
// 85 letters that NFC decomposes (composition exclusions): 255 bytes scanned,
// 510 in NFC.
const std::string kGrowing = times("\u0958", 85);

// Worked cuts: 90 times "한" is 270 bytes, and 85 of them make 255, so the next one would pass 256
// and the run splits into 85 and 5. 300 times "x" splits into 256 and 44. In Utf16OddLastByte,
// "hi" follows the mark and the single byte left over counts as one invalid sequence. In
// InvalidSplitsAWord, the stray 0x80 splits "grüße" into two words. In AsciiHighBytesSeparate, the
// bytes of "é" are no letters in ASCII.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeTest,
    ::testing::Values(
        EdgeCase{"Run257TwoByteLetters", kRun257, TextEncoding::Utf8,
                 {{"a" + times("ж", 127), 128}, {"ж", 1}}, 0},
        EdgeCase{"Exactly256", times("ж", 128) + " x", TextEncoding::Utf8,
                 {{times("ж", 128), 128}, {"x", 1}}, 0},
        EdgeCase{"ThreeByteRunCut", times("한", 90), TextEncoding::Utf8,
                 {{times("한", 85), 85}, {times("한", 5), 5}}, 0},
        EdgeCase{"NfcWouldOverflowKeepsScanned", kGrowing, TextEncoding::Utf8, {{kGrowing, 85}}, 0},
        EdgeCase{"NfcComposes", "e\u0301te\u0301", TextEncoding::Utf8, {{"été", 3}}, 0},
        EdgeCase{"MarksAloneAreNoWord", "\u0301\u0302 x", TextEncoding::Utf8, {{"x", 1}}, 0},
        EdgeCase{"LongSeparatorRuns", "a" + std::string(200, ' ') + "\u00E9" + std::string(130, '.') + "b",
                 TextEncoding::Utf8, {{"a", 1}, {"\u00E9", 1}, {"b", 1}}, 0},
        EdgeCase{"LongSeparatorRuns1252", "a" + std::string(200, ' ') + "\xE9" + std::string(130, '.') + "b",
                 TextEncoding::Windows1252, {{"a", 1}, {"\u00E9", 1}, {"b", 1}}, 0},
        EdgeCase{"NulSeparates", std::string("ab\0cd", 5), TextEncoding::Utf8,
                 {{"ab", 2}, {"cd", 2}}, 0},
        EdgeCase{"LoneUtf8Bom", "\xEF\xBB\xBF", TextEncoding::Utf8, {}, 0},
        EdgeCase{"LoneUtf16Bom", "\xFF\xFE", TextEncoding::Utf16LE, {}, 0},
        EdgeCase{"Utf16OddLastByte", std::string("\xFF\xFEh\0i\0x", 7), TextEncoding::Utf16LE,
                 {{"hi", 2}}, 1},
        EdgeCase{"Utf16OneByte", "x", TextEncoding::Utf16BE, {}, 1},
        EdgeCase{"Utf16HighSurrogateAtEnd", std::string("\xFE\xFF\0a\xD8\x01", 6),
                 TextEncoding::Utf16BE, {{"a", 1}}, 1},
        EdgeCase{"InvalidSplitsAWord", "gr\xC3\xBC\x80\xC3\x9F" "e", TextEncoding::Utf8,
                 {{"grü", 3}, {"ße", 2}}, 1},
        EdgeCase{"CutShortAtEnd", "ab\xE6\x97", TextEncoding::Utf8, {{"ab", 2}}, 1},
        EdgeCase{"Windows1252Joiners", "don\x92t x\x96y", TextEncoding::Windows1252,
                 {{"don’t", 5}, {"x", 1}, {"y", 1}}, 0},
        // ASCII words are found 64 bytes at a time: words across and at the
        // edges of those blocks, and a letter past ASCII at a block's start.
        EdgeCase{"AsciiWordAcrossBlocks", std::string(60, ' ') + "abcdefgh ij", TextEncoding::Utf8,
                 {{"abcdefgh", 8}, {"ij", 2}}, 0},
        EdgeCase{"AsciiWordEndsTheFirstBlock", std::string(61, '.') + "abc" + "été x",
                 TextEncoding::Utf8, {{"abcété", 6}, {"x", 1}}, 0},
        EdgeCase{"AsciiWordFillsTheSource", times("ab", 32), TextEncoding::Utf8,
                 {{times("ab", 32), 64}}, 0},
        EdgeCase{"AsciiRunPast256", times("x", 300) + " y", TextEncoding::Utf8,
                 {{times("x", 256), 256}, {times("x", 44), 44}, {"y", 1}}, 0},
        EdgeCase{"InvalidAfterLongSeparators", std::string(100, ' ') + "\xFF" "ab", TextEncoding::Utf8,
                 {{"ab", 2}}, 1},
        EdgeCase{"AsciiHighBytesSeparate", "caf\xC3\xA9s", TextEncoding::Ascii,
                 {{"caf", 3}, {"s", 1}}, 0}),
    case_name<EdgeCase>);

// What a reader of each language takes for words, under each break setting.
struct ReaderCase {
  const char* name;
  std::string text;
  Breaks breaks;
  std::vector<std::string> words;
};

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

class ReaderTest : public ::testing::TestWithParam<ReaderCase> {};

// Expected words also go through oracle_word, so they are compared in the NFC form that the
// scanner writes.
TEST_P(ReaderTest, YieldsTheWordsAReaderExpects) {
  const ReaderCase& c = GetParam();
  const Scanned scanned = scan_bytes(c.text, TextEncoding::Utf8, c.breaks);
  std::vector<std::string> words;
  for (const ExpectedWord& word : scanned.words) words.push_back(word.utf8);
  std::vector<std::string> expected;
  for (const std::string& word : c.words) expected.push_back(oracle_word(decode_utf8_text(word)).utf8);
  EXPECT_EQ(words, expected);
}

constexpr Breaks kJoin{false, false, false};

// The maqaf joins under kJoin but splits when hyphens break, so it is treated as a hyphen. Digits
// alone and "3.14" hold no letter and give no word, and a full stop between letters joins, while
// one at the end of a word is left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderTest,
    ::testing::Values(
        ReaderCase{"PersianZwnj", "نمی\u200Cدانم کتاب\u200Cها", kJoin, {"نمی\u200Cدانم", "کتاب\u200Cها"}},
        ReaderCase{"SinhalaZwj", "ශ්\u200Dරීලංකාව", kJoin, {"ශ්\u200Dරීලංකාව"}},
        ReaderCase{"CatalanMiddleDot", "col·lecció", kJoin, {"col·lecció"}},
        ReaderCase{"HebrewMaqaf", "בית־ספר", kJoin, {"בית־ספר"}},
        ReaderCase{"HebrewMaqafUnderHyphenBreak", "בית־ספר", {false, true, false}, {"בית", "ספר"}},
        ReaderCase{"HebrewGershayim", "צה״ל", kJoin, {"צה״ל"}},
        ReaderCase{"HebrewQuoteAsGershayim", "צה\"ל", kJoin, {"צה\"ל"}},
        ReaderCase{"EmojiWithVariationSelector", "Love❤️you", kJoin, {"Love", "you"}},
        ReaderCase{"EmDashesSeparate", "said—quietly—that x–y", kJoin, {"said", "quietly", "that", "x", "y"}},
        ReaderCase{"JoinersAloneAreNoWords", "----- ____ '''' ‐‐", kJoin, {}},
        ReaderCase{"QuotesAtTheEdges", "'single' quoted’ ‘both’", kJoin, {"single", "quoted", "both"}},
        ReaderCase{"ApostropheJoinsLetters", "don't l’homme", kJoin, {"don't", "l’homme"}},
        ReaderCase{"ApostropheBreak", "don't l’homme", {true, false, false}, {"don", "t", "l", "homme"}},
        ReaderCase{"HyphensJoinLetters", "well-known a‐b x‑y -lead trail- co--op", kJoin,
                   {"well-known", "a‐b", "x‑y", "lead", "trail", "co", "op"}},
        ReaderCase{"HyphenBreak", "well-known", {false, true, false}, {"well", "known"}},
        ReaderCase{"UnderscoreJoinsLettersOnly", "snake_case _lead trail_ __init__", kJoin,
                   {"snake_case", "lead", "trail", "init"}},
        ReaderCase{"UnderscoreBreak", "snake_case", {false, false, true}, {"snake", "case"}},
        ReaderCase{"TatweelAndSoftHyphenLeftOut", "كـتـاب soft\u00ADhyphen", kJoin, {"كتاب", "softhyphen"}},
        ReaderCase{"DigitsAloneAreNoWords", "123 3.14 1,000 abc123 v2.0", kJoin, {"abc123", "v2.0"}},
        ReaderCase{"FullStopBetweenLetters", "e.g. U.S.A. end.", kJoin, {"e.g", "U.S.A", "end"}},
        ReaderCase{"ColonsSeparate", "note:this", kJoin, {"note", "this"}},
        ReaderCase{"IdeographsOneEach", "我爱北京", kJoin, {"我", "爱", "北", "京"}},
        ReaderCase{"KatakanaRun", "カタカナ", kJoin, {"カタカナ"}},
        ReaderCase{"PointedHebrew", "בְּרֵאשִׁית", kJoin, {"בְּרֵאשִׁית"}},
        ReaderCase{"Devanagari", "प्रधानमंत्री", kJoin, {"प्रधानमंत्री"}}),
    case_name<ReaderCase>);

// A scanner that never began returns 0; closing the view in mid-scan makes the next call return 0
// with the word cleared.
TEST(UnicodeWordScannerTest, ClosedViewOrNoBeginYieldsZero) {
  UnicodeWordScanner idle;
  EXPECT_EQ(idle.next_word(), 0u);

  TempSource source("erste zweite");
  SourceView view;
  ASSERT_TRUE(view.open(source.path()));
  UnicodeWordScanner scanner;
  scanner.begin(view, TextEncoding::Utf8, nullptr);
  ASSERT_EQ(scanner.next_word(), 5u);
  ASSERT_TRUE(view.close());
  EXPECT_EQ(scanner.next_word(), 0u);
  EXPECT_TRUE(buffer_is_zero_from(scanner.word, 0));
  EXPECT_EQ(scanner.code_points(), 0u);
}

// The mark takes bytes 0 and 1, so the first word starts at byte 2 ("\0a") and the second at byte
// 6 ("\0b"); before the first word there is no start.
TEST(UnicodeWordScannerTest, WordStartIsInTheSourcePastTheMark) {
  TempSource source(std::string("\xFE\xFF\0a\0 \0b", 8));
  SourceView view;
  ASSERT_TRUE(view.open(source.path()));
  UnicodeWordScanner scanner;
  scanner.begin(view, TextEncoding::Utf16BE, nullptr);
  EXPECT_EQ(scanner.word_start(), nullptr);
  ASSERT_EQ(scanner.next_word(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(scanner.word_start()), 2), std::string("\0a", 2));
  ASSERT_EQ(scanner.next_word(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(scanner.word_start()), 2), std::string("\0b", 2));
}

// Each source is 48 MiB, but no more than 16 MiB of the mapped file may stay resident after the
// scan.
TEST(UnicodeWordScannerTest, PassedSourceLeavesMemoryInsideWordsAndSeparatorsAlike) {
  // 48 MiB of 3-byte separators with a word only at the end, or of 2-byte
  // letters: either way the scan must not keep what it has passed.
  const std::size_t size = std::size_t{48} << 20;
  std::string only_separators;
  only_separators.reserve(size);
  while (only_separators.size() + 3 <= size - 6) only_separators += "\u3000";
  only_separators += " alone";
  std::string only_letters;
  only_letters.reserve(size);
  while (only_letters.size() < size) only_letters += "ж";
  for (const std::string* bytes : {&only_separators, &only_letters}) {
    TempSource source(*bytes);
    SourceView view;
    ASSERT_TRUE(view.open(source.path()));
    UnicodeWordScanner scanner;
    scanner.begin(view, TextEncoding::Utf8, nullptr);
    uint32_t words = 0;
    while (scanner.next_word() != 0) ++words;
    EXPECT_GE(words, 1u);
    const int64_t resident = testing::resident_bytes_of_file(source.path());
    // Skipping returns from the whole test, so when smaps is missing the second source is not
    // checked.
    if (resident < 0) GTEST_SKIP() << "no /proc/self/smaps";
    EXPECT_LE(resident, int64_t{16} << 20);
  }
}

// ---- Folding -----------------------------------------------------------

struct FoldCase {
  const char* name;
  std::string word;
  std::string folded;
  uint32_t code_points;
  bool was_folded;
};

void PrintTo(const FoldCase& c, std::ostream* out) { *out << c.name; }

class FoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTest, FoldsAndMeasures) {
  const FoldCase& c = GetParam();
  char out[kWordBufferSize];
  // Filling with 'X' first shows that fold_utf8_word writes the closing NUL itself.
  std::memset(out, 'X', sizeof out);
  const FoldedWord result = fold_utf8_word(c.word.data(), static_cast<uint32_t>(c.word.size()), out);
  EXPECT_EQ(std::string(out, result.length), c.folded);
  EXPECT_EQ(out[result.length], '\0');
  EXPECT_EQ(result.code_points, c.code_points);
  EXPECT_EQ(result.folded, c.was_folded);
}

// `folded` is true whenever the word was folded, even if nothing changed (CjkUnchanged), and false
// when the folded form would not fit or the input is not UTF-8; the word is then returned as it
// came. Sigma lowercases to σ even at the end of a word, İ becomes a plain i, and ß stays as it
// is.
INSTANTIATE_TEST_SUITE_P(
    Words, FoldTest,
    ::testing::Values(
        FoldCase{"Ascii", "Hello_World", "hello_world", 11, true},
        FoldCase{"SharpSStays", "STRAßE", "straße", 6, true},
        FoldCase{"Precomposed", "ÉCOLE", "école", 5, true},
        FoldCase{"DecomposedComposes", "E\u0301COLE", "école", 5, true},
        FoldCase{"FinalSigma", "ΣΟΦΙΑΣ", "σοφιας", 6, true},
        FoldCase{"OdosFinalSigma", "ΟΔΟΣ", "οδος", 4, true},
        FoldCase{"CapitalIWithDotShrinks", "İ", "i", 1, true},
        FoldCase{"Cyrillic", "ЁЛКА", "ёлка", 4, true},
        FoldCase{"CjkUnchanged", "日本語", "日本語", 3, true},
        FoldCase{"FullLengthStillFits", times("Ж", 128), times("ж", 128), 128, true},
        // U+023A lowercases to U+2C65, two bytes to three: 384 bytes.
        FoldCase{"GrowsPastTheLimit", times("\u023A", 128), times("\u023A", 128), 128, false},
        FoldCase{"NotUtf8", "AB\xFF", "AB\xFF", 3, false}),
    case_name<FoldCase>);

}  // namespace
}  // namespace vocabulor
