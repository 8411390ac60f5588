// Page references past the wide threshold, lowered to a few small pages so
// that a tree of a few thousand keys crosses it: trees that span both kinds
// of reference, the bytes of files that stay below it, and damaged numbered
// references.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "index_test_support.h"
#include "support/byte_order.h"

namespace vocabulor {
namespace {

using testing::check_tree;
using testing::index_config;
using testing::insert_number;
using testing::kKeySize;
using testing::kSmallPage;
using testing::number_key;
using testing::read_file;
using testing::StoredEntry;
using testing::TempDir;
using testing::write_file;

// A configuration whose numbered pages start `narrow_pages` ordinary pages
// after the root.
IndexConfig wide_config(const std::string& path, uint32_t page_size, uint32_t narrow_pages) {
  IndexConfig config = index_config(path, page_size);
  config.wide_threshold = uint64_t{3 + narrow_pages} * page_size;
  return config;
}

// 1, 4, 7, ... in a random order: the numbers between stay absent.
std::vector<uint32_t> shuffled_numbers(uint32_t count, uint32_t seed) {
  std::vector<uint32_t> numbers(count);
  std::iota(numbers.begin(), numbers.end(), 0u);
  for (uint32_t& n : numbers) n = 3 * n + 1;
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(seed));
  return numbers;
}

// The value a key ends with: its number, plus 5 for even numbers.
uint32_t expected_value(uint32_t n) { return n % 2 == 0 ? n + 5 : n; }

// Inserts the keys (each new, each refused the second time), then adds to
// the values of the even ones.
void insert_with_values(IndexInternals& handle, const std::vector<uint32_t>& numbers) {
  for (uint32_t n : numbers) ASSERT_TRUE(insert_number(handle, n, n)) << n;
  for (uint32_t n : numbers) {
    const testing::InsertOutcome again = insert_number(handle, n, 0);
    ASSERT_TRUE(again.status.ok() && !again.inserted) << n;
    if (n % 2 != 0) continue;
    const testing::Key key = number_key(n);
    bool found = false;
    ASSERT_TRUE(handle.add_to_value(key.data(), 5, &found).ok()) << n;
    ASSERT_TRUE(found) << n;
  }
}

// Every key is found with its value, the numbers between are absent, and the
// tree is sound (leaf chain, separators and their values).
void expect_all_found(IndexInternals& handle, const std::vector<uint32_t>& numbers) {
  for (uint32_t n : numbers) {
    for (uint32_t m : {n, n + 1}) {
      const testing::Key key = number_key(m);
      uint32_t value = 0;
      bool found = false;
      ASSERT_TRUE(handle.find_value(key.data(), &value, &found).ok()) << m;
      ASSERT_EQ(found, m == n) << m;
      if (found) {
        EXPECT_EQ(value, expected_value(n)) << n;
      }
    }
  }
  std::vector<StoredEntry> entries;
  ASSERT_TRUE(check_tree(handle, false, &entries));
  EXPECT_EQ(entries.size(), numbers.size());
}

// Reads every stored reference of a closed index from its bytes: links of
// leaves, children of internal pages. Each must be canonical for the file:
// a byte offset below the wide base, or a numbered page inside the file.
// Returns how many were numbered.
uint32_t count_numbered_references(const std::string& bytes, uint32_t page_size, uint64_t wide_base) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint64_t size = bytes.size();
  const uint64_t entry_size = kKeySize + kEntryOverhead;
  uint32_t numbered = 0;
  auto check = [&](uint64_t at) {
    const uint32_t r = load_le32(data + at);
    if (r >= kWideBit) {
      ++numbered;
      EXPECT_LT(wide_base + uint64_t{r - kWideBit} * page_size, size) << "reference at " << at;
    } else {
      EXPECT_LT(r, wide_base) << "reference at " << at;
    }
  };
  for (uint64_t page = 0; page < size; page += page == 0 ? 3 * page_size : page_size) {
    const uint16_t count_flags = load_le16(data + page);
    if ((count_flags & kLeafBit) != 0) {
      check(page + kPrevLeafAt);
      check(page + kNextLeafAt);
      continue;
    }
    check(page + kFirstChildAt);
    const uint32_t count = count_flags >> kCountShift;
    for (uint32_t k = 0; k < count; ++k) check(page + kPageHeaderSize + (k + 1) * entry_size - 4);
  }
  return numbered;
}

struct WideCase {
  const char* name;
  uint32_t page_size;
  uint32_t narrow_pages;  // ordinary pages before the first numbered one
  uint32_t keys;
};

class WideIndex : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideIndex, KeepsEveryKeyAcrossTheThresholdAndAReopen) {
  const WideCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("ix");
  const IndexConfig config = wide_config(path, c.page_size, c.narrow_pages);
  const std::vector<uint32_t> numbers = shuffled_numbers(c.keys, c.keys);
  const std::vector<uint32_t> first(numbers.begin(), numbers.begin() + c.keys / 2);

  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(config).ok());
  const uint64_t wide_base = handle.current->references.wide_base();
  EXPECT_EQ(wide_base, config.wide_threshold);
  insert_with_values(handle, first);
  EXPECT_GT(handle.current->end_offset, wide_base + 4 * c.page_size) << "the tree stays below the threshold";
  expect_all_found(handle, first);
  ASSERT_TRUE(handle.close_index().ok());

  ASSERT_TRUE(handle.open_index(config).ok());
  insert_with_values(handle, std::vector<uint32_t>(numbers.begin() + c.keys / 2, numbers.end()));
  expect_all_found(handle, numbers);
  EXPECT_GT(handle.max_depth, 1u);
  ASSERT_TRUE(handle.close_index().ok());

  EXPECT_GT(count_numbered_references(read_file(path), c.page_size, wide_base), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, WideIndex,
                         ::testing::Values(WideCase{"NumberedFromTheFirstPage", kSmallPage, 0, 3000},
                                           WideCase{"ThreeNarrowPages", kSmallPage, 3, 4000},
                                           WideCase{"TenNarrowPages", kSmallPage, 10, 4000},
                                           WideCase{"LargerPages", 1024, 3, 6000}),
                         testing::CaseName());

// The bytes of a new, cleanly closed index of random keys made with
// `threshold`.
std::string build_index(const std::string& path, uint64_t threshold) {
  std::filesystem::remove(path);
  IndexConfig config = index_config(path, kSmallPage);
  config.wide_threshold = threshold;
  IndexInternals handle;
  EXPECT_TRUE(handle.open_index(config).ok());
  for (uint32_t n : shuffled_numbers(2000, 3)) EXPECT_TRUE(insert_number(handle, n, n)) << n;
  EXPECT_TRUE(handle.close_index().ok());
  return read_file(path);
}

TEST(WideIndexBytes, AFileBelowTheThresholdIsTheFileOfTheDefault) {
  TempDir dir;
  const std::string path = dir.file("ix");
  const std::string made_by_default = build_index(path, 0);
  const uint64_t size = made_by_default.size();
  struct Row {
    uint64_t threshold;
    bool same;
  };
  for (const Row& row : {Row{uint64_t{1} << 31, true}, Row{size + kSmallPage, true}, Row{size, true},
                         Row{size - kSmallPage, false}}) {
    EXPECT_EQ(build_index(path, row.threshold) == made_by_default, row.same) << "threshold " << row.threshold;
  }
}

struct DamageCase {
  const char* name;
  uint32_t reference;  // 0: the first page past the end, numbered
};

class DamagedWideReference : public ::testing::TestWithParam<DamageCase> {};

// The root's first child is replaced; the smallest key leads through it.
TEST_P(DamagedWideReference, FailsWithIoError) {
  TempDir dir;
  const std::string path = dir.file("ix");
  const IndexConfig config = wide_config(path, kSmallPage, 2);
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(config).ok());
  for (uint32_t n : shuffled_numbers(800, 5)) ASSERT_TRUE(insert_number(handle, n, n));
  ASSERT_TRUE(handle.close_index().ok());
  std::string bytes = read_file(path);
  const uint32_t pages_past_base = static_cast<uint32_t>((bytes.size() - config.wide_threshold) / kSmallPage);
  const uint32_t reference = GetParam().reference != 0 ? GetParam().reference : kWideBit + pages_past_base;
  store_le32(reinterpret_cast<uint8_t*>(bytes.data()) + kFirstChildAt, reference);
  write_file(path, bytes);

  ASSERT_TRUE(handle.open_index(config).ok());
  const testing::Key smallest = number_key(0);
  uint32_t value = 0;
  bool found = false;
  EXPECT_EQ(index_error(handle.find_value(smallest.data(), &value, &found)), IndexError::IoError);
  EXPECT_EQ(index_error(handle.add_to_value(smallest.data(), 1, &found)), IndexError::IoError);
  EXPECT_EQ(insert_number(handle, 0).error(), IndexError::IoError);
  for (uint32_t n = 0; n < 3000; n += 2) {
    const testing::InsertOutcome outcome = insert_number(handle, n);
    EXPECT_TRUE(outcome.status.ok() || outcome.error() == IndexError::IoError) << n;
  }
  EXPECT_TRUE(handle.close_index().ok());
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedWideReference,
                         ::testing::Values(DamageCase{"NumberedPastTheEnd", 0},
                                           DamageCase{"LastNumber", 0xFFFFFFFFu},
                                           DamageCase{"OffsetPastTheEnd", 0x7FFFFFFFu},
                                           DamageCase{"OffsetOffAPage", 3 * kSmallPage + 4},
                                           DamageCase{"OffsetInsideTheRoot", 4}),
                         testing::CaseName());

}  // namespace
}  // namespace vocabulor
