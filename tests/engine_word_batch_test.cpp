// A batch's keys reach the index in key order whatever their bits: spread
// evenly, crowded into a few leading bits, or equal in w0 altogether, in
// batches of a few words up to tens of thousands. A key
// offered out of order would be missed or stored twice, which the second
// batch over the same keys (nothing new but the fresh ones) would show.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/pass/known_keys.h"
#include "engine/pass/word_batch.h"
#include "index/btree_handle.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

constexpr uint32_t kPageSize = 4096;

IndexConfig word_index(const std::string& path) {
  IndexConfig config{};
  path.copy(config.file_name, sizeof config.file_name - 1);
  config.key_size = sizeof(WordKey);
  config.page_size = kPageSize;
  config.compare = compare_word_keys;
  return config;
}

// Settles `batch` and appends which of its words the index took as new.
void settle(BTreeHandle& index, WordBatch& batch, std::vector<bool>* added) {
  KnownKeys known_keys(0);
  uint32_t settled = 0;
  EXPECT_TRUE(batch.settle(index, known_keys, &settled).ok());
  EXPECT_EQ(settled, batch.size());
  for (uint32_t i = 0; i < batch.size(); ++i) added->push_back(batch.is_new(i));
  batch.clear();
}

// Adds the keys (each with a one-letter text) to batches, each twice the
// one before, settles them and returns which words the index took as new,
// in the order given.
std::vector<bool> settle_keys(BTreeHandle& index, const std::vector<WordKey>& keys) {
  WordBatch batch;
  EXPECT_TRUE(batch.reserve(static_cast<uint32_t>(keys.size())));
  std::vector<bool> added;
  for (const WordKey& key : keys) {
    if (batch.add_distinct(key, "w", 1)) continue;
    settle(index, batch, &added);
    EXPECT_TRUE(batch.add_distinct(key, "w", 1));
  }
  settle(index, batch, &added);
  return added;
}

TEST(WordBatchTest, SettlesKeysInKeyOrderWhateverTheirLeadingBits) {
  struct Case {
    const char* name;
    uint32_t count;
    uint32_t w0_mask;  // the bits of w0 that vary
  };
  const Case cases[] = {
      {"a few keys", 40, 0xFFFFFFFFu},
      {"spread", 100000, 0xFFFFFFFFu},
      {"few leading bits", 30000, 0xF0000003u},
      {"same w0", 5000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(c.count);
    std::vector<WordKey> keys;
    for (uint32_t i = 0; i < c.count; ++i) {
      keys.push_back({static_cast<uint32_t>(rng()) & c.w0_mask, static_cast<uint32_t>(rng()),
                      static_cast<uint32_t>(rng()), i, static_cast<uint32_t>(rng())});
    }
    testing::TempDir dir;
    BTreeHandle index;
    ASSERT_TRUE(index.open_index(word_index(dir.file("words"))).ok());
    const std::vector<bool> first = settle_keys(index, keys);
    EXPECT_EQ(std::count(first.begin(), first.end(), true), c.count);

    // The same keys shuffled, with fresh ones among them: only those are new.
    std::vector<WordKey> again = keys;
    std::shuffle(again.begin(), again.end(), rng);
    for (uint32_t i = 0; i < c.count; i += 7) {
      again.insert(again.begin() + i, WordKey{keys[i].w0, 1, 2, c.count + i, 3});
    }
    const std::vector<bool> second = settle_keys(index, again);
    for (size_t i = 0; i < again.size(); ++i) {
      EXPECT_EQ(second[i], again[i].w3 >= c.count) << "word " << i;
    }
    EXPECT_TRUE(index.close_index().ok());
  }
}

}  // namespace
}  // namespace vocabulor
