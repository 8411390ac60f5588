// search_page and insert_key: page search results, duplicates, separator
// bookkeeping, and long insert sequences checked against std::multiset with a
// structural check of the whole tree after every batch.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "index/btree_internals.h"
#include "index_test_support.h"

namespace vocabulor {
namespace {

using testing::check_tree;
using testing::index_config;
using testing::InsertOutcome;
using testing::insert_number;
using testing::Key;
using testing::kRunPage;
using testing::kSmallPage;
using testing::number_key;
using testing::PageImage;
using testing::read_file;
using testing::read_page;
using testing::StoredEntry;
using testing::TempDir;

using Numbers = std::vector<uint32_t>;

// result is the sign of sought compared with the entry at position: −1 below it, 0 equal, +1 above
// it. An empty page gives −1 at 0.
struct SearchCase {
  const char* name;
  bool duplicates;
  Numbers stored;  // inserted in this order
  uint32_t sought;
  int result;
  uint32_t position;
};

class SearchPage : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchPage, GivesTheResultAndPositionNextToTheInsertionPoint) {
  const SearchCase& c = GetParam();
  TempDir dir;
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(dir.file("ix"), kSmallPage, c.duplicates)).ok());
  for (uint32_t n : c.stored) ASSERT_TRUE(insert_number(handle, n));
  Key key = number_key(c.sought);
  // 99 is outside every expected position, so a search that never sets it fails the check.
  uint32_t position = 99;
  // All these keys fit in the root, which is a leaf, so the root slot alone is searched.
  EXPECT_EQ(handle.search_page(&handle.current->root_slot, key.data(), &position), c.result);
  EXPECT_EQ(position, c.position);
  EXPECT_TRUE(handle.close_index().ok());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchPage,
    ::testing::Values(SearchCase{"EmptyPage", false, {}, 5, -1, 0},
                      SearchCase{"OnlyALargerKey", false, {10}, 5, -1, 0},
                      SearchCase{"OnlyASmallerKey", false, {10}, 15, +1, 0},
                      SearchCase{"OnlyAnEqualKey", false, {10}, 10, 0, 0},
                      SearchCase{"BetweenEntries", false, {10, 20, 30, 40, 50}, 35, -1, 3},
                      SearchCase{"AfterTheLast", false, {10, 20, 30, 40, 50}, 55, +1, 4},
                      SearchCase{"EqualToTheFirst", false, {10, 20, 30, 40, 50}, 10, 0, 0},
                      SearchCase{"EqualInTheMiddle", false, {10, 20, 30, 40, 50}, 40, 0, 3},
                      SearchCase{"FirstOfEqualEntries", true, {5, 7, 7, 7, 7, 9}, 7, 0, 1},
                      SearchCase{"AllEqual", true, {7, 7, 7, 7, 7}, 7, 0, 0}),
    testing::CaseName());

class Insert : public ::testing::Test {
 protected:
  void open(bool duplicates = false) {
    ASSERT_TRUE(handle_.open_index(index_config(dir_.file("ix"), kSmallPage, duplicates)).ok());
  }
  // Tests that never opened, or already closed, are skipped so close is not asserted without an
  // index.
  void TearDown() override {
    if (handle_.current != nullptr) {
      EXPECT_TRUE(handle_.close_index().ok());
    }
  }

  TempDir dir_;
  IndexInternals handle_;
};

TEST_F(Insert, FirstKeyGoesToEntryZeroOfTheRootLeaf) {
  open();
  EXPECT_TRUE(insert_number(handle_, 42, 7));
  // Offset 0 is the root page; with depth 0 the root is also the only leaf.
  PageImage root = read_page(handle_, 0);
  EXPECT_TRUE(root.leaf());
  EXPECT_EQ(root.numbers(), Numbers{42});
  EXPECT_EQ(root.value(0), 7u);
  EXPECT_EQ(handle_.max_depth, 0u);
  EXPECT_EQ(handle_.keys_inserted, 1u);
}

// A refused duplicate still reports an ok status; the root bytes and the key count must not
// change.
TEST_F(Insert, SameKeyTwiceIsRefusedAndChangesNothing) {
  open();
  ASSERT_TRUE(insert_number(handle_, 42, 7));
  std::vector<uint8_t> before = read_page(handle_, 0).bytes;
  const InsertOutcome again = insert_number(handle_, 42, 8);
  EXPECT_TRUE(again.status.ok());
  EXPECT_FALSE(again.inserted);
  EXPECT_EQ(read_page(handle_, 0).bytes, before);
  EXPECT_EQ(handle_.keys_inserted, 1u);
}

// Eighteen keys fill the root's 3 × 6 entries. Inserting 5 again is refused, but the full root is
// spilled first. It becomes an internal page with 3 separators over 4 new pages, depth 1, and the
// key count stays 18.
TEST_F(Insert, FullRootIsSpilledEvenByAnInsertThatIsThenRefused) {
  open();
  for (uint32_t n = 1; n <= 18; ++n) ASSERT_TRUE(insert_number(handle_, n));
  EXPECT_TRUE(read_page(handle_, 0).leaf());
  const InsertOutcome again = insert_number(handle_, 5);
  EXPECT_TRUE(again.status.ok());
  EXPECT_FALSE(again.inserted);
  PageImage root = read_page(handle_, 0);
  EXPECT_FALSE(root.leaf());
  EXPECT_EQ(root.count(), 3u);
  EXPECT_EQ(handle_.pages_added, 4u);
  EXPECT_EQ(handle_.max_depth, 1u);
  EXPECT_EQ(handle_.keys_inserted, 18u);
}

// Each new 7 goes in front of the stored 7s, so positions 1 to 3 hold values 3, 2, 1, newest
// first.
TEST_F(Insert, EqualKeysGoBeforeTheStoredOnes) {
  open(true);
  ASSERT_TRUE(insert_number(handle_, 3, 0));
  for (uint32_t value = 1; value <= 3; ++value) EXPECT_TRUE(insert_number(handle_, 7, value));
  ASSERT_TRUE(insert_number(handle_, 9, 0));
  PageImage root = read_page(handle_, 0);
  EXPECT_EQ(root.numbers(), (Numbers{3, 7, 7, 7, 9}));
  EXPECT_EQ((Numbers{root.value(1), root.value(2), root.value(3)}), (Numbers{3, 2, 1}));
  EXPECT_EQ(handle_.keys_inserted, 5u);
}

// The 19 keys spill the root. The new 50 enters P4, at 4 × 188, in front of the stored 50 and
// takes value 999. The root separator keeps value 50.
TEST_F(Insert, KeyEqualToASeparatorGoesToItsRightSubtree) {
  open(true);
  for (uint32_t n = 10; n <= 180; n += 10) ASSERT_TRUE(insert_number(handle_, n, n));
  ASSERT_TRUE(insert_number(handle_, 5, 5));  // root: P3 | 50 P4 | 100 P5 | 150 P6
  ASSERT_TRUE(insert_number(handle_, 50, 999));
  EXPECT_EQ(read_page(handle_, 3 * kSmallPage).numbers(), (Numbers{5, 10, 20, 30, 40}));
  PageImage right = read_page(handle_, 4 * kSmallPage);
  EXPECT_EQ(right.numbers(), (Numbers{50, 50, 60, 70, 80, 90}));
  EXPECT_EQ(right.value(0), 999u);
  // Entered straight from the separator: no first-child step, no refresh.
  EXPECT_EQ(read_page(handle_, 0).value(0), 50u);
}

// 300 ascending keys give depth 2 or more. A key equal to the root's first separator lands at the
// front of a leaf reached by a first-child step. That copies its value 777 into the separator.
TEST_F(Insert, EqualKeyAtTheFrontBelowAFirstChildStepRefreshesTheSeparatorValue) {
  open(true);
  for (uint32_t n = 1; n <= 300; ++n) ASSERT_TRUE(insert_number(handle_, n, n));
  ASSERT_GE(handle_.max_depth, 2u);
  PageImage root = read_page(handle_, 0);
  uint32_t separator = testing::key_number(root.key(0));
  ASSERT_TRUE(insert_number(handle_, separator, 777));
  EXPECT_EQ(read_page(handle_, 0).value(0), 777u);
  std::vector<StoredEntry> entries;
  EXPECT_TRUE(check_tree(handle_, true, &entries));
  EXPECT_EQ(entries.size(), 301u);
}

enum class Order { Ascending, Descending, Random, RandomRepeats, ZigZag };

struct ModelCase {
  const char* name;
  uint32_t page_size;
  bool duplicates;
  Order order;
  uint32_t keys;
  uint32_t batches;
};

// Ascending gives 0, 3, 6 and so on; Descending runs from count × 3 down to 3. RandomRepeats draws
// below count / 4, so count must be at least 4. ZigZag for count 6 gives 0, 6, 1, 5, 2, 4.
Numbers key_sequence(Order order, uint32_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  Numbers numbers;
  for (uint32_t i = 0; i < count; ++i) {
    switch (order) {
      case Order::Ascending: numbers.push_back(i * 3); break;
      case Order::Descending: numbers.push_back((count - i) * 3); break;
      case Order::Random: numbers.push_back(static_cast<uint32_t>(rng())); break;
      case Order::RandomRepeats: numbers.push_back(static_cast<uint32_t>(rng() % (count / 4))); break;
      case Order::ZigZag: numbers.push_back(i % 2 == 0 ? i / 2 : count - i / 2); break;
    }
  }
  return numbers;
}

class InsertModel : public ::testing::TestWithParam<ModelCase> {};

// Values are i + 1, so never 0, and lower_bound with value 0 finds the first model entry with the
// key. Tree entries are sorted before comparing, so the order of equal keys does not matter. After
// every even-numbered batch the index is closed and reopened, and the remaining inserts run on the
// reread file.
TEST_P(InsertModel, MatchesAMultisetAndKeepsTheTreeWellFormedAcrossReopens) {
  const ModelCase& c = GetParam();
  TempDir dir;
  const IndexConfig config = index_config(dir.file("ix"), c.page_size, c.duplicates);
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(config).ok());
  std::multiset<StoredEntry> model;
  const Numbers numbers = key_sequence(c.order, c.keys, 20240611);
  // With the listed cases keys divide evenly by batches, so the last insert ends a batch.
  const uint32_t batch = c.keys / c.batches;
  for (uint32_t i = 0; i < c.keys; ++i) {
    Key key = number_key(numbers[i]);
    auto it = model.lower_bound(StoredEntry{key, 0});
    bool present = it != model.end() && it->first == key;
    bool expected = c.duplicates || !present;
    const InsertOutcome outcome = testing::insert_key(handle, key.data(), i + 1);
    ASSERT_TRUE(outcome.status.ok()) << "insert " << i << " of " << numbers[i];
    ASSERT_EQ(outcome.inserted, expected) << "insert " << i << " of " << numbers[i];
    if (expected) model.emplace(key, i + 1);
    if ((i + 1) % batch != 0) continue;

    std::vector<StoredEntry> entries;
    ASSERT_TRUE(check_tree(handle, c.duplicates, &entries)) << "after insert " << i;
    std::sort(entries.begin(), entries.end());
    ASSERT_TRUE(std::equal(entries.begin(), entries.end(), model.begin(), model.end()))
        << "contents differ after insert " << i;
    EXPECT_EQ(handle.keys_inserted, model.size());
    if ((i + 1) / batch % 2 == 0) {
      EXPECT_TRUE(handle.close_index().ok());
      ASSERT_TRUE(handle.open_index(config).ok());
    }
  }
  // Deep enough that internal pages were gathered and the root spilled again.
  EXPECT_GE(handle.max_depth, c.page_size == kSmallPage ? 3u : 1u);
  EXPECT_TRUE(handle.close_index().ok());
}

// These cases use the 188-byte page with capacity 6.
INSTANTIATE_TEST_SUITE_P(
    Capacity6, InsertModel,
    ::testing::Values(ModelCase{"Ascending", kSmallPage, false, Order::Ascending, 3000, 6},
                      ModelCase{"Descending", kSmallPage, false, Order::Descending, 3000, 6},
                      ModelCase{"Random", kSmallPage, false, Order::Random, 4000, 8},
                      ModelCase{"RandomRepeats", kSmallPage, false, Order::RandomRepeats, 4000, 8},
                      ModelCase{"ZigZag", kSmallPage, false, Order::ZigZag, 3000, 6},
                      ModelCase{"DuplicatesAscending", kSmallPage, true, Order::Ascending, 3000, 6},
                      ModelCase{"DuplicatesDescending", kSmallPage, true, Order::Descending, 3000, 6},
                      ModelCase{"DuplicatesRandomRepeats", kSmallPage, true, Order::RandomRepeats, 4000, 8},
                      ModelCase{"DuplicatesZigZag", kSmallPage, true, Order::ZigZag, 3000, 6}),
    testing::CaseName());

// These use kRunPage, with far more entries per page and far fewer levels.
INSTANTIATE_TEST_SUITE_P(
    Capacity2339, InsertModel,
    ::testing::Values(ModelCase{"Ascending", kRunPage, false, Order::Ascending, 24000, 4},
                      ModelCase{"Descending", kRunPage, false, Order::Descending, 24000, 4},
                      ModelCase{"RandomRepeats", kRunPage, false, Order::RandomRepeats, 30000, 4},
                      ModelCase{"DuplicatesRandomRepeats", kRunPage, true, Order::RandomRepeats, 30000, 4}),
    testing::CaseName());

// The number of cache slots changes when pages are written, never what.
TEST(InsertCacheSize, MoreSlotsMakeTheSameFile) {
  // Seven is the smallest accepted slot count; 61 holds many more pages. The same keys must give
  // byte-identical files, and the smaller cache must write more pages.
  TempDir dir;
  const Numbers numbers = key_sequence(Order::Random, 3000, 7);
  std::string images[2];
  uint32_t writes[2] = {};
  const uint32_t slot_counts[2] = {7, 61};
  for (int run = 0; run < 2; ++run) {
    std::string path = dir.file("ix" + std::to_string(run));
    IndexInternals handle;
    ASSERT_TRUE(handle.open_index(index_config(path, kSmallPage, false, slot_counts[run])).ok());
    for (uint32_t n : numbers) ASSERT_TRUE(insert_number(handle, n, n));
    EXPECT_TRUE(handle.close_index().ok());
    images[run] = read_file(path);
    writes[run] = handle.page_writes;
  }
  EXPECT_EQ(images[0], images[1]);
  EXPECT_GT(writes[0], writes[1]);
}

}  // namespace
}  // namespace vocabulor
