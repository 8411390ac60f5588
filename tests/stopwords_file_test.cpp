#include "stopwords/stop_word_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace vocabulor {
namespace {

// `stored` lists words `find` must return; `not_stored` lists words it must miss.
struct FileCase {
  const char* name;
  std::string file;
  SourceEncoding encoding;
  bool break_apostrophe;
  std::vector<std::string> stored;      // as the run looks them up
  std::vector<std::string> not_stored;
};

// The FF FE mark is followed by each code unit, low byte first.
std::string utf16le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  return bytes;
}

// The FE FF mark is followed by each code unit, high byte first.
std::string utf16be(const std::u16string& text) {
  std::string bytes = "\xFE\xFF";
  for (char16_t unit : text) bytes += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
  return bytes;
}

const std::string kIstanbul = "istanbul";

// A `#` starts a comment only at the start of a line after blanks, so "Word # not" stores "not".
// Under `Auto`, a file whose only bytes past ASCII are joiners stores each word both as raw bytes
// and decoded. A 300-byte run is stored as 256 and 44 bytes, as the scanner cuts it.
const FileCase kCases[] = {
    {"decomposed_capital_dotted_i", "I\xCC\x87stanbul\n", SourceEncoding::Auto, false, {kIstanbul}, {"i\xCC\x87stanbul"}},
    {"precomposed_capital_dotted_i", "\xC4\xB0stanbul\n", SourceEncoding::Auto, false, {kIstanbul}, {}},
    {"final_sigma", "\u039F\u0394\u039F\u03A3 -----\n", SourceEncoding::Auto, false,
     {"\u03BF\u03B4\u03BF\u03C2"}, {"\u03BF\u03B4\u03BF\u03C3", "-----"}},
    {"comment_lines", "# the\n \t# a\r\nWord # not\n", SourceEncoding::Auto, false, {"word", "not"}, {"the", "a"}},
    {"utf16le_comment", utf16le(u"# gone\n\u00C9t\u00E9 # kept"), SourceEncoding::Auto, false,
     {"\xC3\xA9t\xC3\xA9", "kept"}, {"gone"}},
    {"utf16be_comment", utf16be(u"  #gone\r\nStra\u00DFe"), SourceEncoding::Auto, false, {"stra\xC3\x9F" "e"},
     {"gone"}},
    {"byte_rules_joined", "Don't caf\xE9", SourceEncoding::Ascii, false, {"don't", "caf"}, {"don", "t"}},
    // Under auto a file of Windows-1252 letters is read as Windows-1252, and
    // one whose only bytes past ASCII are joiners in both forms: as the byte
    // rules read it and as a decoded source does.
    {"windows1252_letters_auto", "Caf\xE9 M\xC4" "DCHEN don\x92t", SourceEncoding::Auto, false,
     {"caf\xC3\xA9", "m\xC3\xA4" "dchen", "don\xE2\x80\x99t"}, {"caf", "don\x92t"}},
    {"windows1252_joiners_auto", "Don\x92t it\x92s plain", SourceEncoding::Auto, false,
     {"don\x92t", "don\xE2\x80\x99t", "it\x92s", "it\xE2\x80\x99s", "plain"}, {"don"}},
    {"joiners_under_ascii", "Don\x92t", SourceEncoding::Ascii, false, {"don\x92t"}, {"don\xE2\x80\x99t"}},
    {"byte_rules_broken", "Don't", SourceEncoding::Ascii, true, {"don", "t"}, {"don't"}},
    {"windows1252_named", "Caf\xE9 don\x92t", SourceEncoding::Windows1252, false,
     {"caf\xC3\xA9", "don\xE2\x80\x99t"}, {}},
    {"cut_as_the_scanner_cuts", std::string(300, 'a'), SourceEncoding::Auto, false,
     {std::string(256, 'a'), std::string(44, 'a')}, {std::string(300, 'a')}},
};

class StopWordFileTest : public ::testing::TestWithParam<FileCase> {};

// A file's words are stored as the run reads the same text in a source.
TEST_P(StopWordFileTest, StoresTheWordsTheRunReads) {
  const FileCase& c = GetParam();
  testing::TempDir dir;
  const std::string path = dir.file("stop.txt");
  testing::write_file(path, c.file);
  // Only the apostrophe setting varies between cases; hyphen and underscore are always clear.
  const WordRules rules = WordRules::from(c.break_apostrophe, false, false);
  // The same node store serves as the tree's allocator and goes to the loader. No message sink is
  // given.
  StopWordNodes nodes(uint64_t{1} << 24);
  StopWordTree tree(nullptr, &nodes);
  const Status loaded = load_stop_word_file(path.c_str(), StopWordReading{rules, c.encoding}, tree, nodes,
                                            StopWordRoom{uint64_t{1} << 24, uint64_t{1} << 24}, nullptr);
  // A failed load prints its status text.
  ASSERT_TRUE(loaded.ok()) << loaded.text();
  for (const std::string& word : c.stored) EXPECT_NE(tree.find(word.c_str()), nullptr) << word;
  for (const std::string& word : c.not_stored) EXPECT_EQ(tree.find(word.c_str()), nullptr) << word;
}

INSTANTIATE_TEST_SUITE_P(Cases, StopWordFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace vocabulor
