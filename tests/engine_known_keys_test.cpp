#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "engine/pass/known_keys.h"

namespace vocabulor {
namespace {

std::vector<WordKey> random_keys(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<WordKey> keys(count);
  auto next = [&rng] { return static_cast<uint32_t>(rng()); };
  for (WordKey& k : keys) k = {next(), next(), next(), next(), next()};
  return keys;
}

TEST(KnownKeysTest, RemembersWhatFitsAndNeverClaimsAStrangerOrGrows) {
  KnownKeys known(1024);
  const uint64_t memory = known.memory_bytes();
  std::vector<WordKey> keys = random_keys(600, 1);
  for (const WordKey& k : keys) known.remember(k);
  size_t remembered = 0;
  for (const WordKey& k : keys) remembered += known.contains(k);
  EXPECT_GT(remembered, 550u);  // a few buckets may have overflowed

  for (const WordKey& k : random_keys(20000, 2)) known.remember(k);
  EXPECT_EQ(known.memory_bytes(), memory);
  for (const WordKey& stranger : random_keys(5000, 3)) EXPECT_FALSE(known.contains(stranger));
  // A key that differs only in its last word is a different key.
  WordKey k = keys[0];
  known.remember(k);
  k.w4 ^= 1;
  EXPECT_FALSE(known.contains(k));
}

TEST(KnownKeysTest, GrowsInPlaceAndKeepsWhatItHeld) {
  // Far more keys than the first table in use holds: each doubling moves
  // keys between buckets, and they must stay findable.
  KnownKeys known(1u << 18);
  const uint64_t memory = known.memory_bytes();
  std::vector<WordKey> keys = random_keys(150000, 4);
  size_t found_while_growing = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    known.remember(keys[i]);
    if (i % 1000 == 999) found_while_growing += known.contains(keys[i / 2]);
  }
  EXPECT_GE(found_while_growing, 149u);
  size_t remembered = 0;
  for (const WordKey& k : keys) remembered += known.contains(k);
  EXPECT_GT(remembered, 145000u);  // a few buckets overflow, as in any table this full
  EXPECT_EQ(known.memory_bytes(), memory);
  for (const WordKey& stranger : random_keys(5000, 5)) EXPECT_FALSE(known.contains(stranger));
}

using KeyWords = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;
KeyWords words_of(const WordKey& k) { return {k.w0, k.w1, k.w2, k.w3, k.w4}; }

// A counting cache through growth and full buckets: a key it keeps is never
// dropped, its count adds up (stopping at the largest count) and is taken
// once; a key it refused is not counted, and a stranger never is.
TEST(KnownKeysTest, CountingKeepsEveryCountItTookUntilTaken) {
  KnownKeys known(1u << 14, true);  // grows once on the way
  EXPECT_GT(known.memory_bytes(), KnownKeys::memory_for(1u << 14));
  EXPECT_EQ(KnownKeys::capacity_within(KnownKeys::memory_for(1u << 14, true), true), 1u << 14);
  const std::vector<WordKey> keys = random_keys(40000, 6);  // more than fit
  std::map<KeyWords, uint64_t> expected;
  for (const WordKey& k : keys) {
    known.remember(k);
    if (known.contains(k)) expected[words_of(k)] = 0;
  }
  EXPECT_GT(expected.size(), 12000u);
  EXPECT_LT(expected.size(), keys.size());
  // Every key kept is still kept after the others were offered.
  for (const WordKey& k : keys) EXPECT_EQ(known.contains(k), expected.count(words_of(k)) != 0);
  uint32_t round = 0;
  for (const WordKey& k : keys) {
    const uint32_t occurrences = ++round % 7 == 0 ? UINT32_MAX - 2 : round % 5 + 1;
    const bool kept = expected.count(words_of(k)) != 0;
    EXPECT_EQ(known.add_count(k, occurrences), kept);
    if (kept) expected[words_of(k)] += occurrences;
  }
  for (const WordKey& stranger : random_keys(1000, 7)) EXPECT_FALSE(known.add_count(stranger, 1));
  std::map<KeyWords, uint64_t> taken;
  known.take_counts(
      [&taken](const WordKey& k, uint32_t count) { EXPECT_TRUE(taken.emplace(words_of(k), count).second); });
  for (auto& [k, count] : expected) count = count > UINT32_MAX ? UINT32_MAX : count;
  std::erase_if(expected, [](const auto& entry) { return entry.second == 0; });
  EXPECT_EQ(taken, expected);
  known.take_counts([](const WordKey&, uint32_t) { ADD_FAILURE() << "a count taken twice"; });
}

TEST(KnownKeysTest, ZeroCapacityRemembersNothing) {
  KnownKeys known(0);
  WordKey k{1, 2, 3, 4, 5};
  known.remember(k);
  EXPECT_FALSE(known.contains(k));
  EXPECT_EQ(known.memory_bytes(), 0u);
}

}  // namespace
}  // namespace vocabulor
