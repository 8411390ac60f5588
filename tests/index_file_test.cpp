// Opening, creating and closing index files: parameter checks, the image of a
// new file, the clean-close protocol, reopening and page allocation.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "index/btree_internals.h"
#include "index_test_support.h"
#include "support/file_faults.h"

namespace vocabulor {
namespace {

using testing::index_config;
using testing::insert_number;
using testing::kKeySize;
using testing::kSmallPage;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// The offset append_page hands out; 0 (and a test failure) when it fails.
uint64_t appended(IndexInternals& handle) {
  // Starting at zero makes the helper return zero on a failed append even if append_page left the
  // offset alone. A later test shows it also zeroes the offset itself.
  uint64_t offset = 0;
  EXPECT_TRUE(handle.append_page(&offset).ok());
  return offset;
}

// The root takes the first three pages, so a new file is exactly this long. The first page after
// it is offset 3 × 188 = 564.
constexpr uint32_t kRoot = 3 * kSmallPage;

// count_flags first, everything else zero.
std::string root_image(uint8_t count_flags, uint32_t size = kRoot) {
  // Only byte 0 is set, so the count bits above the low byte stay zero. 1 is the leaf bit alone
  // and 3 is the leaf bit with the clean bit, as the new-file test shows before and after close.
  std::string image(size, '\0');
  image[0] = static_cast<char>(count_flags);
  return image;
}

// accepted tells whether open_index must succeed. A wide_threshold of 0 leaves the configuration's
// default.
struct ParameterCase {
  const char* name;
  uint32_t key_size;
  uint32_t page_size;
  uint32_t cache_slots;
  bool accepted;
  uint64_t wide_threshold = 0;
};

class IndexParameters : public ::testing::TestWithParam<ParameterCase> {};

// An accepted open must report capacity (page_size − 19) / (key_size + 8); with 20-byte keys and
// 188-byte pages that is 169 / 28 = 6. A refusal must leave no current index and create no file,
// so parameters are checked before the file is touched.
TEST_P(IndexParameters, AreAcceptedOrRefusedWithBadParameters) {
  const ParameterCase& c = GetParam();
  TempDir dir;
  IndexConfig config = index_config(dir.file("ix"), c.page_size, false, c.cache_slots);
  config.key_size = c.key_size;
  config.wide_threshold = c.wide_threshold;
  IndexInternals handle;
  const Status opened = handle.open_index(config);
  EXPECT_EQ(opened.ok(), c.accepted);
  if (c.accepted) {
    EXPECT_EQ(handle.current->capacity, (c.page_size - 19) / (c.key_size + 8));
    EXPECT_TRUE(handle.close_index().ok());
  } else {
    EXPECT_EQ(index_error(opened), IndexError::BadParameters);
    EXPECT_EQ(handle.current, nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.file("ix")));
  }
}

// With 20-byte keys, 115, 116 and 184 give capacities 3, 3 and 5 and are refused, and 188 gives 6
// and is accepted. 186 also yields 5. With zero-length keys, 43700 gives 5460 (accepted) and 43708
// gives 5461 (refused). 0xFFFFFFF8 + 8 wraps a 32-bit entry size to zero. Three 2^30-byte root
// pages reach 3 GiB. Six slots are refused and seven are accepted. A wide threshold must fall at
// 564 or later and at most 2^31. It may land between page boundaries, as 1000 does.
INSTANTIATE_TEST_SUITE_P(
    Table, IndexParameters,
    ::testing::Values(ParameterCase{"Page115", 20, 115, 0, false},
                      ParameterCase{"Capacity3", 20, 116, 0, false},
                      ParameterCase{"Page186NotAMultipleOf4", 20, 186, 0, false},
                      ParameterCase{"Capacity5", 20, 184, 0, false},
                      ParameterCase{"Capacity6", 20, 188, 0, true},
                      ParameterCase{"Capacity16383RootPast14Bits", 0, 131088, 0, false},
                      ParameterCase{"Capacity16384", 0, 131092, 0, false},
                      ParameterCase{"Capacity5460ScratchFits", 0, 43700, 0, true},
                      ParameterCase{"Capacity5461ScratchPast14Bits", 0, 43708, 0, false},
                      ParameterCase{"EntrySizePast32Bits", 0xFFFFFFF8u, 188, 0, false},
                      ParameterCase{"RootPast2GiB", 20, 0x40000000u, 0, false},
                      ParameterCase{"SixSlots", 20, 188, 6, false},
                      ParameterCase{"SevenSlots", 20, 188, 7, true},
                      ParameterCase{"SixtyFourSlots", 20, 188, 64, true},
                      ParameterCase{"WideFromTheFirstPage", 20, 188, 0, true, 3 * 188},
                      ParameterCase{"WideFromInsideTheRoot", 20, 188, 0, false, 3 * 188 - 1},
                      ParameterCase{"WideBetweenPages", 20, 188, 0, true, 1000},
                      ParameterCase{"WideFrom2GiB", 20, 188, 0, true, uint64_t{1} << 31},
                      ParameterCase{"WidePast2GiB", 20, 188, 0, false, (uint64_t{1} << 31) + 1}),
    testing::CaseName());

// A null compare function is a bad parameter. The refused open must not disturb the index that was
// already current.
TEST(IndexOpen, BadParametersLeaveTheCurrentIndexInPlace) {
  TempDir dir;
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(dir.file("a"), kSmallPage)).ok());
  BTreeIndex* first = handle.current;
  IndexConfig bad = index_config(dir.file("b"), kSmallPage);
  bad.compare = nullptr;
  EXPECT_EQ(index_error(handle.open_index(bad)), IndexError::BadParameters);
  EXPECT_EQ(handle.current, first);
  EXPECT_TRUE(handle.close_index().ok());
}

// A missing name and an existing empty file both make a new index.
class NewIndexFile : public ::testing::TestWithParam<bool> {};

// A new file gets the root written once, with no read. The root slot stays dirty but is not valid.
// Closing adds the clean bit and leaves no current index.
TEST_P(NewIndexFile, IsThreeZeroPagesWithTheLeafBitAndNoCleanBit) {
  TempDir dir;
  std::string path = dir.file("ix");
  // The true case first creates an empty file under the name; the false case leaves the name
  // absent.
  if (GetParam()) write_file(path, "");
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(path, kSmallPage)).ok());
  EXPECT_EQ(read_file(path), root_image(1));
  EXPECT_EQ(handle.current->end_offset, kRoot);
  EXPECT_EQ(handle.page_writes, 1u);
  EXPECT_EQ(handle.page_reads, 0u);
  EXPECT_TRUE(handle.current->root_slot.dirty);
  EXPECT_FALSE(handle.current->root_slot.valid);
  EXPECT_TRUE(handle.close_index().ok());
  EXPECT_EQ(read_file(path), root_image(3));
  EXPECT_EQ(handle.current, nullptr);
}

// The generator turns the bool parameter into the test name suffix.
INSTANTIATE_TEST_SUITE_P(MissingOrEmpty, NewIndexFile, ::testing::Bool(),
                         [](const auto& param) { return std::string(param.param ? "Empty" : "Missing"); });

// The root lacks the clean bit, and a page of 0x55 follows it. The hook counts writes so the test
// can demand none: a refused file is not marked or rewritten.
TEST(IndexOpen, ExistingFileThatWasNotClosedIsRefusedWithoutAWrite) {
  TempDir dir;
  std::string path = dir.file("ix");
  const std::string image = root_image(1) + std::string(kSmallPage, '\x55');
  write_file(path, image);
  CountingFaultHook writes(0, FaultAction::Fail, true, FileOp::Write);
  ScopedFileFaults faults(&writes);
  IndexInternals handle;
  EXPECT_EQ(index_error(handle.open_index(index_config(path, kSmallPage))), IndexError::NotClosedCleanly);
  EXPECT_EQ(handle.current, nullptr);
  EXPECT_EQ(writes.count(), 0u);
  EXPECT_EQ(read_file(path), image);
}

struct ExistingFileCase {
  const char* name;
  std::string bytes;
  uint32_t page_size;
};

class UnusableExistingFile : public ::testing::TestWithParam<ExistingFileCase> {};

// Each malformed file must be refused as an I/O error, leave no current index, and stay
// byte-for-byte unchanged.
TEST_P(UnusableExistingFile, IsRefusedWithIoErrorAndLeftAlone) {
  TempDir dir;
  std::string path = dir.file("ix");
  write_file(path, GetParam().bytes);
  IndexInternals handle;
  EXPECT_EQ(index_error(handle.open_index(index_config(path, GetParam().page_size))), IndexError::IoError);
  EXPECT_EQ(handle.current, nullptr);
  EXPECT_EQ(read_file(path), GetParam().bytes);
}

// 100 bytes is shorter than the 564-byte root. Ten bytes after the root are not a whole page. 940
// bytes is not a multiple of 192.
INSTANTIATE_TEST_SUITE_P(
    Table, UnusableExistingFile,
    ::testing::Values(
        ExistingFileCase{"ShorterThanTheRoot", std::string(100, '\3'), kSmallPage},
        ExistingFileCase{"PartOfAPageAfterTheRoot", root_image(3) + std::string(10, '\0'), kSmallPage},
        // A page-188 file of five pages read with 192-byte pages.
        ExistingFileCase{"WrongPageSize", root_image(3, 5 * kSmallPage), 192}),
    testing::CaseName());

// The count field says 19 entries, one past the root's 3 × 6 = 18. Open must reject it as an I/O
// error without writing.
TEST(IndexOpen, RootCountPastItsCapacityIsAnIoError) {
  TempDir dir;
  std::string path = dir.file("ix");
  std::string image = root_image(3);
  uint16_t count_flags = static_cast<uint16_t>((19u << kCountShift) | 3u);  // 19 > 3 x 6
  image[0] = static_cast<char>(count_flags & 0xFF);
  image[1] = static_cast<char>(count_flags >> 8);
  write_file(path, image);
  IndexInternals handle;
  EXPECT_EQ(index_error(handle.open_index(index_config(path, kSmallPage))), IndexError::IoError);
  EXPECT_EQ(read_file(path), image);
}

// Eighteen keys fill the root, and the nineteenth spills it into four new pages, so the closed
// file is 3 + 4 = 7 pages. Reopening reads only the root and clears the clean bit on disk at once.
// It then appends from the old end. The repeat of 7 is found present, leaving 19 + 21 = 40
// entries.
TEST(IndexOpen, ReopenedIndexAppendsAfterItsOldPagesAndIsMarkedInUse) {
  TempDir dir;
  std::string path = dir.file("ix");
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(path, kSmallPage)).ok());
  for (uint32_t n = 1; n <= 19; ++n) ASSERT_TRUE(insert_number(handle, n));  // one root spill
  EXPECT_TRUE(handle.close_index().ok());
  ASSERT_EQ(read_file(path).size(), 7u * kSmallPage);
  EXPECT_EQ(read_file(path)[0] & kCleanBit, kCleanBit);

  ASSERT_TRUE(handle.open_index(index_config(path, kSmallPage)).ok());
  EXPECT_EQ(handle.page_reads, 1u);
  EXPECT_EQ(read_file(path)[0] & kCleanBit, 0);
  EXPECT_EQ(handle.current->end_offset, 7u * kSmallPage);
  EXPECT_EQ(appended(handle), 7u * kSmallPage);
  for (uint32_t n = 20; n <= 40; ++n) ASSERT_TRUE(insert_number(handle, n));
  const testing::InsertOutcome again = insert_number(handle, 7);
  EXPECT_TRUE(again.status.ok());
  EXPECT_FALSE(again.inserted);
  std::vector<testing::StoredEntry> entries;
  ASSERT_TRUE(testing::check_tree(handle, false, &entries));
  EXPECT_EQ(entries.size(), 40u);
  EXPECT_TRUE(handle.close_index().ok());
}

// append_page only advances end_offset; pages handed out but never written do not lengthen the
// file, even after close.
TEST(IndexOpen, AppendPageHandsOutOffsetsWithoutGrowingTheFile) {
  TempDir dir;
  std::string path = dir.file("ix");
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(path, kSmallPage)).ok());
  for (uint32_t k = 3; k < 8; ++k) EXPECT_EQ(appended(handle), k * kSmallPage);
  EXPECT_EQ(read_file(path).size(), kRoot);
  EXPECT_TRUE(handle.close_index().ok());
  EXPECT_EQ(read_file(path).size(), kRoot);
}

// Rounding 2^31 − 564 up to whole 188-byte pages and adding 564 gives 2147483768, the first page
// offset at or above 2^31. last_page is the 2^31st numbered page. After it is handed out, the next
// request fails with TooLarge and zeroes the offset. end_offset is left one page past it.
TEST(IndexOpen, AppendPageStopsAtTheLastReferablePageAndTheInsertThatNeedsAPageFails) {
  TempDir dir;
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(dir.file("ix"), kSmallPage)).ok());
  // Numbered pages start at the first page at or above 2 GiB; 2^31 follow.
  const uint64_t wide_base = kRoot + ((uint64_t{1} << 31) - kRoot + kSmallPage - 1) / kSmallPage * kSmallPage;
  const uint64_t last_page = wide_base + ((uint64_t{1} << 31) - 1) * kSmallPage;
  handle.current->end_offset = last_page;
  EXPECT_EQ(appended(handle), last_page);
  uint64_t offset = 1;
  const Status refused = handle.append_page(&offset);
  EXPECT_EQ(index_error(refused), IndexError::IoError);
  EXPECT_EQ(refused.code(), StatusCode::TooLarge);
  EXPECT_NE(std::string(refused.text()).find("refer to"), std::string::npos) << refused.text();
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(handle.current->end_offset, last_page + kSmallPage);

  // The 18 keys fit in the root, so they need no new page.
  for (uint32_t n = 1; n <= 18; ++n) ASSERT_TRUE(insert_number(handle, n));
  // the root spill needs four pages
  EXPECT_EQ(insert_number(handle, 19).error(), IndexError::IoError);
  // The failed spill must not have appended any of the four pages it needed.
  EXPECT_EQ(handle.pages_added, 0u);
  // Outcomes are ignored here; after the refused spill these inserts need only return without
  // crashing.
  for (uint32_t n = 20; n < 60; ++n) (void)insert_number(handle, n);  // must not crash
  EXPECT_TRUE(handle.close_index().ok());
}

// The only write when creating a new file is its root. Failing that write gives CannotCreate and
// must unlink the index from the open list; the list head then points to itself.
TEST(IndexOpen, FailedRootWriteAtOpenIsCannotCreate) {
  TempDir dir;
  std::string path = dir.file("ix");
  CountingFaultHook first_write(1, FaultAction::Fail, true, FileOp::Write);
  ScopedFileFaults faults(&first_write);
  IndexInternals handle;
  EXPECT_EQ(index_error(handle.open_index(index_config(path, kSmallPage))), IndexError::CannotCreate);
  EXPECT_TRUE(first_write.fired());
  EXPECT_EQ(handle.current, nullptr);
  EXPECT_EQ(handle.open_list.next, &handle.open_list);
}

// A path inside a missing directory cannot be created. Unlike the bad-parameters case, this
// failure leaves no current index, not even the earlier one.
TEST(IndexOpen, FailedCreateIsCannotCreateAndLeavesNoCurrentIndex) {
  TempDir dir;
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(dir.file("other"), kSmallPage)).ok());
  EXPECT_EQ(index_error(handle.open_index(index_config(dir.file("missing/ix"), kSmallPage))), IndexError::CannotCreate);
  EXPECT_EQ(handle.current, nullptr);
}

// close_index still reports success when its root write fails. The file keeps no clean bit, so the
// next open refuses it.
TEST(IndexClose, FailedRootWriteLeavesTheFileMarkedInUse) {
  TempDir dir;
  std::string path = dir.file("ix");
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(path, kSmallPage)).ok());
  ASSERT_TRUE(insert_number(handle, 1));
  {
    CountingFaultHook first_write(1, FaultAction::Fail, true, FileOp::Write);
    ScopedFileFaults faults(&first_write);
    EXPECT_TRUE(handle.close_index().ok());
    EXPECT_TRUE(first_write.fired());
  }
  EXPECT_EQ(handle.current, nullptr);
  EXPECT_EQ(index_error(handle.open_index(index_config(path, kSmallPage))), IndexError::NotClosedCleanly);
}

TEST(IndexClose, WithoutAnIndexIsNoCurrentIndex) {
  IndexInternals handle;
  EXPECT_EQ(index_error(handle.close_index()), IndexError::NoCurrentIndex);
}

// Closing b writes its clean bit. Destroying the handle releases a without one, so a's root still
// reads 1 and b's reads 3.
TEST(IndexHandle, ReleasesIndexesLeftOpenWithoutMarkingThemClean) {
  TempDir dir;
  {
    IndexInternals handle;
    ASSERT_TRUE(handle.open_index(index_config(dir.file("a"), kSmallPage)).ok());
    ASSERT_TRUE(handle.open_index(index_config(dir.file("b"), kSmallPage)).ok());
    EXPECT_TRUE(handle.close_index().ok());  // closes b; a stays in the open list until the handle goes
  }
  EXPECT_EQ(read_file(dir.file("a")), root_image(1));
  EXPECT_EQ(read_file(dir.file("b")), root_image(3));
}

// The handle of a file just made, as the run passes it to create_index.
FileHandle open_for_index(const std::string& path) {
  // The file is opened as existing; kInvalidFile is returned if that open fails.
  FileHandle file = kInvalidFile;
  EXPECT_TRUE(open_file(path.c_str(), Disposition::OpenExisting, &file).ok());
  return file;
}

// The config carries no path, so create_index works only on the handle. It writes the same root
// image as open_index does for a new file, with no read. With one key, 1 shifted past the flags
// plus the leaf and clean bits gives byte 0x07.
TEST(IndexCreate, MakesANewIndexOnTheHandleItIsGiven) {
  TempDir dir;
  std::string path = dir.file("ix");
  write_file(path, "");
  IndexInternals handle;
  ASSERT_TRUE(handle.create_index(index_config("", kSmallPage), open_for_index(path)).ok());
  EXPECT_EQ(read_file(path), root_image(1));
  EXPECT_EQ(handle.page_reads, 0u);
  EXPECT_TRUE(insert_number(handle, 7));
  EXPECT_TRUE(handle.close_index().ok());
  EXPECT_EQ(read_file(path).substr(0, 1), std::string(1, '\x07'));  // one entry, leaf, clean
}

// A cleanly closed index holding a key is what a planted file would be: the
// new index must neither trust it nor change it.
TEST(IndexCreate, RefusesAFileThatHoldsAnythingAndLeavesItAsItWas) {
  TempDir dir;
  std::string path = dir.file("ix");
  {
    IndexInternals planter;
    ASSERT_TRUE(planter.open_index(index_config(path, kSmallPage)).ok());
    ASSERT_TRUE(insert_number(planter, 7));
    EXPECT_TRUE(planter.close_index().ok());
  }
  const std::string planted = read_file(path);
  CountingFaultHook writes(0, FaultAction::Fail, true, FileOp::Write);
  ScopedFileFaults faults(&writes);
  IndexInternals handle;
  const Status created = handle.create_index(index_config("", kSmallPage), open_for_index(path));
  EXPECT_EQ(index_error(created), IndexError::CannotCreate);
  EXPECT_EQ(created.code(), StatusCode::NotNew);
  EXPECT_EQ(handle.current, nullptr);
  EXPECT_EQ(handle.open_list.next, &handle.open_list);
  EXPECT_EQ(writes.count(), 0u);
  EXPECT_EQ(read_file(path), planted);
}

}  // namespace
}  // namespace vocabulor
