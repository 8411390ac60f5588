/*
 * Checks the byte table that decides which bytes belong to words and the classifier built from it.
 * The default table marks only ASCII letters, each with its own value, and `apply_word_breaks`
 * turns further bytes into word bytes for each box left clear. `WordByteClassifier` turns a run of
 * bytes into a bit mask that must agree with its table on both its vector and scalar paths. It
 * must also keep the table it had when `prepare` was called.
 */
#include "scan/word_chars.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace vocabulor {
namespace {

// Every one of the 256 entries is checked: a letter maps to itself (65 stays 65) and any other
// byte, digits included, maps to 0.
TEST(WordCharsTest, DefaultMarksExactlyTheAsciiLettersWithTheirOwnValues) {
  for (int b = 0; b < 256; ++b) {
    const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    EXPECT_EQ(DefaultWordChars[b], letter ? b : 0) << "byte " << b;
  }
}

// A true flag means that class breaks words, so its bytes are missing from `joined`; a false flag
// means its bytes join words.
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
    // Bytes in `joined` must map to themselves, and every other entry must keep its default value.
    const int expected = c.joined.count(b) != 0 ? b : DefaultWordChars[b];
    EXPECT_EQ(table[b], expected) << "byte " << b;
  }
}

// With all three boxes clear, the seven bytes 39, 146, 45, 150, 151, 173 and 95 all join. Each
// true flag drops its own group, and all true leaves the default table.
INSTANTIATE_TEST_SUITE_P(
    Settings, WordBreakTest,
    ::testing::Values(BreakCase{false, false, false, {39, 146, 45, 150, 151, 173, 95}},
                      BreakCase{true, false, false, {45, 150, 151, 173, 95}},
                      BreakCase{false, true, false, {39, 146, 95}},
                      BreakCase{false, false, true, {39, 146, 45, 150, 151, 173}},
                      BreakCase{true, true, true, {}}),
    [](const ::testing::TestParamInfo<BreakCase>& param) {
      const BreakCase& c = param.param;
      // Upper case marks a set box, so apostrophe alone gives "Ahu".
      return std::string(c.apostrophe ? "A" : "a") + (c.hyphen ? "H" : "h") + (c.underscore ? "U" : "u");
    });

TEST(WordCharsTest, CheckedBoxLeavesAnEarlierJoinInPlace) {
  // The edits only ever widen: a checked box does not clear an entry.
  WordCharTable table = DefaultWordChars;
  // Set by hand first, because with every box checked the edits change nothing and must not clear
  // this entry.
  table[39] = 39;
  apply_word_breaks(table, true, true, true);
  EXPECT_EQ(table[39], 39);
}

// Both classifier paths against the table itself, for every count up to 64
// and at every alignment.
TEST(WordByteClassifierTest, BitsMatchTheTableForEveryCount) {
  // A fixed seed makes the random tables and bytes the same on every run.
  std::mt19937 random(77);
  for (int round = 0; round < 40; ++round) {
    WordCharTable table{};
    for (int b = 0; b < 256; ++b) {
      if (random() % 2 != 0) table[b] = static_cast<uint8_t>(b);
    }
    // The 32 spare bytes let a 64-byte window start at any offset up to 28 without reading past
    // the array.
    uint8_t bytes[64 + 32];
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    for (bool allow_vector : {true, false}) {
      WordByteClassifier classifier;
      classifier.prepare(table, allow_vector);
      // Offsets 0, 7, 14, 21 and 28 put the window at differing alignments.
      for (uint32_t offset = 0; offset < 32; offset += 7) {
        for (uint32_t count = 0; count <= 64; ++count) {
          uint64_t expected = 0;
          for (uint32_t i = 0; i < count; ++i) {
            // Bit i is set exactly when byte i is a word byte; bits at or past `count` stay 0, so
            // a count of 0 expects 0.
            if (table[bytes[offset + i]] != 0) expected |= uint64_t{1} << i;
          }
          ASSERT_EQ(classifier.classify(bytes + offset, count), expected)
              << "round " << round << " vector " << allow_vector << " count " << count;
        }
      }
    }
  }
}

TEST(WordByteClassifierTest, KeepsTheTableAsPrepared) {
  WordCharTable table = DefaultWordChars;
  WordByteClassifier classifier;
  classifier.prepare(table);
  // Cleared only after `prepare`, so the classifier must still treat 'a' as a word byte.
  table['a'] = 0;
  // Only byte 0 is 'a' and the rest are zero bytes, which are not word bytes, so the mask is 1
  // both for 64 bytes and for 1.
  const uint8_t bytes[64] = {'a'};
  EXPECT_EQ(classifier.classify(bytes, 64), 1u);
  EXPECT_EQ(classifier.classify(bytes, 1), 1u);
}

}  // namespace
}  // namespace vocabulor
