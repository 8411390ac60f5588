#include "scan/word_chars.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vocabulor {
namespace {

TEST(WordCharsTest, DefaultMarksExactlyTheAsciiLettersWithTheirOwnValues) {
  for (int b = 0; b < 256; ++b) {
    const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    EXPECT_EQ(DefaultWordChars[b], letter ? b : 0) << "byte " << b;
  }
}

struct BreakCase {
  bool apostrophe, hyphen, underscore;
  std::set<int> joined;  // bytes that the edits make word bytes
};

class WordBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(WordBreakTest, ClearBoxesMakeTheirBytesWordBytes) {
  const BreakCase& c = GetParam();
  WordCharTable table = DefaultWordChars;
  apply_word_breaks(table, c.apostrophe, c.hyphen, c.underscore);
  for (int b = 0; b < 256; ++b) {
    const int expected = c.joined.count(b) != 0 ? b : DefaultWordChars[b];
    EXPECT_EQ(table[b], expected) << "byte " << b;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, WordBreakTest,
    ::testing::Values(BreakCase{false, false, false, {39, 146, 45, 150, 151, 173, 95}},
                      BreakCase{true, false, false, {45, 150, 151, 173, 95}},
                      BreakCase{false, true, false, {39, 146, 95}},
                      BreakCase{false, false, true, {39, 146, 45, 150, 151, 173}},
                      BreakCase{true, true, true, {}}),
    [](const ::testing::TestParamInfo<BreakCase>& param) {
      const BreakCase& c = param.param;
      return std::string(c.apostrophe ? "A" : "a") + (c.hyphen ? "H" : "h") + (c.underscore ? "U" : "u");
    });

TEST(WordCharsTest, CheckedBoxLeavesAnEarlierJoinInPlace) {
  // The edits only ever widen: a checked box does not clear an entry.
  WordCharTable table = DefaultWordChars;
  table[39] = 39;
  apply_word_breaks(table, true, true, true);
  EXPECT_EQ(table[39], 39);
}

}  // namespace
}  // namespace vocabulor
