// Failures under the index: I/O faults injected into the file layer while
// inserting, and index files that are damaged or not index files at all.
// Inserts must fail with a code and never crash or touch memory outside the
// cache (the sanitizer build checks the latter).

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "index/btree_internals.h"
#include "index_test_support.h"
#include "support/file_faults.h"

namespace vocabulor {
namespace {

using testing::check_tree;
using testing::index_config;
using testing::insert_number;
using testing::kSmallPage;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// What an insert into a damaged or failing file may give: the key stored,
// the key found present, or an I/O failure.
::testing::AssertionResult is_insert_outcome(const testing::InsertOutcome& outcome) {
  if (outcome.status.ok() || outcome.error() == IndexError::IoError) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "index error " << static_cast<uint32_t>(outcome.error());
}

// The configuration of the small-page files here; a non-zero threshold
// numbers the pages from there on.
IndexConfig small_config(const std::string& path, uint32_t page_size, uint64_t wide_threshold) {
  IndexConfig config = index_config(path, page_size);
  config.wide_threshold = wide_threshold;
  return config;
}

// Builds a cleanly closed index with `count` random keys and returns its bytes.
std::string build_index(const std::string& path, uint32_t count, uint32_t seed, uint64_t wide_threshold = 0) {
  IndexInternals handle;
  EXPECT_TRUE(handle.open_index(small_config(path, kSmallPage, wide_threshold)).ok());
  std::mt19937 rng(seed);
  for (uint32_t i = 0; i < count; ++i) EXPECT_TRUE(insert_number(handle, static_cast<uint32_t>(rng() % 100000)).status.ok());
  EXPECT_TRUE(handle.close_index().ok());
  return read_file(path);
}

// Offers keys to whatever index `path` holds; every failure must carry an
// insert's code. Returns the number of inserts that succeeded.
uint32_t insert_into(const std::string& path, uint32_t page_size, uint32_t count, uint32_t seed,
                     uint64_t wide_threshold = 0) {
  IndexInternals handle;
  const Status opened = handle.open_index(small_config(path, page_size, wide_threshold));
  if (!opened.ok()) {
    const IndexError error = index_error(opened);
    EXPECT_TRUE(error == IndexError::IoError || error == IndexError::NotClosedCleanly)
        << static_cast<uint32_t>(error);
    return 0;
  }
  std::mt19937 rng(seed);
  uint32_t inserted = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const testing::InsertOutcome outcome = insert_number(handle, static_cast<uint32_t>(rng() % 100000));
    if (outcome) ++inserted;
    EXPECT_TRUE(is_insert_outcome(outcome));
  }
  EXPECT_TRUE(handle.close_index().ok());
  return inserted;
}

struct FaultCase {
  const char* name;
  FileOp op;
  FaultAction action;
  bool only_op = true;  // false: the n-th read or write of either kind fails
  uint64_t wide_threshold = 0;
};

// Fails as CountingFaultHook does and remembers which operation it failed.
class RecordingFaultHook : public CountingFaultHook {
 public:
  using CountingFaultHook::CountingFaultHook;
  FaultAction before(FileOp op) override {
    const FaultAction action = CountingFaultHook::before(op);
    if (action != FaultAction::None) failed_op = op;
    return action;
  }
  FileOp failed_op = FileOp::Open;
};

class InsertUnderFaults : public ::testing::TestWithParam<FaultCase> {};

// Fails the n-th read or write after reopening, for every n that an insert
// run reaches: descents, gathers, the leaf after a group, write-backs.
TEST_P(InsertUnderFaults, FailWithIoErrorLeaveTheCacheConsistentAndLaterInsertsSafe) {
  const FaultCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("ix");
  const std::string original = build_index(path, 700, 1, c.wide_threshold);
  uint32_t fired = 0;
  for (uint64_t n = 1; n <= 60; ++n) {
    write_file(path, original);
    IndexInternals handle;
    ASSERT_TRUE(handle.open_index(small_config(path, kSmallPage, c.wide_threshold)).ok());
    std::mt19937 rng(static_cast<uint32_t>(n));
    RecordingFaultHook hook(n, c.action, c.only_op, c.op);
    bool failed = false;
    {
      ScopedFileFaults faults(&hook);
      for (uint32_t i = 0; i < 400 && !failed; ++i) {
        const testing::InsertOutcome outcome = insert_number(handle, static_cast<uint32_t>(rng() % 100000));
        if (outcome.status.ok()) continue;
        failed = true;
        EXPECT_TRUE(hook.fired()) << "n = " << n;
        EXPECT_EQ(outcome.error(), IndexError::IoError) << "n = " << n;
        const BTreeIndex& index = *handle.current;
        ASSERT_TRUE(hook.failed_op == FileOp::Read || hook.failed_op == FileOp::Write) << "n = " << n;
        if (hook.failed_op == FileOp::Read) {
          // The page that could not be read is not taken for read.
          EXPECT_FALSE(index.lru.next->valid) << "n = " << n;
        } else {
          // The victim that could not be written keeps its page, dirty.
          EXPECT_TRUE(index.lru.prev->valid && index.lru.prev->dirty) << "n = " << n;
        }
      }
    }
    if (!hook.fired()) break;
    ++fired;
    EXPECT_TRUE(failed) << "n = " << n;
    for (uint32_t i = 0; i < 300; ++i) {
      EXPECT_TRUE(is_insert_outcome(insert_number(handle, static_cast<uint32_t>(rng() % 100000))));
    }
    EXPECT_TRUE(handle.close_index().ok());
    insert_into(path, kSmallPage, 200, static_cast<uint32_t>(n), c.wide_threshold);
  }
  EXPECT_GE(fired, 20u);
}

INSTANTIATE_TEST_SUITE_P(Table, InsertUnderFaults,
                         ::testing::Values(FaultCase{"FailedRead", FileOp::Read, FaultAction::Fail},
                                           FaultCase{"ShortRead", FileOp::Read, FaultAction::Short},
                                           FaultCase{"FailedWriteBack", FileOp::Write, FaultAction::Fail},
                                           FaultCase{"ShortWriteBack", FileOp::Write, FaultAction::Short},
                                           // Pages are read and written in place: no seek to fail.
                                           FaultCase{"FailedReadOrWriteBack", FileOp::Read, FaultAction::Fail, false},
                                           // Every page after the first two is numbered.
                                           FaultCase{"NumberedPagesFailedReadOrWriteBack", FileOp::Read,
                                                     FaultAction::Fail, false, 5 * kSmallPage},
                                           FaultCase{"NumberedPagesShortReadOrWriteBack", FileOp::Read,
                                                     FaultAction::Short, false, 5 * kSmallPage}),
                         testing::CaseName());

// Example: root P3 | 50 P4 | 100 P5 | 150 P6 with P3 full; inserting 25 gathers
// P3, P4, P5, appends P7 and must fix P6's prev_leaf. P6 is read before P7 is
// appended, so its failed read leaves the tree as it was.
TEST(InsertFaults, FailedReadOfTheLeafAfterAGroupFailsTheInsert) {
  TempDir dir;
  const std::string path = dir.file("ix");
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(path, kSmallPage)).ok());
  for (uint32_t n : {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 5, 15}) {
    ASSERT_TRUE(insert_number(handle, n));
  }
  EXPECT_TRUE(handle.close_index().ok());
  ASSERT_TRUE(handle.open_index(index_config(path, kSmallPage)).ok());  // cold cache
  const uint32_t pages_before = handle.pages_added;
  CountingFaultHook fourth_read(4, FaultAction::Fail, true, FileOp::Read);
  {
    ScopedFileFaults faults(&fourth_read);
    EXPECT_EQ(insert_number(handle, 25).error(), IndexError::IoError);
  }
  EXPECT_TRUE(fourth_read.fired());
  EXPECT_EQ(handle.pages_added, pages_before);  // nothing appended before the read
  const CacheSlot* front = handle.current->lru.next;
  EXPECT_EQ(front->offset, 6 * kSmallPage);
  EXPECT_FALSE(front->valid);
  std::vector<testing::StoredEntry> entries;
  EXPECT_TRUE(check_tree(handle, false, &entries));
  EXPECT_EQ(entries.size(), 20u);
  for (uint32_t n = 200; n < 400; ++n) {
    EXPECT_TRUE(is_insert_outcome(insert_number(handle, n)));
  }
  EXPECT_TRUE(handle.close_index().ok());
}

TEST(InsertFaults, FailedReadOnTheWayDownChangesNothing) {
  TempDir dir;
  const std::string path = dir.file("ix");
  build_index(path, 500, 3);
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(path, kSmallPage)).ok());
  CountingFaultHook first_read(1, FaultAction::Fail, true, FileOp::Read);
  {
    ScopedFileFaults faults(&first_read);
    EXPECT_EQ(insert_number(handle, 100001).error(), IndexError::IoError);
  }
  EXPECT_TRUE(insert_number(handle, 100001));
  std::vector<testing::StoredEntry> entries;
  EXPECT_TRUE(check_tree(handle, false, &entries));
  EXPECT_TRUE(handle.close_index().ok());
}

// --- index files that are not what they claim ---

TEST(DamagedIndexFile, RandomBytesFailWithACode) {
  TempDir dir;
  const std::string path = dir.file("ix");
  std::mt19937 rng(5);
  for (uint32_t round = 0; round < 300; ++round) {
    uint32_t pages = 3 + rng() % 12;
    std::string bytes(pages * kSmallPage + (round % 7 == 0 ? rng() % 100 : 0), '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    // Mostly a plausible root (clean, a count it can hold) so inserts get going.
    if (round % 5 != 0) {
      uint16_t count_flags = static_cast<uint16_t>(((rng() % 19) << kCountShift) | kCleanBit | (rng() & 1));
      bytes[0] = static_cast<char>(count_flags & 0xFF);
      bytes[1] = static_cast<char>(count_flags >> 8);
    }
    write_file(path, bytes);
    insert_into(path, kSmallPage, 60, round);
  }
}

TEST(DamagedIndexFile, FlippedBytesInAValidIndexFailWithACode) {
  TempDir dir;
  const std::string path = dir.file("ix");
  const std::string original = build_index(path, 600, 9);
  std::mt19937 rng(11);
  for (uint32_t round = 0; round < 400; ++round) {
    std::string bytes = original;
    uint32_t flips = 1 + rng() % 8;
    for (uint32_t i = 0; i < flips; ++i) {
      size_t at = rng() % bytes.size();
      // Offsets and counts are where damage does the most harm.
      if (i % 2 == 0) at = (at / kSmallPage) * kSmallPage + (rng() % 16);
      bytes[at] = static_cast<char>(bytes[at] ^ (1u << (rng() % 8)));
    }
    bytes[0] = static_cast<char>(bytes[0] | kCleanBit);
    write_file(path, bytes);
    insert_into(path, kSmallPage, 80, round);
  }
}

struct ReadAsCase {
  const char* name;
  uint32_t page_size;
};

class IndexReadWithOtherPageSize : public ::testing::TestWithParam<ReadAsCase> {};

TEST_P(IndexReadWithOtherPageSize, FailsWithACode) {
  TempDir dir;
  const std::string path = dir.file("ix");
  const std::string original = build_index(path, 800, 13);
  // Pad to whole pages of the other size, so that the open itself succeeds.
  std::string bytes = original + std::string((GetParam().page_size - original.size() % GetParam().page_size) %
                                                 GetParam().page_size,
                                             '\0');
  write_file(path, bytes);
  insert_into(path, GetParam().page_size, 400, 1);
  write_file(path, original);
  insert_into(path, GetParam().page_size, 400, 2);
}

INSTANTIATE_TEST_SUITE_P(Table, IndexReadWithOtherPageSize,
                         ::testing::Values(ReadAsCase{"Page192", 192}, ReadAsCase{"Page376", 376},
                                           ReadAsCase{"Page216", 216}, ReadAsCase{"Page1024", 1024}),
                         testing::CaseName());

TEST(DamagedIndexFile, TruncatedFileFailsAtOpenOrOnTheMissingPages) {
  TempDir dir;
  const std::string path = dir.file("ix");
  const std::string original = build_index(path, 600, 17);
  for (size_t length = original.size(); length > 0; length -= 47) {
    write_file(path, original.substr(0, length));
    uint32_t inserted = insert_into(path, kSmallPage, 100, static_cast<uint32_t>(length));
    if (length % kSmallPage != 0 || length < 3 * kSmallPage) {
      EXPECT_EQ(inserted, 0u);
    }
    if (length < 47) break;
  }
  for (size_t pages = original.size() / kSmallPage; pages >= 3; --pages) {
    write_file(path, original.substr(0, pages * kSmallPage));
    insert_into(path, kSmallPage, 100, static_cast<uint32_t>(pages));
  }
}

}  // namespace
}  // namespace vocabulor
