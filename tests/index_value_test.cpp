// add_to_value and find_value against a std::map of counts, on small pages so
// that separators, splits and several levels all take part.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "index_test_support.h"

namespace vocabulor {
namespace {

using testing::check_tree;
using testing::index_config;
using testing::kSmallPage;
using testing::number_key;
using testing::StoredEntry;
using testing::TempDir;

TEST(IndexValue, CountsMatchAMapAndSeparatorsKeepTheirEntriesValues) {
  TempDir dir;
  IndexInternals handle;
  // The fourth argument sets cache_slots to 7.
  ASSERT_TRUE(handle.open_index(index_config(dir.file("ix"), kSmallPage, false, 7)).ok());
  std::mt19937 rng(7);
  std::map<uint32_t, uint32_t> model;
  for (int i = 0; i < 6000; ++i) {
    // Few distinct numbers at first, then more: keys keep turning up again
    // after the pages around them have split.
    const uint32_t n = rng() % (50 + static_cast<uint32_t>(i) / 4);
    const testing::Key key = number_key(n);
    bool found = false;
    // add_to_value changes only a key that is present; a miss is followed by an insert with value
    // 1, so each key's value counts how often its number was drawn.
    ASSERT_TRUE(handle.add_to_value(key.data(), 1, &found).ok());
    if (!found) {
      ASSERT_TRUE(testing::insert_key(handle, key.data(), 1));
    }
    // found must match whether the model held n before this draw is counted.
    EXPECT_EQ(found, model.count(n) == 1) << n;
    ++model[n];
  }
  std::vector<StoredEntry> entries;
  // With duplicates off, check_tree also compares each separator's value with its leaf entry, so
  // counts added after splits must have reached the separators too.
  ASSERT_TRUE(check_tree(handle, false, &entries));  // separator values included
  ASSERT_EQ(entries.size(), model.size());
  for (const auto& [n, count] : model) {
    const testing::Key key = number_key(n);
    uint32_t value = 0;
    bool found = false;
    ASSERT_TRUE(handle.find_value(key.data(), &value, &found).ok());
    EXPECT_TRUE(found);
    EXPECT_EQ(value, count) << n;
  }
  // A depth above 1 shows that the internal levels took part.
  EXPECT_GT(handle.max_depth, 1u);
  EXPECT_TRUE(handle.close_index().ok());
}

TEST(IndexValue, AbsentKeysChangeNothingAndValuesStopAtTheTop) {
  TempDir dir;
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(dir.file("ix"), kSmallPage)).ok());
  const testing::Key stored = number_key(5);
  const testing::Key absent = number_key(6);
  ASSERT_TRUE(testing::insert_key(handle, stored.data(), 0xFFFFFFF0u));
  struct Case {
    uint32_t amount;
    uint32_t expected;
  } cases[] = {{0x0Eu, 0xFFFFFFFEu}, {1, 0xFFFFFFFFu}, {1, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    bool found = false;
    ASSERT_TRUE(handle.add_to_value(stored.data(), c.amount, &found).ok());
    EXPECT_TRUE(found);
    uint32_t value = 0;
    ASSERT_TRUE(handle.find_value(stored.data(), &value, &found).ok());
    EXPECT_EQ(value, c.expected);
  }
  // found starts true and value starts at 17, so the checks below show that a miss clears found
  // and leaves value untouched.
  bool found = true;
  uint32_t value = 17;
  ASSERT_TRUE(handle.add_to_value(absent.data(), 1, &found).ok());
  EXPECT_FALSE(found);
  ASSERT_TRUE(handle.find_value(absent.data(), &value, &found).ok());
  EXPECT_FALSE(found);
  EXPECT_EQ(value, 17u);
  // Only the first insert counts; add_to_value on an absent key does not insert it.
  EXPECT_EQ(handle.keys_inserted, 1u);
  EXPECT_EQ(index_error(handle.find_value(nullptr, &value, &found)), IndexError::NullKey);
  EXPECT_TRUE(handle.close_index().ok());
  // Once the index is closed, calls fail with NoCurrentIndex rather than reading a stale tree.
  EXPECT_EQ(index_error(handle.add_to_value(stored.data(), 1, &found)), IndexError::NoCurrentIndex);
}

}  // namespace
}  // namespace vocabulor
