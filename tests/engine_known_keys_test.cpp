#include <gtest/gtest.h>

#include <random>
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

TEST(KnownKeysTest, ZeroCapacityRemembersNothing) {
  KnownKeys known(0);
  WordKey k{1, 2, 3, 4, 5};
  known.remember(k);
  EXPECT_FALSE(known.contains(k));
  EXPECT_EQ(known.memory_bytes(), 0u);
}

}  // namespace
}  // namespace vocabulor
