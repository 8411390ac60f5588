#include "stopwords/shuffle_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "stopwords/internal_stop_list.h"
#include "stopwords/mt19937.h"

namespace vocabulor {
namespace {

TEST(Mt19937, MatchesStandardGeneratorAcrossRegenerations) {
  for (uint32_t seed : {0u, 1u, 5489u, 0x9e3779b9u, 0x80000000u, 0xffffffffu}) {
    Mt19937 generator;
    generator.seed(seed);
    std::mt19937 oracle(seed);
    for (int draw = 0; draw < 2000; ++draw) {
      ASSERT_EQ(generator.next(), oracle()) << "seed " << seed << " draw " << draw;
    }
  }
}

TEST(Mt19937, NeverSeededDrawsTheSequenceOfSeed5489) {
  Mt19937 generator;
  std::mt19937 oracle;  // default seed 5489
  for (int draw = 0; draw < 2000; ++draw) {
    ASSERT_EQ(generator.next(), oracle()) << "draw " << draw;
  }
}

TEST(Mt19937, SeedRestartsTheSequence) {
  Mt19937 generator;
  generator.seed(77);
  for (int draw = 0; draw < 700; ++draw) generator.next();
  generator.seed(78);
  std::mt19937 oracle(78);
  for (int draw = 0; draw < 700; ++draw) {
    ASSERT_EQ(generator.next(), oracle()) << "draw " << draw;
  }
}

// The shuffle rule worked out with the standard generator.
std::vector<const char*> expected_shuffle(std::vector<const char*> words, uint32_t clock) {
  std::mt19937 oracle(clock);
  const auto count = static_cast<uint32_t>(words.size());
  for (int64_t i = static_cast<int64_t>(count) - 1; i >= 0; --i) {
    std::swap(words[static_cast<size_t>(i)], words[oracle() % count]);
  }
  return words;
}

std::vector<const char*> shuffled(std::vector<const char*> words, uint32_t clock) {
  shuffle_words(words.data(), static_cast<int32_t>(words.size()), clock);
  return words;
}

std::vector<const char*> stop_list() {
  return {InternalStopList, InternalStopList + kInternalStopListCount};
}

TEST(ShuffleWords, OrderForAClockValueFollowsTheGenerator) {
  const std::vector<const char*> list = stop_list();
  for (uint32_t clock : {0u, 1u, 1700000000u, 0xffffffffu}) {
    const std::vector<const char*> result = shuffled(list, clock);
    EXPECT_EQ(result, expected_shuffle(list, clock)) << "clock " << clock;
    EXPECT_EQ(result, shuffled(list, clock)) << "same second, same order";
    EXPECT_TRUE(std::is_permutation(result.begin(), result.end(), list.begin()));
  }
  EXPECT_NE(shuffled(list, 1), shuffled(list, 2));
}

TEST(ShuffleWords, SmallCounts) {
  const char* a = "a";
  const char* b = "b";
  for (uint32_t clock = 0; clock < 16; ++clock) {
    EXPECT_EQ(shuffled({a}, clock), std::vector<const char*>{a});
    EXPECT_EQ(shuffled({a, b}, clock), expected_shuffle({a, b}, clock)) << "clock " << clock;
  }
  // Over a few seconds both orders of two words turn up.
  std::set<std::vector<const char*>> seen;
  for (uint32_t clock = 0; clock < 16; ++clock) seen.insert(shuffled({a, b}, clock));
  EXPECT_EQ(seen.size(), 2u);
}

// The generator is reseeded on every call, also when there is nothing to
// shuffle, and one call draws exactly `count` values.
TEST(ShuffleWords, ReseedsAndDrawsCount) {
  const char* words[] = {"x", "y", "z"};
  struct Case {
    int32_t count;
    int draws;
  };
  for (const Case c : {Case{-5, 0}, Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{3, 3}}) {
    process_generator().seed(12345);
    process_generator().next();
    const char* copy[] = {words[0], words[1], words[2]};
    shuffle_words(copy, c.count, 99);
    std::mt19937 oracle(99);
    oracle.discard(static_cast<unsigned long long>(c.draws));
    EXPECT_EQ(process_generator().next(), oracle()) << "count " << c.count;
    if (c.count <= 0) {
      EXPECT_TRUE(std::equal(copy, copy + 3, words)) << "count " << c.count;
    }
  }
}

TEST(ShuffleWords, ClockOverloadUsesCurrentSecond) {
  const std::vector<const char*> list = stop_list();
  std::vector<const char*> words = list;
  const auto before = static_cast<uint32_t>(std::time(nullptr));
  shuffle_words(words.data(), static_cast<int32_t>(words.size()));
  const auto after = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_TRUE(words == expected_shuffle(list, before) || words == expected_shuffle(list, after));
}

}  // namespace
}  // namespace vocabulor
