#include <gtest/gtest.h>
#include <unicode/ubrk.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <random>
#include <span>
#include <utility>
#include <string>
#include <vector>

#include "scan/unicode_tables.h"
#include "scan/unicode_word_scanner.h"
#include "temp_dir.h"

// Runs of the scripts written without spaces against ICU's word iterator
// over the whole text: the scanner hands ICU each run apart, and its words
// must be ICU's words all the same.

namespace vocabulor {
namespace {

std::u16string utf16_of(const std::string& text) {
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  std::u16string units(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8(units.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  return units;
}

std::string nfc_utf8_of(const std::u16string& piece) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  UChar normal[4096];
  const int32_t n = unorm2_normalize(nfc, piece.data(), static_cast<int32_t>(piece.size()), normal, 4096, &status);
  char utf8[16384];
  int32_t length = 0;
  u_strToUTF8(utf8, sizeof utf8, &length, normal, n, &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  return std::string(utf8, static_cast<std::size_t>(length));
}

// ICU's segments of the whole text whose rule status is a word and that
// hold a letter, in NFC.
std::vector<std::string> icu_words(const std::string& text) {
  const std::u16string units = utf16_of(text);
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* words = ubrk_open(UBRK_WORD, "", units.data(), static_cast<int32_t>(units.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  std::vector<std::string> found;
  for (int32_t start = ubrk_first(words), end = ubrk_next(words); end != UBRK_DONE;
       start = end, end = ubrk_next(words)) {
    const int32_t rule = ubrk_getRuleStatus(words);
    if (rule < UBRK_WORD_LETTER || rule >= UBRK_WORD_IDEO_LIMIT) continue;
    const std::u16string piece = units.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    bool letter = false;
    for (int32_t i = 0; i < static_cast<int32_t>(piece.size());) {
      UChar32 c;
      U16_NEXT(piece.data(), i, static_cast<int32_t>(piece.size()), c);
      letter = letter || unicode_break_props(static_cast<char32_t>(c)).letter();
    }
    if (letter) found.push_back(nfc_utf8_of(piece));
  }
  ubrk_close(words);
  return found;
}

std::vector<std::string> scanner_words(const std::string& text) {
  testing::TempDir dir;
  const std::string path = dir.file("text");
  testing::write_file(path, text);
  SourceView view;
  EXPECT_TRUE(view.open(path.c_str()));
  UnicodeWordScanner scanner;
  scanner.begin(view, TextEncoding::Utf8, nullptr);
  // ICU joins no hyphen.
  scanner.word_roles = unicode_word_roles(false, true, false);
  std::vector<std::string> found;
  while (uint32_t length = scanner.next_word()) found.emplace_back(scanner.word, length);
  EXPECT_FALSE(scanner.dictionary_missing());
  return found;
}

// The first difference, with the words around it.
void expect_same_words(const std::vector<std::string>& found, const std::vector<std::string>& expected) {
  std::size_t same = 0;
  while (same < found.size() && same < expected.size() && found[same] == expected[same]) ++same;
  if (same == found.size() && same == expected.size()) return;
  std::string context;
  for (std::size_t i = same >= 3 ? same - 3 : 0; i < same + 3; ++i) {
    context += "\n  " + (i < found.size() ? found[i] : "-") + "  |  " + (i < expected.size() ? expected[i] : "-");
  }
  ADD_FAILURE() << "word " << same << " of " << expected.size() << " differs (scanner | ICU):" << context;
}

struct TextCase {
  const char* name;
  std::string text;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class DictionaryIcuTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DictionaryIcuTest, WordsAreIcusWords) {
  const std::vector<std::string> expected = icu_words(GetParam().text);
  ASSERT_FALSE(expected.empty());
  expect_same_words(scanner_words(GetParam().text), expected);
}

const char* const kThai[] = {"สวัสดีครับ", "ผมชื่อสมชาย", "ภาษาไทยง่ายนิดเดียว", "วันนี้อากาศดีมาก",
                             "ประเทศไทยมีจังหวัดเจ็ดสิบเจ็ดจังหวัด", "กรุงเทพมหานคร", "ๆ", "ฯลฯ"};
const char* const kChinese[] = {"我爱北京天安门", "你好", "世界", "中国人", "我们今天去图书馆看书",
                                "计算机科学与技术", "这是一个测试"};
const char* const kJapanese[] = {"東京タワーへ行きました", "ひらがなとカタカナ", "日本語の文章を書きます",
                                 "コンピューター", "私は学生です", "今日は良い天気ですね"};
const char* const kLaoKhmerBurmese[] = {"ພາສາລາວ", "ភាសាខ្មែរ", "မြန်မာဘာသာ"};
// Words of other scripts, apart: the default rules and ICU's differ on some
// of them side by side (Latin letters beside Hangul).
const char* const kOthers[] = {" Hello ", " world ", " don't ", " привет ", " Größe ", " العربية ", " 한국어 "};
const char* const kSeparators[] = {" ", "\n", "。", "、", "，", "！", " (", ") ", " 123 ", "「", "」", ""};

// Pieces of `lists` joined by separators, or by nothing within a list (runs
// of several sentences). Pieces of two lists, and digits, are kept apart:
// ICU's rules join Thai, Lao, Khmer and Burmese to the digits and Latin
// letters beside them (จังหวัด123 is one segment to it), where the scanner
// ends a run at them.
std::string joined(std::initializer_list<std::span<const char* const>> lists, int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::pair<const char*, std::size_t>> pieces;
  std::size_t list_index = 0;
  for (std::span<const char* const> list : lists) {
    for (const char* piece : list) pieces.emplace_back(piece, list_index);
    ++list_index;
  }
  std::string text;
  std::size_t last_list = 0;
  bool apart = true;  // the text ends with a separator
  for (int i = 0; i < count; ++i) {
    const auto& [piece, list] = pieces[random() % pieces.size()];
    if (!apart && list != last_list) text += " ";
    const std::string separator = kSeparators[random() % std::size(kSeparators)];
    text += piece;
    text += separator;
    last_list = list;
    apart = !separator.empty();
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DictionaryIcuTest,
    ::testing::Values(TextCase{"Thai", joined({kThai}, 400, 1)},
                      TextCase{"Chinese", joined({kChinese}, 400, 2)},
                      TextCase{"Japanese", joined({kJapanese}, 400, 3)},
                      TextCase{"Mixed", joined({kThai, kChinese, kJapanese, kLaoKhmerBurmese, kOthers}, 3000, 4)},
                      // Runs of thousands of characters, across the scan's windows.
                      TextCase{"LongRuns", joined({kThai}, 1500, 5) + joined({kChinese, kJapanese}, 1500, 6)}),
    [](const ::testing::TestParamInfo<TextCase>& row) { return std::string(row.param.name); });

// A run past the longest cut as one is cut there, and its rest cut as a run
// of its own: no character is lost or read twice.
TEST(DictionaryIcuTest, RunPastTheLimitLosesNothing) {
  std::string text;
  while (text.size() < 3 * 3 * kMaxDictionaryRun) text += "ประเทศไทยกรุงเทพมหานคร";
  std::string words;
  for (const std::string& word : scanner_words(text)) words += word;
  EXPECT_EQ(words, text);
}

}  // namespace
}  // namespace vocabulor
