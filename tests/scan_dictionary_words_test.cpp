#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/dictionary_scripts.h"
#include "scan/unicode_word_scanner.h"
#include "temp_dir.h"

// Runs of the scripts written without spaces where ICU cannot be loaded:
// Unicode's default word boundaries cut them, and the scanner says so.

namespace vocabulor {
namespace {

const char* const kNoLibrary[] = {"vocabulor-no-such-library"};

struct Scan {
  std::vector<std::string> words;
  bool dictionary_missing;
};

Scan scan_without_icu(const std::string& text) {
  testing::TempDir dir;
  const std::string path = dir.file("text");
  testing::write_file(path, text);
  SourceView view;
  EXPECT_TRUE(view.open(path.c_str()));
  UnicodeWordScanner scanner;
  scanner.set_dictionary_libraries(kNoLibrary);
  scanner.begin(view, TextEncoding::Utf8, nullptr);
  Scan scan;
  while (uint32_t length = scanner.next_word()) scan.words.emplace_back(scanner.word, length);
  scan.dictionary_missing = scanner.dictionary_missing();
  return scan;
}

struct FallbackCase {
  const char* name;
  std::string text;
  std::vector<std::string> words;
  bool dictionary_missing;
};

void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.name; }

class DictionaryFallbackTest : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(DictionaryFallbackTest, DefaultBoundariesCutTheRuns) {
  const FallbackCase& c = GetParam();
  const Scan scan = scan_without_icu(c.text);
  EXPECT_EQ(scan.words, c.words);
  EXPECT_EQ(scan.dictionary_missing, c.dictionary_missing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DictionaryFallbackTest,
    ::testing::Values(
        // Each ideograph and kana is a word; katakana hold together.
        FallbackCase{"Chinese", "我爱北京 你好", {"我", "爱", "北", "京", "你", "好"}, true},
        FallbackCase{"Japanese", "東京タワーへ", {"東", "京", "タワー", "へ"}, true},
        // Each Thai letter with its marks.
        FallbackCase{"Thai", "สวัสดี ok", {"ส", "วั", "ส", "ดี", "ok"}, true},
        // No such run: ICU was never needed.
        FallbackCase{"NoRun", "Größe don't 한국어", {"Größe", "don't", "한국어"}, false}),
    [](const ::testing::TestParamInfo<FallbackCase>& row) { return std::string(row.param.name); });

// The table: letters and marks of the scripts, their digits and punctuation
// out, and the kana marks of Script_Extensions in.
TEST(DictionaryScriptsTest, HoldsTheLettersAndMarksOfTheScripts) {
  for (char32_t c : {U'ก', U'\u0E31', U'ໄ', U'ក', U'က', U'中', U'々', U'あ', U'ア', U'ー', U'\u3099', U'\U00020000'}) {
    EXPECT_TRUE(in_dictionary_script(c)) << std::hex << static_cast<uint32_t>(c);
  }
  for (char32_t c : {U'a', U'ж', U'한', U'๑', U'\u0E4F', U'。', U'、', U'\u3000', U'1', U'\U0001F600'}) {
    EXPECT_FALSE(in_dictionary_script(c)) << std::hex << static_cast<uint32_t>(c);
  }
}

}  // namespace
}  // namespace vocabulor
