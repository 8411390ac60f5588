/*
 * Checks how PtrArray sizes its block of slots as items come and go, which positions insert_at,
 * get_at and remove_at accept, how index_of and find_if match, and what survives a refused
 * allocation. FailingArray routes every block request through a switch, so a test can make the
 * next allocation return null. PtrArrayFileTest gives each test a new empty file in a TempDir, and
 * the save, serialize and load tests compare against one nine-byte settings record. Arrays that
 * hold tags have owns_items cleared before they are destroyed.
 */
#include "support/ptr_array.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/file_helpers.h"
#include "support/platform_files.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

// Tags stand for items; the array never looks behind them.
void* tag(uintptr_t n) { return reinterpret_cast<void*>(n); }

// Reads get_at from 0 up to get_count and turns each pointer back into its number, so whole arrays
// compare as vectors.
std::vector<uintptr_t> contents(const PtrArray& array) {
  std::vector<uintptr_t> out;
  for (uint32_t i = 0; i < array.get_count(); ++i) out.push_back(reinterpret_cast<uintptr_t>(array.get_at(i)));
  return out;
}

// An array whose next allocations can be refused.
class FailingArray : public PtrArray {
 public:
  bool refuse = false;

 protected:
  // Every block the array asks for passes through here, so refusing makes set_capacity, growth in
  // add and insert_at, the shrink after remove_at, and load all fail.
  void** allocate_slots(uint32_t n) override { return refuse ? nullptr : PtrArray::allocate_slots(n); }
};

// A new array grows by 1, so each add grows it by one slot and three adds leave capacity 3; a
// shrink needs more than one step of slack, and 2 used of 3 is not enough.
TEST(PtrArrayTest, NewArrayGrowsOneSlotAtATime) {
  PtrArray array;
  for (uintptr_t i = 1; i <= 3; ++i) EXPECT_EQ(array.add(tag(i)), static_cast<int32_t>(i - 1));
  EXPECT_EQ(array.get_count(), 3u);
  EXPECT_EQ(array.get_capacity(), 3u);
  EXPECT_TRUE(array.remove_at(0));
  EXPECT_EQ(array.get_capacity(), 3u) << "2 is not below 3 - 1";
  EXPECT_EQ(contents(array), (std::vector<uintptr_t>{2, 3}));
}

// At 256 of 256 the next add grows by one step to 288; adds up to 300 items pass 288, so one more
// step gives 320.
TEST(PtrArrayTest, GrowsByAStepWhenFull) {
  PtrArray array;
  ASSERT_TRUE(array.set_capacity(256));
  array.set_grow_by(32);
  for (uintptr_t i = 0; i < 256; ++i) ASSERT_GE(array.add(tag(i + 1)), 0);
  EXPECT_EQ(array.get_capacity(), 256u);
  EXPECT_EQ(array.add(tag(257)), 256);
  EXPECT_EQ(array.get_capacity(), 288u);
  for (uintptr_t i = 257; i < 300; ++i) ASSERT_GE(array.add(tag(i + 1)), 0);
  EXPECT_EQ(array.get_capacity(), 320u);
  EXPECT_EQ(array.get_at(299), tag(300));
}

// The first removal leaves 199 in 256, a slack of 57, which is more than 32, so the capacity drops
// one step to 224. The next change comes at 191, below 224 - 32; the last comes at 31 in 64. At
// count 0 the slack is exactly 32, so the capacity stays at one step.
TEST(PtrArrayTest, ShrinksByAStepWhenMoreThanAStepIsSlack) {
  PtrArray array;
  ASSERT_TRUE(array.set_capacity(256));
  array.set_grow_by(32);
  for (uintptr_t i = 0; i < 200; ++i) ASSERT_GE(array.add(tag(i + 1)), 0);

  // count after the removal -> capacity, where it changes
  std::vector<std::pair<uint32_t, uint32_t>> changes;
  uint32_t capacity = array.get_capacity();
  for (uintptr_t removed = 1; removed <= 200; ++removed) {
    ASSERT_TRUE(array.remove_at(0));
    // After each removal the items have moved down by one; an emptied array gives null for slot 0.
    ASSERT_EQ(array.get_at(0), array.get_count() != 0 ? tag(removed + 1) : nullptr);
    if (array.get_capacity() != capacity) {
      capacity = array.get_capacity();
      changes.emplace_back(array.get_count(), capacity);
    }
  }
  EXPECT_EQ(changes, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {199, 224}, {191, 192}, {159, 160}, {127, 128}, {95, 96}, {63, 64}, {31, 32}}));
  EXPECT_EQ(array.get_capacity(), 32u);
}

// A position equal to the count appends; any position past it is refused and leaves the array
// unchanged.
struct InsertCase {
  uint32_t position;
  bool accepted;
  std::vector<uintptr_t> after;
};

class InsertAtTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertAtTest, PlacesTheItemOrRefuses) {
  const InsertCase& c = GetParam();
  PtrArray array;
  for (uintptr_t i = 1; i <= 3; ++i) array.add(tag(i));
  EXPECT_EQ(array.insert_at(c.position, tag(9)), c.accepted);
  EXPECT_EQ(contents(array), c.after);
}

INSTANTIATE_TEST_SUITE_P(Positions, InsertAtTest,
                         ::testing::Values(InsertCase{0, true, {9, 1, 2, 3}},
                                           InsertCase{1, true, {1, 9, 2, 3}},
                                           InsertCase{3, true, {1, 2, 3, 9}},
                                           InsertCase{4, false, {1, 2, 3}}),
                         [](const ::testing::TestParamInfo<InsertCase>& param) {
                           return "At" + std::to_string(param.param.position);
                         });

// Positions at or past the count give null from get_at and false from remove_at, and they leave
// the count as it was.
TEST(PtrArrayTest, EmptyArrayHasNothingToGetOrRemove) {
  PtrArray array;
  EXPECT_EQ(array.get_at(0), nullptr);
  EXPECT_FALSE(array.remove_at(0));
  EXPECT_EQ(array.index_of(nullptr), -1);
  array.add(tag(5));
  EXPECT_EQ(array.get_at(1), nullptr);
  EXPECT_FALSE(array.remove_at(1));
  EXPECT_EQ(array.get_count(), 1u);
}

// With grow_by 0 the array never grows on its own: an add fails at capacity 0, and set_capacity is
// the only way to get slots. Removals never shrink it either.
TEST(PtrArrayTest, FixedSizeArrayRefusesToGrow) {
  PtrArray array;
  array.set_grow_by(0);
  EXPECT_EQ(array.add(tag(1)), -1) << "capacity 0";
  ASSERT_TRUE(array.set_capacity(2));
  EXPECT_EQ(array.add(tag(1)), 0);
  EXPECT_EQ(array.add(tag(2)), 1);
  EXPECT_EQ(array.add(tag(3)), -1);
  EXPECT_FALSE(array.insert_at(0, tag(3)));
  EXPECT_EQ(contents(array), (std::vector<uintptr_t>{1, 2}));
  EXPECT_TRUE(array.remove_at(0));
  EXPECT_EQ(array.get_capacity(), 2u);
}

// The search starts at the front, so of two equal pointers the lower index wins.
TEST(PtrArrayTest, IndexOfFindsTheFirstEqualPointer) {
  PtrArray array;
  for (uintptr_t t : {4, 7, 4}) array.add(tag(t));
  EXPECT_EQ(array.index_of(tag(4)), 0);
  EXPECT_EQ(array.index_of(tag(7)), 1);
  EXPECT_EQ(array.index_of(tag(8)), -1);
}

// A match returns 0 on a hit and nonzero otherwise. The first argument points at the array's slot,
// the second at the pointer being looked for.
int tag_equals(void* const* slot, const void* const* context) { return *slot == *context ? 0 : 1; }
int tag_above(void* const* slot, const void* const* context) {
  return reinterpret_cast<uintptr_t>(*slot) > reinterpret_cast<uintptr_t>(*context) ? 0 : 1;
}

// With no default_match set, find_if returns null and leaves the index alone even when a match is
// passed. Once it is set, tag_above finds 8 at index 1, the first item above 5, and a miss writes
// -1.
TEST(PtrArrayTest, FindIfUsesTheGivenOrDefaultMatch) {
  PtrArray array;
  for (uintptr_t t : {3, 8, 5, 9}) array.add(tag(t));
  int32_t index = 77;
  EXPECT_EQ(array.find_if(tag(5), &index, tag_equals), nullptr) << "no default match";
  EXPECT_EQ(index, 77);

  array.default_match = tag_equals;
  EXPECT_EQ(array.find_if(tag(5), &index), tag(5));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(array.find_if(tag(5), &index, tag_above), tag(8));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(array.find_if(tag(6), &index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(array.find_if(tag(9)), tag(9)) << "index out is optional";
}

// After set_capacity(5) with grow_by 1, removing one item leaves 2 in 5, which asks for a shrink;
// when that is refused, remove_at reports false, the item is removed anyway and the capacity stays
// 5.
TEST(PtrArrayTest, RefusedAllocationChangesNothing) {
  FailingArray array;
  for (uintptr_t i = 1; i <= 3; ++i) array.add(tag(i));
  array.refuse = true;
  EXPECT_FALSE(array.set_capacity(10));
  EXPECT_EQ(array.add(tag(4)), -1);
  EXPECT_FALSE(array.insert_at(0, tag(4)));
  EXPECT_EQ(array.get_capacity(), 3u);
  EXPECT_EQ(contents(array), (std::vector<uintptr_t>{1, 2, 3}));

  array.set_grow_by(1);
  array.refuse = false;
  ASSERT_TRUE(array.set_capacity(5));
  array.refuse = true;
  EXPECT_FALSE(array.remove_at(0)) << "the shrink failed";
  EXPECT_EQ(contents(array), (std::vector<uintptr_t>{2, 3})) << "the item is gone all the same";
  EXPECT_EQ(array.get_capacity(), 5u);
}

// Keeps each write's size, so the test sees that serialize writes field by field.
class RecordingWriter : public ByteWriter {
 public:
  void write(const void* bytes, uint32_t count) override {
    calls.push_back(count);
    data.append(static_cast<const char*>(bytes), count);
  }
  std::vector<uint32_t> calls;
  std::string data;
};

const std::string kRecord("\x2C\x01\x00\x00\x20\x00\x00\x00\x01", 9);  // 300, 32, owns

class PtrArrayFileTest : public ::testing::Test {
 protected:
  // CreateAlways starts every test with an empty file.
  void SetUp() override {
    ASSERT_TRUE(open_file(dir_.file("ptrs").c_str(), Disposition::CreateAlways, &file_).ok());
  }
  void TearDown() override { EXPECT_TRUE(close_file(file_).ok()); }
  // Reads from the start of the file, at most 64 bytes, which is more than a record needs.
  std::string file_bytes() {
    std::string bytes(64, '\0');
    rewind();
    uint32_t got = 0;
    EXPECT_TRUE(platform_read(file_, bytes.data(), 64, &got).ok());
    bytes.resize(got);
    return bytes;
  }
  // load reads from the file's current position, so the position must be moved back to 0 after
  // writing.
  void rewind() {
    uint32_t position = 0;
    EXPECT_TRUE(seek_file(file_, 0, 0, &position).ok());
  }

  testing::TempDir dir_;
  FileHandle file_ = kInvalidFile;
};

// load restores the capacity, the grow step and owns_items but no items, so the count comes back
// 0.
TEST_F(PtrArrayFileTest, SaveWritesTheSettingsRecordAndLoadReadsItBack) {
  PtrArray saved;
  ASSERT_TRUE(saved.set_capacity(300));
  saved.set_grow_by(32);
  saved.owns_items = true;
  saved.file = file_;
  ASSERT_TRUE(saved.save());
  EXPECT_EQ(file_bytes(), kRecord);

  RecordingWriter writer;
  saved.stream = &writer;
  saved.serialize();
  EXPECT_EQ(writer.data, kRecord);
  EXPECT_EQ(writer.calls, (std::vector<uint32_t>{4, 4, 1}));

  PtrArray loaded;
  loaded.file = file_;
  rewind();
  ASSERT_TRUE(loaded.load());
  EXPECT_EQ(loaded.get_capacity(), 300u);
  EXPECT_EQ(loaded.get_grow_by(), 32u);
  EXPECT_TRUE(loaded.owns_items);
  EXPECT_EQ(loaded.get_count(), 0u);
  loaded.owns_items = false;
}

struct LoadCase {
  const char* name;
  std::string record;       // the bytes in the file
  uintptr_t items;          // tags 1..items in the array before the load
  uint32_t capacity;        // the block before the load (at least items)
  bool refuse;              // the new block cannot be allocated
  bool loaded;
  uint32_t capacity_after;
  uint32_t grow_by_after;
  bool owns_after;
};

// Six bytes hold all of the first field and only part of the second, so the short record's
// capacity of 300 takes effect while grow_by keeps its default of 1.
const LoadCase kLoadCases[] = {
    {"CapacityAboveTheCountKeepsTheItems", std::string("\x08\0\0\0\x02\0\0\0\0", 9), 4, 4, false,
     true, 8, 2, false},
    {"StoredZeroCapacityKeepsTheBlock", std::string("\0\0\0\0\x05\0\0\0\0", 9), 0, 12, false, true,
     12, 5, false},
    // Fields read before a failure stay changed.
    {"ShortRecordFailsAfterTheFieldsItHad", kRecord.substr(0, 6), 0, 0, false, false, 300, 1, false},
    {"RefusedBlockKeepsTheOldOne", kRecord, 4, 4, true, false, 4, 1, false},
    {"StoredCapacityBelowTheCountIsRefused", std::string("\x02\0\0\0\x05\0\0\0\0", 9), 4, 4, false,
     false, 4, 1, false},
};

class PtrArrayLoadTest : public PtrArrayFileTest, public ::testing::WithParamInterface<LoadCase> {};

// The record is written first; then the array gets its block and tags, the refusal is set and the
// position is moved back to 0, so that load sees exactly this state.
TEST_P(PtrArrayLoadTest, ReadsTheRecordOrFailsKeepingTheItems) {
  const LoadCase& c = GetParam();
  ASSERT_TRUE(write_exact(file_, c.record.data(), static_cast<uint32_t>(c.record.size())).ok());
  FailingArray array;
  ASSERT_TRUE(array.set_capacity(c.capacity));
  std::vector<uintptr_t> items;
  for (uintptr_t i = 1; i <= c.items; ++i) {
    ASSERT_GE(array.add(tag(i)), 0);
    items.push_back(i);
  }
  ASSERT_EQ(array.get_capacity(), c.capacity);
  array.refuse = c.refuse;
  array.file = file_;
  rewind();
  EXPECT_EQ(array.load(), c.loaded);
  EXPECT_EQ(array.get_capacity(), c.capacity_after);
  EXPECT_EQ(array.get_grow_by(), c.grow_by_after);
  EXPECT_EQ(array.owns_items, c.owns_after);
  EXPECT_EQ(contents(array), items);
  array.owns_items = false;  // the tags are not heap items
}

INSTANTIATE_TEST_SUITE_P(Records, PtrArrayLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Without a file, load and save both fail and the array keeps its defaults: capacity 0, grow step
// 1.
TEST(PtrArrayTest, LoadAndSaveWithoutAFileFail) {
  PtrArray array;
  EXPECT_FALSE(array.load());
  EXPECT_FALSE(array.save());
  EXPECT_EQ(array.get_capacity(), 0u);
  EXPECT_EQ(array.get_grow_by(), 1u);
}

}  // namespace
}  // namespace vocabulor
