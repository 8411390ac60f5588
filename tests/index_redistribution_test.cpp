// Relieving full pages, with capacity 6 (page size 188, key size 20): the root
// spill and gathers on the leaf and internal levels, page by page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/btree_internals.h"
#include "index_test_support.h"

namespace vocabulor {
namespace {

using testing::index_config;
using testing::insert_number;
using testing::key_number;
using testing::kSmallPage;
using testing::number_key;
using testing::PageImage;
using testing::read_page;
using testing::TempDir;

using Numbers = std::vector<uint32_t>;

// Offset of the k-th page of kSmallPage bytes. The tests read the root at offset 0, and the first
// page a split adds appears at P(3).
constexpr uint32_t P(uint32_t k) { return k * kSmallPage; }

// Each test gets a fresh small-page index. The helpers build a parent with known children directly
// in the cache, run one gather-and-distribute step on it, and check the leaves and the root page
// by page.
class Redistribution : public ::testing::Test {
 protected:
  // The index file is created in the test's temporary directory, so every test starts from an
  // empty index.
  void SetUp() override { ASSERT_TRUE(handle_.open_index(index_config(dir_.file("ix"), kSmallPage)).ok()); }
  void TearDown() override {
    // The index is closed only when one is open, so a failed SetUp does not also report a failed
    // close.
    if (handle_.current != nullptr) {
      EXPECT_TRUE(handle_.close_index().ok());
    }
  }

  void insert_all(const Numbers& numbers) {
    // Each number is stored with itself as its value, which expect_leaf and expect_root rely on.
    for (uint32_t n : numbers) ASSERT_TRUE(insert_number(handle_, n, n)) << n;
  }

  // Checks one leaf's keys and values, its sibling links (0 at either end of the chain) and that
  // its first_child stays 0.
  void expect_leaf(uint64_t offset, const Numbers& numbers, uint64_t prev, uint64_t next) {
    PageImage page = read_page(handle_, offset);
    SCOPED_TRACE("leaf at P" + std::to_string(offset / kSmallPage));
    EXPECT_TRUE(page.leaf());
    EXPECT_EQ(page.numbers(), numbers);
    for (uint32_t k = 0; k < page.count(); ++k) EXPECT_EQ(page.value(k), numbers[k]);
    EXPECT_EQ(page.prev_leaf(), prev);
    EXPECT_EQ(page.next_leaf(), next);
    EXPECT_EQ(page.first_child(), 0u);
  }

  // The root lives at offset 0, and its separators carry values equal to their numbers.
  void expect_root(uint64_t first_child, const Numbers& separators, const std::vector<uint64_t>& children) {
    PageImage root = read_page(handle_, 0);
    SCOPED_TRACE("root");
    EXPECT_FALSE(root.leaf());
    EXPECT_EQ(root.first_child(), first_child);
    EXPECT_EQ(root.numbers(), separators);
    EXPECT_EQ(root.children(), children);
    for (uint32_t k = 0; k < root.count(); ++k) EXPECT_EQ(root.value(k), separators[k]);
  }

  // Writes `numbers` into the page in the slot, values equal to the numbers,
  // children as given (0 on the leaf level).
  void write_entries(CacheSlot* slot, const Numbers& numbers, const Numbers& children) {
    IndexPage page = handle_.current->page(slot);
    for (uint32_t k = 0; k < numbers.size(); ++k) {
      testing::Key key = number_key(numbers[k]);
      IndexEntry entry = page.entry(k);
      entry.set_key(key.data());
      entry.set_value(numbers[k]);
      entry.set_child(children.empty() ? 0 : children[k]);
    }
    page.set_count(static_cast<uint32_t>(numbers.size()));
    handle_.mark_dirty(slot);
  }

  // Makes the root the parent of new pages holding the given counts of
  // entries, on the leaf level or one level above it. Keys are 10, 20, ... in
  // order; on the internal level the separators between the pages take their
  // place in that run. An internal entry's child is its number x 1000 + 1, a
  // page's first_child 900000 + its index.
  std::vector<uint64_t> build_group(const std::vector<uint32_t>& counts, bool leaf) {
    std::vector<uint64_t> offsets;
    Numbers separators;
    Numbers separator_children;
    uint32_t next_number = 10;
    // On the leaf level the numbers run without gaps, and each separator copies the first key of
    // the page to its right. On the internal level one number is kept back between pages, e.g.
    // counts {6, 6, 4} give 10..60, then 70, then 80..130.
    for (uint32_t j = 0; j < counts.size(); ++j) {
      uint64_t offset = 0;
      EXPECT_TRUE(handle_.append_page(&offset).ok());
      offsets.push_back(offset);
      if (j > 0 && !leaf) {
        separators.push_back(next_number);
        next_number += 10;
      }
      Numbers numbers;
      Numbers children;
      for (uint32_t i = 0; i < counts[j]; ++i, next_number += 10) {
        numbers.push_back(next_number);
        children.push_back(leaf ? 0 : next_number * 1000 + 1);
      }
      if (j > 0 && leaf) separators.push_back(numbers.front());
      CacheSlot* slot = nullptr;
      EXPECT_TRUE(handle_.find_slot(offset, &slot).ok());
      // Zeroing the appended page clears its header fields, so its links and first_child read 0
      // until they are set.
      std::memset(slot->buffer, 0, kSmallPage);
      write_entries(slot, numbers, children);
      IndexPage page = handle_.current->page(slot);
      page.set_leaf(leaf);
      if (!leaf) page.set_first_child(900000 + j);
      // Pages after the first become the children of the separators in order, while the first page
      // becomes the root's first_child.
      if (j > 0) separator_children.push_back(offset);
    }
    // Leaf links are set in a second pass because a page's next sibling is known only after every
    // page has been appended.
    if (leaf) {
      for (uint32_t j = 0; j < offsets.size(); ++j) {
        CacheSlot* slot = nullptr;
        EXPECT_TRUE(handle_.fetch_page(offsets[j], &slot).ok());
        IndexPage page = handle_.current->page(slot);
        page.set_prev_leaf(j == 0 ? 0 : offsets[j - 1]);
        page.set_next_leaf(j + 1 == offsets.size() ? 0 : offsets[j + 1]);
      }
    }
    // The root is written through its dedicated slot rather than a fetched one.
    CacheSlot* root = &handle_.current->root_slot;
    write_entries(root, separators, separator_children);
    IndexPage root_page = handle_.current->page(root);
    root_page.set_leaf(false);
    root_page.set_first_child(offsets[0]);
    return offsets;
  }

  // Gathers around the root's entry `position` and redistributes.
  SlotArray relieve(uint32_t position, uint32_t* moved_to = nullptr) {
    SlotArray slots{};
    CacheSlot* root = &handle_.current->root_slot;
    // gather_children may move position, as it does at the root's last entry. distribute_entries
    // must receive the moved value.
    EXPECT_TRUE(handle_.gather_children(root, &position, &slots).ok());
    if (moved_to != nullptr) *moved_to = position;
    EXPECT_TRUE(handle_.distribute_entries(root, position, 3, &slots).ok());
    return slots;
  }

  // Temporary directory that holds the index file "ix"; handle_ is the index under test.
  TempDir dir_;
  IndexInternals handle_;
};

// The root leaf holds 10 .. 180 and 5 arrives.
TEST_F(Redistribution, WorkedExample1RootSpill) {
  Numbers tens;
  for (uint32_t n = 10; n <= 180; n += 10) tens.push_back(n);
  insert_all(tens);
  // At depth 0 all 18 keys still fit in the root leaf.
  EXPECT_EQ(handle_.max_depth, 0u);
  insert_all({5});
  // The 18 keys are spread 4, 5, 5, 4 over the new pages P3..P6 and the separators 50, 100 and 150
  // go up. Then 5 joins P3, giving 5, 5, 5, 4.
  EXPECT_EQ(handle_.pages_added, 4u);
  EXPECT_EQ(handle_.current->end_offset, P(7));
  EXPECT_EQ(handle_.max_depth, 1u);
  expect_root(P(3), {50, 100, 150}, {P(4), P(5), P(6)});
  expect_leaf(P(3), {5, 10, 20, 30, 40}, 0, P(4));
  expect_leaf(P(4), {50, 60, 70, 80, 90}, P(3), P(5));
  expect_leaf(P(5), {100, 110, 120, 130, 140}, P(4), P(6));
  expect_leaf(P(6), {150, 160, 170, 180}, P(5), 0);
}

TEST_F(Redistribution, WorkedExample2GatherGrowsToFourPages) {
  Numbers start;
  for (uint32_t n = 10; n <= 180; n += 10) start.push_back(n);
  insert_all(start);
  insert_all({5, 15});  // P3 = 5 10 15 20 30 40, full
  // 25 falls into the full P3. Gathering P3, P4 and P5 (6 + 5 + 5 = 16 keys) gives 4, 4, 4, 4 on
  // four pages, the fourth appended as P7, and then 25 joins P3.
  insert_all({25});
  EXPECT_EQ(handle_.pages_added, 5u);
  // P7 sits between P5 and P6 in key order even though it is last in the file.
  expect_root(P(3), {30, 70, 110, 150}, {P(4), P(5), P(7), P(6)});
  expect_leaf(P(3), {5, 10, 15, 20, 25}, 0, P(4));
  expect_leaf(P(4), {30, 40, 50, 60}, P(3), P(5));
  expect_leaf(P(5), {70, 80, 90, 100}, P(4), P(7));
  expect_leaf(P(7), {110, 120, 130, 140}, P(5), P(6));
  expect_leaf(P(6), {150, 160, 170, 180}, P(7), 0);
}

TEST_F(Redistribution, WorkedExample3GatherStaysOnThreePages) {
  Numbers start;
  for (uint32_t n = 10; n <= 180; n += 10) start.push_back(n);
  insert_all(start);
  insert_all({5, 15, 25, 35, 45});  // P4 = 30 35 40 45 50 60, full
  uint32_t pages_before = handle_.pages_added;
  // 55 falls into the full P4. P3, P4 and P5 hold 5 + 6 + 4 = 15 keys, spread 5, 5, 5 with no new
  // page, and then 55 joins P4.
  insert_all({55});
  EXPECT_EQ(handle_.pages_added, pages_before);
  expect_root(P(3), {30, 60, 110, 150}, {P(4), P(5), P(7), P(6)});
  expect_leaf(P(3), {5, 10, 15, 20, 25}, 0, P(4));
  expect_leaf(P(4), {30, 35, 40, 45, 50, 55}, P(3), P(5));
  expect_leaf(P(5), {60, 70, 80, 90, 100}, P(4), P(7));
  expect_leaf(P(7), {110, 120, 130, 140}, P(5), P(6));
}

// Internal pages A and B full, C with 4, under separators s1 and s2.
TEST_F(Redistribution, WorkedExample4InternalGather) {
  std::vector<uint64_t> abc = build_group({6, 6, 4}, false);
  // A = 10..60, s1 = 70, B = 80..130, s2 = 140, C = 150..180.
  SlotArray slots = relieve(0);
  // The page the gather adds is the last one in the file.
  uint64_t d = handle_.current->end_offset - kSmallPage;
  EXPECT_EQ(handle_.pages_added, 1u);
  EXPECT_EQ(slots[3]->offset, d);

  struct Expected {
    uint64_t offset;
    uint64_t first_child;
    Numbers numbers;
  };
  // The flat run of 6 + 1 + 6 + 1 + 4 = 18 is cut 4, 5, 5, 4. The first entry of each later share
  // (50, 100 and 150) goes up as a separator, leaving 4, 4, 4, 3, and its child becomes the next
  // page's first_child.
  const Expected pages[] = {
      {abc[0], 900000, {10, 20, 30, 40}},
      {abc[1], 50 * 1000 + 1, {60, 70, 80, 90}},
      {abc[2], 100 * 1000 + 1, {110, 120, 130, 140}},
      {d, 150 * 1000 + 1, {160, 170, 180}},
  };
  for (const Expected& e : pages) {
    PageImage page = read_page(handle_, e.offset);
    SCOPED_TRACE(e.offset);
    EXPECT_FALSE(page.leaf());
    EXPECT_EQ(page.numbers(), e.numbers);
    EXPECT_EQ(page.first_child(), e.first_child);
    for (uint32_t k = 0; k < page.count(); ++k) {
      // s1 and s2 came down carrying the first_child of B and of C.
      uint32_t n = e.numbers[k];
      uint32_t child = n == 70 ? 900001 : n == 140 ? 900002 : n * 1000 + 1;
      EXPECT_EQ(page.child(k), child) << n;
    }
  }
  expect_root(abc[0], {50, 100, 150}, {abc[1], abc[2], d});
}

// A full internal root of 18 entries is spilled into four new pages by spill_root followed by
// distribute_entries.
TEST_F(Redistribution, RootSpillOfAnInternalRootMakesFourInternalPages) {
  Numbers numbers;
  Numbers children;
  for (uint32_t n = 10; n <= 180; n += 10) {
    numbers.push_back(n);
    children.push_back(n * 1000 + 1);
  }
  CacheSlot* root = &handle_.current->root_slot;
  write_entries(root, numbers, children);
  handle_.current->page(root).set_leaf(false);
  handle_.current->page(root).set_first_child(777);
  handle_.spill_root();
  SlotArray slots{};
  ASSERT_TRUE(handle_.distribute_entries(root, 0, 0, &slots).ok());

  EXPECT_EQ(handle_.pages_added, 4u);
  expect_root(P(3), {50, 100, 150}, {P(4), P(5), P(6)});
  const Numbers expected[] = {{10, 20, 30, 40}, {60, 70, 80, 90}, {110, 120, 130, 140}, {160, 170, 180}};
  // The old root's first_child stays with the first page. The other pages take the children of 50,
  // 100 and 150, which went up to the root.
  const uint32_t first_children[] = {777, 50001, 100001, 150001};
  for (uint32_t j = 0; j < 4; ++j) {
    PageImage page = read_page(handle_, P(3 + j));
    EXPECT_FALSE(page.leaf());
    EXPECT_EQ(page.numbers(), expected[j]);
    EXPECT_EQ(page.first_child(), first_children[j]);
  }
}

// One table row: the entry counts of three gathered sibling pages on one level, and the counts
// expected after redistribution.
struct GroupCase {
  const char* name;
  bool leaf;
  std::vector<uint32_t> counts;    // entries of the three gathered pages
  std::vector<uint32_t> expected;  // entries of the pages afterwards
};

// Parameterised form of the fixture, running once per GroupCase row.
class GroupSizes : public Redistribution, public ::testing::WithParamInterface<GroupCase> {};

// The flat run of (number, child) a group stands for: on internal levels the
// separators between the pages belong to it, carrying the next page's
// first_child.
std::vector<std::pair<uint32_t, uint32_t>> flatten(const std::vector<PageImage>& pages,
                                                   const PageImage& parent, uint32_t position, bool leaf) {
  std::vector<std::pair<uint32_t, uint32_t>> run;
  for (uint32_t j = 0; j < pages.size(); ++j) {
    // Separator position + j - 1 lies between pages j - 1 and j and points to page j, so it is
    // paired with that page's first_child.
    if (j > 0 && !leaf) run.emplace_back(key_number(parent.key(position + j - 1)), pages[j].first_child());
    for (uint32_t k = 0; k < pages[j].count(); ++k) run.emplace_back(key_number(pages[j].key(k)), pages[j].child(k));
  }
  return run;
}

TEST_P(GroupSizes, SpreadEvenlyWithTheRemainderAfterTheFirstPage) {
  const GroupCase& c = GetParam();
  std::vector<uint64_t> offsets = build_group(c.counts, c.leaf);
  std::vector<PageImage> before;
  for (uint64_t offset : offsets) before.push_back(read_page(handle_, offset));
  auto run_before = flatten(before, read_page(handle_, 0), 0, c.leaf);
  uint32_t parent_before = read_page(handle_, 0).count();

  SlotArray slots = relieve(0);
  std::vector<PageImage> after;
  std::vector<uint32_t> counts;
  for (uint32_t j = 0; j < c.expected.size(); ++j) {
    ASSERT_NE(slots[j], nullptr);
    after.push_back(read_page(handle_, slots[j]->offset));
    counts.push_back(after.back().count());
  }
  EXPECT_EQ(counts, c.expected);
  PageImage parent = read_page(handle_, 0);
  // The parent gains one separator for each page beyond the three that were gathered.
  EXPECT_EQ(parent.count(), parent_before + c.expected.size() - 3);
  // The first gathered page keeps its place as the parent's first child.
  EXPECT_EQ(parent.first_child(), offsets[0]);
  // Entries may only move between the pages and the parent. The flattened run, separators
  // included, must come out identical in order and children.
  EXPECT_EQ(flatten(after, parent, 0, c.leaf), run_before);
  for (uint32_t j = 0; j < after.size(); ++j) {
    EXPECT_EQ(after[j].leaf(), c.leaf);
    if (j > 0) {
      EXPECT_EQ(parent.child(j - 1), after[j].offset);
    }
    if (j > 0 && c.leaf) {
      // On the leaf level a separator copies both the key and the value of the first entry of the
      // page to its right.
      EXPECT_EQ(key_number(parent.key(j - 1)), key_number(after[j].key(0)));
      EXPECT_EQ(parent.value(j - 1), after[j].value(0));
    }
    if (c.leaf) {
      EXPECT_EQ(after[j].prev_leaf(), j == 0 ? 0 : after[j - 1].offset);
      EXPECT_EQ(after[j].next_leaf(), j + 1 == after.size() ? 0 : after[j + 1].offset);
    }
  }
}

// Leaf rows cut the total evenly, with the remainder going to the pages after the first, e.g. 14
// over three pages is 4 remainder 2, giving 4, 5, 5. Internal rows cut the flat run, separators
// included, the same way, e.g. 18 becomes 4, 5, 5, 4, and then each later page gives up its first
// entry to the parent, giving 4, 4, 4, 3.
INSTANTIATE_TEST_SUITE_P(
    Table, GroupSizes,
    ::testing::Values(GroupCase{"Leaf14", true, {6, 4, 4}, {4, 5, 5}},
                      GroupCase{"Leaf15", true, {6, 5, 4}, {5, 5, 5}},
                      GroupCase{"Leaf16", true, {6, 5, 5}, {4, 4, 4, 4}},
                      GroupCase{"Leaf17", true, {6, 6, 5}, {4, 5, 4, 4}},
                      GroupCase{"Leaf18", true, {6, 6, 6}, {4, 5, 5, 4}},
                      GroupCase{"Internal17", false, {6, 5, 4}, {5, 5, 5}},
                      GroupCase{"Internal18", false, {6, 6, 4}, {4, 4, 4, 3}},
                      GroupCase{"Internal20", false, {6, 6, 6}, {5, 4, 4, 4}}),
    testing::CaseName());

// Counts {4, 4, 6, 4} give a root with three separators. A gather at the last one cannot take
// three children from there, so it shifts back by one.
TEST_F(Redistribution, GatherAtTheLastEntryTakesTheLastThreeChildren) {
  std::vector<uint64_t> offsets = build_group({4, 4, 6, 4}, true);
  uint32_t position = 0;
  SlotArray slots = relieve(2, &position);
  EXPECT_EQ(position, 1u);
  // The gathered pages hold 4 + 6 + 4 = 14 entries, which stay on three pages, so the first child
  // is not involved.
  EXPECT_EQ(slots[0]->offset, offsets[1]);
  EXPECT_EQ(slots[1]->offset, offsets[2]);
  EXPECT_EQ(slots[2]->offset, offsets[3]);
  EXPECT_EQ(read_page(handle_, offsets[0]).count(), 4u);  // untouched
  PageImage root = read_page(handle_, 0);
  EXPECT_EQ(root.first_child(), offsets[0]);
  EXPECT_EQ(root.child(0), offsets[1]);
}

// The first three leaves hold 18 entries, which need four pages. The new page is appended at the
// end of the file but must be linked between offsets[2] and offsets[3].
TEST_F(Redistribution, AppendedLeafRelinksTheFollowingLeaf) {
  std::vector<uint64_t> offsets = build_group({6, 6, 6, 4}, true);
  SlotArray slots = relieve(0);
  uint64_t added = slots[3]->offset;
  EXPECT_EQ(read_page(handle_, added).next_leaf(), offsets[3]);
  EXPECT_EQ(read_page(handle_, offsets[3]).prev_leaf(), added);
  EXPECT_EQ(read_page(handle_, offsets[2]).next_leaf(), added);
}

}  // namespace
}  // namespace vocabulor
