// The page cache: least-recently-used eviction with write-back, failed reads
// and writes, the resident root, the reuse promise and flushing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "index/btree_internals.h"
#include "index_test_support.h"
#include "support/file_faults.h"

namespace vocabulor {
namespace {

using testing::index_config;
using testing::insert_key;
using testing::kSmallPage;
using testing::read_file;
using testing::TempDir;

// The byte inside a page where fill writes its marker and marker_on_disk reads it back.
constexpr uint32_t kMarkerAt = 100;

class IndexCache : public ::testing::Test {
 protected:
  // With the default passed as 0, an index has seven ordinary slots, as the eviction tests show.
  void open(uint32_t slots = 0) {
    ASSERT_TRUE(handle_.open_index(index_config(path_, kSmallPage, false, slots)).ok());
  }
  void TearDown() override {
    // Closed only while still open, since a test may close the index itself.
    if (handle_.current != nullptr) {
      EXPECT_TRUE(handle_.close_index().ok());
    }
  }

  // Appends n pages and returns their offsets.
  std::vector<uint32_t> append(uint32_t n) {
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < n; ++i) {
      uint64_t offset = 0;
      EXPECT_TRUE(handle_.append_page(&offset).ok());
      offsets.push_back(offset);
    }
    return offsets;
  }

  // Gives the page at `offset` a slot, a marker byte and the dirty flag.
  CacheSlot* fill(uint32_t offset, uint8_t marker) {
    CacheSlot* slot = nullptr;
    // find_slot hands out a slot for the offset and moves it to the front without reading the
    // page; zeroing the buffer gives the slot known contents.
    EXPECT_TRUE(handle_.find_slot(offset, &slot).ok());
    if (slot == nullptr) return nullptr;
    std::memset(slot->buffer, 0, kSmallPage);
    slot->buffer[kMarkerAt] = marker;
    // A dirty slot is written back when it is evicted or flushed.
    handle_.mark_dirty(slot);
    return slot;
  }

  // Offsets of the ordinary slots from the most to the least recently used.
  std::vector<uint32_t> lru_order() const {
    std::vector<uint32_t> order;
    // The list is circular around a sentinel kept inside the index, and `next` runs from the most
    // recent slot to the least.
    const CacheSlot* sentinel = &handle_.current->lru;
    for (const CacheSlot* slot = sentinel->next; slot != sentinel; slot = slot->next) order.push_back(slot->offset);
    return order;
  }

  uint8_t marker_on_disk(uint32_t offset) const {
    std::string bytes = read_file(path_);
    // Any page past the end of the file reads as marker 0.
    return offset + kMarkerAt < bytes.size() ? static_cast<uint8_t>(bytes[offset + kMarkerAt]) : 0;
  }

  TempDir dir_;
  std::string path_ = dir_.file("ix");
  IndexInternals handle_;
};

TEST_F(IndexCache, EighthPageEvictsTheLeastRecentlyUsedWritingItBackOnlyWhenDirty) {
  open();
  // Nine pages against seven slots, so the lookups of pages[7] and pages[8] each force an
  // eviction.
  std::vector<uint32_t> pages = append(9);
  std::vector<CacheSlot*> slots;
  for (uint32_t i = 0; i < 7; ++i) slots.push_back(fill(pages[i], static_cast<uint8_t>(i + 1)));
  // pages[0] was filled first, so it is the least recently used.
  ASSERT_EQ(lru_order().back(), pages[0]);
  uint32_t writes = handle_.page_writes;

  CacheSlot* slot = nullptr;
  ASSERT_TRUE(handle_.find_slot(pages[7], &slot).ok());
  // The victim's slot is reused for the new offset, left invalid until it is read, and moved to
  // the front. Its dirty contents went to disk first, at the cost of one write.
  EXPECT_EQ(slot, slots[0]);
  EXPECT_EQ(slot->offset, pages[7]);
  EXPECT_FALSE(slot->valid);
  EXPECT_EQ(lru_order().front(), pages[7]);
  EXPECT_EQ(handle_.page_writes, writes + 1);
  EXPECT_EQ(marker_on_disk(pages[0]), 1);

  ASSERT_TRUE(handle_.write_page(slots[1]).ok());  // pages[1], next in line, is clean now
  writes = handle_.page_writes;
  ASSERT_TRUE(handle_.find_slot(pages[8], &slot).ok());
  EXPECT_EQ(slot, slots[1]);
  // A clean victim is reused without a write.
  EXPECT_EQ(handle_.page_writes, writes);
}

TEST_F(IndexCache, FailedWriteBackFailsTheLookupAndLeavesTheVictimDirtyInPlace) {
  open();
  std::vector<uint32_t> pages = append(8);
  for (uint32_t i = 0; i < 7; ++i) fill(pages[i], static_cast<uint8_t>(i + 1));
  std::vector<uint32_t> before = lru_order();
  // The back of the list, pages[0], is the slot fetch_page will try to evict.
  CacheSlot* victim = handle_.current->lru.prev;
  {
    // The first write inside this scope fails, and the injection ends with the scope, before the
    // retry below.
    CountingFaultHook failing_write(1, FaultAction::Fail, true, FileOp::Write);
    ScopedFileFaults faults(&failing_write);
    CacheSlot* slot = nullptr;
    EXPECT_EQ(index_error(handle_.fetch_page(pages[7], &slot)), IndexError::IoError);
    EXPECT_TRUE(failing_write.fired());
  }
  // The failed lookup changes neither the order nor the victim, which keeps its page and its dirty
  // data.
  EXPECT_EQ(lru_order(), before);
  EXPECT_EQ(victim->offset, pages[0]);
  EXPECT_TRUE(victim->valid);
  EXPECT_TRUE(victim->dirty);

  CacheSlot* slot = nullptr;
  // Once writes work again, the same victim is written back and reused.
  ASSERT_TRUE(handle_.find_slot(pages[7], &slot).ok());
  EXPECT_EQ(slot, victim);
  EXPECT_EQ(marker_on_disk(pages[0]), 1);
}

struct ReadFailure {
  const char* name;
  bool inject;
  FaultAction action;
};

class IndexCacheRead : public IndexCache, public ::testing::WithParamInterface<ReadFailure> {};

TEST_P(IndexCacheRead, FailedReadLeavesTheSlotInvalidAtTheFront) {
  open();
  uint64_t written = 0;
  ASSERT_TRUE(handle_.append_page(&written).ok());
  ASSERT_TRUE(handle_.write_page(fill(written, 7)).ok());
  EXPECT_TRUE(handle_.close_index().ok());
  open();  // a cold cache
  uint64_t never_written = 0;
  // Appending does not extend the file until the page is written, so reading this page falls past
  // the end.
  ASSERT_TRUE(handle_.append_page(&never_written).ok());
  uint32_t reads = handle_.page_reads;

  // The injected failures target the written page, while the past-the-end case reads the unwritten
  // page with nothing injected.
  uint32_t target = GetParam().inject ? written : never_written;
  CacheSlot* slot = nullptr;
  {
    CountingFaultHook failing_read(GetParam().inject ? 1 : 0, GetParam().action, true, FileOp::Read);
    ScopedFileFaults faults(&failing_read);
    EXPECT_EQ(index_error(handle_.fetch_page(target, &slot)), IndexError::IoError);
  }
  // A failed read is not counted in page_reads.
  EXPECT_EQ(handle_.page_reads, reads);
  CacheSlot* front = handle_.current->lru.next;
  // The slot stays at the front with the target's offset but marked invalid, so a later fetch
  // reads the page again instead of using stale bytes.
  EXPECT_EQ(front->offset, target);
  EXPECT_FALSE(front->valid);

  // Fetching the written page now costs one read and returns marker 7 in a clean slot.
  ASSERT_TRUE(handle_.fetch_page(written, &slot).ok());
  EXPECT_EQ(handle_.page_reads, reads + 1);
  EXPECT_TRUE(slot->valid);
  EXPECT_FALSE(slot->dirty);
  EXPECT_EQ(slot->buffer[kMarkerAt], 7);
}

INSTANTIATE_TEST_SUITE_P(Table, IndexCacheRead,
                         ::testing::Values(ReadFailure{"Failed", true, FaultAction::Fail},
                                           ReadFailure{"Short", true, FaultAction::Short},
                                           ReadFailure{"PastTheEnd", false, FaultAction::None}),
                         testing::CaseName());

TEST_F(IndexCache, RootIsFoundWithoutTouchingTheLruOrder) {
  open();
  std::vector<uint32_t> pages = append(3);
  for (uint32_t i = 0; i < 3; ++i) fill(pages[i], 1);
  std::vector<uint32_t> before = lru_order();
  CacheSlot* slot = nullptr;
  // Offset 0 is the root, which lives in its own root_slot outside the LRU list.
  ASSERT_TRUE(handle_.fetch_page(0, &slot).ok());
  EXPECT_EQ(slot, &handle_.current->root_slot);
  ASSERT_TRUE(handle_.find_slot(0, &slot).ok());
  EXPECT_EQ(slot, &handle_.current->root_slot);
  EXPECT_EQ(lru_order(), before);
}

// The root spans three pages: its last byte is at 3 * kSmallPage - 1, and writing it leaves a file
// exactly three pages long.
TEST_F(IndexCache, RootIsReadAndWrittenAsThreePages) {
  open();
  uint32_t reads = handle_.page_reads;
  CacheSlot* root = nullptr;
  ASSERT_TRUE(handle_.fetch_page(0, &root).ok());  // a new root stays invalid until changed
  // Fetching the root still counts as one read.
  EXPECT_EQ(handle_.page_reads, reads + 1);
  root->buffer[3 * kSmallPage - 1] = 0x5A;
  handle_.mark_dirty(root);
  ASSERT_TRUE(handle_.write_page(root).ok());
  std::string bytes = read_file(path_);
  ASSERT_EQ(bytes.size(), 3u * kSmallPage);
  EXPECT_EQ(static_cast<uint8_t>(bytes.back()), 0x5A);
}

// A slot survives lookups of one fewer distinct other pages than there are
// slots, and no more.
class IndexCacheReuse : public IndexCache, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(IndexCacheReuse, SlotIsKeptUntilAsManyOtherPagesAsSlotsWereLookedUp) {
  const uint32_t slots = GetParam();
  open(slots);
  std::vector<uint32_t> pages = append(slots + 1);
  CacheSlot* held = fill(pages[0], 42);
  // With n slots, pages[0] and n - 1 other pages fill every slot. Refilling pages[1] only moves it
  // to the front, so pages[0] stays least recent without being evicted.
  for (uint32_t i = 1; i < slots; ++i) {
    fill(pages[i], 1);
    fill(pages[1], 1);  // repeated lookups of one page count once
  }
  EXPECT_EQ(held->offset, pages[0]);
  EXPECT_TRUE(held->valid);
  EXPECT_EQ(held->buffer[kMarkerAt], 42);
  // The (n+1)-th distinct page takes the least recent slot, which is held's.
  fill(pages[slots], 1);
  EXPECT_EQ(held->offset, pages[slots]);
}

INSTANTIATE_TEST_SUITE_P(SlotCounts, IndexCacheReuse, ::testing::Values(7u, 8u, 32u),
                         [](const auto& param) { return "Slots" + std::to_string(param.param); });

TEST_F(IndexCache, FlushWritesTheRootThenDirtySlotsAndStopsAtTheFirstFailure) {
  open();
  std::vector<uint32_t> pages = append(3);
  for (uint32_t i = 0; i < 3; ++i) fill(pages[i], static_cast<uint8_t>(i + 1));
  {
    CountingFaultHook second_write(2, FaultAction::Fail, true, FileOp::Write);
    ScopedFileFaults faults(&second_write);
    // The second write fails. The root ends clean while all three filled slots stay dirty, so the
    // root was written first and the failure hit the first slot, which stopped the flush.
    EXPECT_EQ(index_error(handle_.flush_all()), IndexError::IoError);
  }
  EXPECT_FALSE(handle_.current->root_slot.dirty);
  std::vector<uint8_t> dirty;
  for (CacheSlot* s = handle_.current->lru.next; s != &handle_.current->lru; s = s->next) {
    if (s->valid) dirty.push_back(s->dirty);
  }
  EXPECT_EQ(dirty, (std::vector<uint8_t>{1, 1, 1}));
  // A second flush with nothing injected writes the rest, and every marker reaches the disk.
  EXPECT_TRUE(handle_.flush_all().ok());
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(marker_on_disk(pages[i]), i + 1);
}

TEST(IndexCacheCalls, WithoutAnIndexFailWithNoCurrentIndex) {
  // This handle is never opened, so every call that returns a Status fails with NoCurrentIndex.
  IndexInternals handle;
  CacheSlot slot;
  CacheSlot* out = nullptr;
  uint32_t position = 0;
  SlotArray slots{};
  uint8_t key[20] = {};
  uint64_t offset = 1;
  bool inserted = true;
  const std::vector<std::pair<const char*, std::function<Status()>>> calls = {
      {"find_slot", [&] { return handle.find_slot(3 * kSmallPage, &out); }},
      {"fetch_page", [&] { return handle.fetch_page(0, &out); }},
      {"write_page", [&] { return handle.write_page(&slot); }},
      {"flush_all", [&] { return handle.flush_all(); }},
      {"append_page", [&] { return handle.append_page(&offset); }},
      {"insert_key", [&] { return handle.insert_key(key, 0, &inserted); }},
      {"gather_children", [&] { return handle.gather_children(&slot, &position, &slots); }},
      {"distribute_entries", [&] { return handle.distribute_entries(&slot, 0, 3, &slots); }},
      {"close_index", [&] { return handle.close_index(); }},
  };
  for (const auto& [name, call] : calls) {
    EXPECT_EQ(index_error(call()), IndexError::NoCurrentIndex) << name;
  }
  // The out-parameters are reset even on this failure: offset to 0 and inserted to false.
  EXPECT_EQ(offset, 0u);
  EXPECT_FALSE(inserted);
  // The calls without a result of their own touch nothing.
  position = 5;
  // search_page returns 0 and resets position to 0, and spill_root simply returns.
  EXPECT_EQ(handle.search_page(&slot, key, &position), 0);
  EXPECT_EQ(position, 0u);
  handle.spill_root();
}

TEST_F(IndexCache, MissingArgumentsFailWithoutACode) {
  open();
  uint32_t position = 0;
  SlotArray slots{};
  CacheSlot* root = &handle_.current->root_slot;
  // The calls run in this order while the vector is being built, all against the open index.
  const std::vector<std::pair<const char*, Status>> calls = {
      {"fetch_page", handle_.fetch_page(0, nullptr)},
      {"find_slot", handle_.find_slot(0, nullptr)},
      {"write_page", handle_.write_page(nullptr)},
      {"gather_children parent", handle_.gather_children(nullptr, &position, &slots)},
      {"gather_children position", handle_.gather_children(root, nullptr, &slots)},
      {"gather_children slots", handle_.gather_children(root, &position, nullptr)},
      {"distribute_entries parent", handle_.distribute_entries(nullptr, 0, 3, &slots)},
      {"distribute_entries slots", handle_.distribute_entries(root, 0, 3, nullptr)},
  };
  for (const auto& [name, status] : calls) {
    EXPECT_FALSE(status.ok()) << name;
    // A null argument fails with IndexError::None, which tells it apart from the index's own error
    // codes.
    EXPECT_EQ(index_error(status), IndexError::None) << name;
  }
  // mark_dirty and page_entry_count accept null, and the second returns 0. A null key given to
  // insert_key does get a code, NullKey.
  handle_.mark_dirty(nullptr);
  EXPECT_EQ(handle_.page_entry_count(nullptr), 0u);
  EXPECT_EQ(insert_key(handle_, nullptr, 0).error(), IndexError::NullKey);
}

}  // namespace
}  // namespace vocabulor
