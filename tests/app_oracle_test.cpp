// The run against an independent reference: a regular expression finds the
// word runs, an unordered_set remembers what was written.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "reference_words.h"
#include "run_fixture.h"

namespace vocabulor {
namespace {

using testing::RunFixture;

// Random text made of pieces that sit at word-breaking edges: case variants, apostrophes, hyphens,
// underscores, digits inside words, lone non-ASCII bytes, NUL, line breaks and punctuation. About
// one draw in 60 adds a run of 200 to 599 letters instead.
std::string random_text(std::mt19937& rng, size_t length) {
  static const std::string kPieces[] = {
      "the", "The", "THE", "thereof", "Therefore", "word", "Word", "words", "elephant",
      "don't", "well-known", "snake_case", "a", "ab", "abcd", "abcdefghij", "abcdefghijk",
      "\x92", "\x96", "\x97", "\xad", "'", "-", "_", "123", "x9y", "\xe9", "\xff", "\x80",
      std::string(1, '\0'), "\r\n", "\n", " ", " ", ", ", ". ", "\t"};
  std::string text;
  std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
  // Values 0 to 25 become lower-case letters and 26 to 51 upper-case ones.
  std::uniform_int_distribution<int> letter(0, 51);
  // Stops after the piece that reaches length, so the text may run a little past it.
  while (text.size() < length) {
    if (rng() % 60 == 0) {  // a long run of letters, past 256 bytes
      size_t n = 200 + rng() % 400;
      for (size_t i = 0; i < n; ++i) {
        int l = letter(rng);
        text += static_cast<char>(l < 26 ? 'a' + l : 'A' + l - 26);
      }
    } else {
      text += kPieces[pick(rng)];
    }
  }
  return text;
}

TEST(RunOracleTest, AgreesWithTheReferenceUnderEverySetting) {
  RunFixture f;
  // A fixed seed gives every test run the same four texts, so a failure reproduces.
  std::mt19937 rng(20261212);
  // Each pair is a minimum and maximum length. {6, 5} puts the minimum above the maximum, and the
  // run must still match the reference.
  const std::pair<uint32_t, uint32_t> limits[] = {{4, 10}, {4, 4}, {10, 10}, {6, 5}};
  // Both the run's caches and the plain seven-page index.
  for (int text_no = 0; text_no < 4; ++text_no) {
    // Odd-numbered texts use RunLimits{7, 0}, the plain seven-page index; even-numbered ones use
    // the default limits.
    f.limits = text_no % 2 == 1 ? RunLimits{7, 0} : RunLimits{};
    const std::string text = random_text(rng, 6000);
    for (auto [min_length, max_length] : limits) {
      // The six low bits of flags switch the six settings, so 64 values cover every combination.
      // For example, flags 37 = 32 + 4 + 1 turns on word size, underscore breaking and apostrophe
      // breaking.
      for (int flags = 0; flags < 64; ++flags) {
        RunSettings s;
        s.min_length = min_length;
        s.max_length = max_length;
        s.break_apostrophe = flags & 1;
        s.break_hyphen = flags & 2;
        s.break_underscore = flags & 4;
        s.case_insensitive = flags & 8;
        s.stop_words = (flags & 16) ? 1 : 0;
        s.show_word_size = flags & 32;
        ASSERT_EQ(f.run(text, s), RunOutcome::Completed);
        ASSERT_EQ(f.output_text(), testing::reference_output(text, s))
            << "text " << text_no << " limits " << min_length << ".." << max_length << " flags "
            << flags;
      }
    }
  }
  // Checked once after all 4 × 4 × 64 = 1024 runs: none may leave a temporary file.
  EXPECT_EQ(f.temp_files_left(), 0u);
}

}  // namespace
}  // namespace vocabulor
