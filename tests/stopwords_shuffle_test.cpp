#include "stopwords/shuffle_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "stopwords/internal_stop_list.h"
#include "stopwords/mt19937.h"

namespace vocabulor {
namespace {

// What happens to the generator before the compared draws, and the standard
// generator that must give the same sequence afterwards.
struct GeneratorCase {
  const char* name;
  bool seeded;
  uint32_t seed;
  bool reseeded;  // 700 draws from `seed`, then seed + 1
};

class Mt19937Test : public ::testing::TestWithParam<GeneratorCase> {};

// 2000 draws span three regenerations of the state.
TEST_P(Mt19937Test, DrawsTheSequenceOfTheStandardGenerator) {
  const GeneratorCase& c = GetParam();
  Mt19937 generator;
  std::mt19937 oracle;  // default seed 5489, as a generator never seeded
  if (c.seeded) {
    generator.seed(c.seed);
    oracle.seed(c.seed);
  }
  if (c.reseeded) {
    for (int draw = 0; draw < 700; ++draw) generator.next();
    generator.seed(c.seed + 1);
    oracle.seed(c.seed + 1);
  }
  for (int draw = 0; draw < 2000; ++draw) {
    ASSERT_EQ(generator.next(), oracle()) << "draw " << draw;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mt19937Test,
    ::testing::Values(GeneratorCase{"NeverSeeded", false, 0, false},
                      GeneratorCase{"Seed0", true, 0u, false},
                      GeneratorCase{"Seed1", true, 1u, false},
                      GeneratorCase{"Seed5489", true, 5489u, false},
                      GeneratorCase{"Seed9e3779b9", true, 0x9e3779b9u, false},
                      GeneratorCase{"Seed80000000", true, 0x80000000u, false},
                      GeneratorCase{"SeedFFFFFFFF", true, 0xffffffffu, false},
                      GeneratorCase{"ReseededAfterDraws", true, 77u, true}),
    [](const auto& param) { return std::string(param.param.name); });

std::vector<const char*> shuffled(std::vector<const char*> words, uint32_t clock) {
  shuffle_words(words.data(), static_cast<int32_t>(words.size()), clock);
  return words;
}

std::vector<const char*> stop_list() {
  return {InternalStopList, InternalStopList + kInternalStopListCount};
}

TEST(ShuffleWords, GivesAPermutationFixedByTheClockAlone) {
  const std::vector<const char*> list = stop_list();
  for (uint32_t clock : {0u, 1u, 1700000000u, 0xffffffffu}) {
    const std::vector<const char*> result = shuffled(list, clock);
    EXPECT_TRUE(std::is_permutation(result.begin(), result.end(), list.begin())) << clock;
    EXPECT_NE(result, list) << "clock " << clock;
    // Draws made in between do not change the next shuffle.
    for (int draw = 0; draw < 1000; ++draw) process_generator().next();
    EXPECT_EQ(shuffled(list, clock), result) << "same second, same order";
  }
  EXPECT_NE(shuffled(list, 1), shuffled(list, 2));
}

// The order for one clock value, worked out with the standard generator:
// for i = 6 down to 0, swap entries i and (next draw) mod 7.
TEST(ShuffleWords, OrderForAClockValueIsTheWorkedOne) {
  const char* const letters[] = {"a", "b", "c", "d", "e", "f", "g"};
  auto order = [&](uint32_t clock) {
    std::string text;
    for (const char* word : shuffled({std::begin(letters), std::end(letters)}, clock)) text += word;
    return text;
  };
  EXPECT_EQ(order(1700000000u), "efcagbd");
  EXPECT_EQ(order(0u), "ebfcadg");
}

TEST(ShuffleWords, SmallCountsStayPermutationsAndTwoWordsTakeBothOrders) {
  const char* a = "a";
  const char* b = "b";
  std::set<std::vector<const char*>> seen;
  for (uint32_t clock = 0; clock < 16; ++clock) {
    EXPECT_EQ(shuffled({a}, clock), std::vector<const char*>{a});
    const std::vector<const char*> two = shuffled({a, b}, clock);
    EXPECT_TRUE(two == (std::vector<const char*>{a, b}) || two == (std::vector<const char*>{b, a}));
    seen.insert(two);
  }
  EXPECT_EQ(seen.size(), 2u);
}

// A call reseeds the generator from the clock even when there is nothing to
// shuffle, and leaves the array as it was.
TEST(ShuffleWords, NothingToShuffleStillReseeds) {
  const char* words[] = {"x", "y", "z"};
  for (int32_t count : {-5, -1, 0}) {
    process_generator().seed(12345);
    process_generator().next();
    const char* copy[] = {words[0], words[1], words[2]};
    shuffle_words(copy, count, 99);
    EXPECT_EQ(process_generator().next(), std::mt19937(99)()) << "count " << count;
    EXPECT_TRUE(std::equal(copy, copy + 3, words)) << "count " << count;
  }
}

TEST(ShuffleWords, ClockOverloadUsesTheCurrentSecond) {
  const std::vector<const char*> list = stop_list();
  std::vector<const char*> words = list;
  const auto before = static_cast<uint32_t>(std::time(nullptr));
  shuffle_words(words.data(), static_cast<int32_t>(words.size()));
  const auto after = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_TRUE(words == shuffled(list, before) || words == shuffled(list, after));
}

}  // namespace
}  // namespace vocabulor
