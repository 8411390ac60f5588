// Runs of ascending keys settled leaf by leaf (merge_run) and looked up leaf
// by leaf (find_run), against the same keys given one by one to insert_key
// and add_to_value on a second index, on small pages so that runs cross
// leaves, fill them and make the tree grow while they are merged.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "index_test_support.h"
#include "support/file_faults.h"

namespace vocabulor {
namespace {

using testing::check_tree;
using testing::index_config;
using testing::Key;
using testing::kSmallPage;
using testing::number_key;
using testing::StoredEntry;
using testing::TempDir;

// A run over numbered keys that records what the index reports for each.
class NumberRun : public KeyRun {
 public:
  NumberRun(const std::vector<uint32_t>& numbers, const std::vector<uint32_t>& values)
      : values_(values), added_(numbers.size(), -1), stored_(numbers.size(), 0) {
    for (uint32_t n : numbers) keys_.push_back(number_key(n));
  }
  uint32_t size() const override { return static_cast<uint32_t>(keys_.size()); }
  const void* key(uint32_t i) const override { return keys_[i].data(); }
  uint32_t value(uint32_t i) const override { return values_[i]; }
  void settled(uint32_t i, bool added, uint32_t stored) override {
    EXPECT_EQ(added_[i], -1) << "key " << i << " reported twice";
    added_[i] = added ? 1 : 0;
    stored_[i] = stored;
  }
  int added(uint32_t i) const { return added_[i]; }  // -1: not reported
  uint32_t stored(uint32_t i) const { return stored_[i]; }

 private:
  std::vector<Key> keys_;
  std::vector<uint32_t> values_;
  std::vector<int> added_;
  std::vector<uint32_t> stored_;
};

// `length` distinct numbers below `range`, ascending, and a value for each;
// now and then one near the top, so that counts saturate.
struct RunKeys {
  std::vector<uint32_t> numbers;
  std::vector<uint32_t> values;
};

RunKeys random_run(std::mt19937& rng, uint32_t length, uint32_t range) {
  std::vector<uint32_t> all(range);
  for (uint32_t n = 0; n < range; ++n) all[n] = n;
  std::shuffle(all.begin(), all.end(), rng);
  RunKeys run;
  run.numbers.assign(all.begin(), all.begin() + std::min(length, range));
  std::sort(run.numbers.begin(), run.numbers.end());
  for (size_t i = 0; i < run.numbers.size(); ++i) {
    run.values.push_back(rng() % 16 == 0 ? 0xFFFFFFF0u : 1 + rng() % 5);
  }
  return run;
}

// The one-key-at-a-time answer for key n: whether it was new, and its value.
std::pair<bool, uint32_t> settle_one(IndexInternals& handle, uint32_t n, uint32_t value, RunMode mode) {
  const Key key = number_key(n);
  bool found = false;
  if (mode == RunMode::Count) {
    EXPECT_TRUE(handle.add_to_value(key.data(), value, &found).ok());
  }
  if (!found) {
    bool inserted = false;
    EXPECT_TRUE(handle.insert_key(key.data(), value, &inserted).ok());
    found = !inserted;
  }
  uint32_t stored = 0;
  bool present = false;
  EXPECT_TRUE(handle.find_value(key.data(), &stored, &present).ok());
  EXPECT_TRUE(present);
  return {!found, stored};
}

struct RunCase {
  const char* name;
  uint32_t page_size;
  uint32_t run_length;
  RunMode mode;
};

class MergeRun : public ::testing::TestWithParam<RunCase> {};

// Runs of one length meet keys already present (from insert_key and from
// earlier runs): every key is reported once, new exactly when the one-by-one
// index found it new, with the same value, and both trees end valid and equal.
TEST_P(MergeRun, AgreesWithKeyByKeyInsertsAndKeepsTheTreeValid) {
  const RunCase& c = GetParam();
  TempDir dir;
  IndexInternals runs;
  IndexInternals single;
  ASSERT_TRUE(runs.open_index(index_config(dir.file("runs"), c.page_size)).ok());
  ASSERT_TRUE(single.open_index(index_config(dir.file("single"), c.page_size)).ok());
  std::mt19937 rng(c.run_length * 7 + c.page_size);
  const uint32_t range = 1500;
  for (uint32_t i = 0; i < 200; ++i) {
    const uint32_t n = rng() % range;
    ASSERT_TRUE(testing::insert_number(runs, n, n).status.ok());
    ASSERT_TRUE(testing::insert_number(single, n, n).status.ok());
  }
  for (uint32_t keys_offered = 0; keys_offered < 2500;) {
    const RunKeys keys = random_run(rng, c.run_length, range);
    NumberRun run(keys.numbers, keys.values);
    uint32_t settled = 0;
    ASSERT_TRUE(runs.merge_run(run, c.mode, &settled).ok());
    ASSERT_EQ(settled, run.size());
    for (uint32_t i = 0; i < run.size(); ++i) {
      const auto [added, stored] = settle_one(single, keys.numbers[i], keys.values[i], c.mode);
      ASSERT_EQ(run.added(i), added ? 1 : 0) << "key " << keys.numbers[i];
      ASSERT_EQ(run.stored(i), stored) << "key " << keys.numbers[i];
    }
    keys_offered += run.size();
  }
  std::vector<StoredEntry> run_entries;
  std::vector<StoredEntry> single_entries;
  ASSERT_TRUE(check_tree(runs, false, &run_entries));
  ASSERT_TRUE(check_tree(single, false, &single_entries));
  EXPECT_EQ(run_entries, single_entries);
  EXPECT_GT(runs.max_depth, 1u);
  EXPECT_TRUE(runs.close_index().ok());
  EXPECT_TRUE(single.close_index().ok());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MergeRun,
    ::testing::Values(RunCase{"OneKey", kSmallPage, 1, RunMode::Insert},
                      RunCase{"FewKeys", kSmallPage, 3, RunMode::Insert},
                      RunCase{"MoreThanAPage", kSmallPage, 20, RunMode::Insert},
                      RunCase{"MoreThanTheTree", kSmallPage, 900, RunMode::Insert},
                      RunCase{"CountOneKey", kSmallPage, 1, RunMode::Count},
                      RunCase{"CountFewKeys", kSmallPage, 3, RunMode::Count},
                      RunCase{"CountMoreThanAPage", kSmallPage, 20, RunMode::Count},
                      RunCase{"CountMoreThanTheTree", kSmallPage, 900, RunMode::Count},
                      RunCase{"WiderPagesMoreThanAPage", 400, 40, RunMode::Count},
                      RunCase{"WiderPagesMoreThanTheTree", 400, 1200, RunMode::Insert}),
    testing::CaseName());

TEST(MergeRun, RefusesAnIndexWithDuplicatesAndAnEmptyRunChangesNothing) {
  TempDir dir;
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(dir.file("ix"), kSmallPage, true)).ok());
  NumberRun run({1, 2}, {1, 1});
  uint32_t settled = 7;
  EXPECT_EQ(index_error(handle.merge_run(run, RunMode::Insert, &settled)), IndexError::BadParameters);
  EXPECT_EQ(settled, 0u);
  EXPECT_TRUE(handle.close_index().ok());

  ASSERT_TRUE(handle.open_index(index_config(dir.file("unique"), kSmallPage)).ok());
  NumberRun empty({}, {});
  EXPECT_TRUE(handle.merge_run(empty, RunMode::Count, &settled).ok());
  EXPECT_EQ(settled, 0u);
  EXPECT_EQ(handle.keys_inserted, 0u);
  EXPECT_TRUE(handle.close_index().ok());
}

struct FindCase {
  const char* name;
  std::vector<uint32_t> numbers;  // ascending; the odd ones are absent
  uint32_t found;                 // keys found before the first absent one
};

class FindRun : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindRun, ReadsValuesUpToTheFirstAbsentKey) {
  const FindCase& c = GetParam();
  TempDir dir;
  IndexInternals handle;
  ASSERT_TRUE(handle.open_index(index_config(dir.file("ix"), kSmallPage)).ok());
  for (uint32_t n = 0; n < 600; n += 2) ASSERT_TRUE(testing::insert_number(handle, n, n * 3 + 1));
  NumberRun run(c.numbers, std::vector<uint32_t>(c.numbers.size(), 0));
  uint32_t found = 0;
  ASSERT_TRUE(handle.find_run(run, &found).ok());
  EXPECT_EQ(found, c.found);
  for (uint32_t i = 0; i < run.size(); ++i) {
    EXPECT_EQ(run.added(i), i < c.found ? 0 : -1) << i;
    if (i < c.found) {
      EXPECT_EQ(run.stored(i), c.numbers[i] * 3 + 1) << i;
    }
  }
  EXPECT_TRUE(handle.close_index().ok());
}

std::vector<uint32_t> even_numbers(uint32_t from, uint32_t to, uint32_t step) {
  std::vector<uint32_t> numbers;
  for (uint32_t n = from; n < to; n += step) numbers.push_back(n);
  return numbers;
}

INSTANTIATE_TEST_SUITE_P(Table, FindRun,
                         ::testing::Values(FindCase{"Empty", {}, 0},
                                           FindCase{"OneKey", {398}, 1},
                                           FindCase{"EveryKey", even_numbers(0, 600, 2), 300},
                                           FindCase{"SparseKeys", even_numbers(0, 600, 38), 16},
                                           FindCase{"AbsentFirst", {1, 2, 4}, 0},
                                           FindCase{"AbsentInTheMiddle", {2, 40, 300, 301, 302}, 3},
                                           FindCase{"AbsentPastTheLast", {596, 598, 600}, 2}),
                         testing::CaseName());

// Fails the n-th page read or write of a counting run over a reopened index,
// for every n the run reaches: the run stops with an I/O failure, the keys
// reported are exactly those it counts as settled, a prefix, and once the
// faults stop, every settled key holds its new value and every other key
// its old one.
TEST(MergeRunFaults, StopAtTheFailureWithATruePrefixSettled) {
  TempDir dir;
  const std::string path = dir.file("ix");
  std::map<uint32_t, uint32_t> before;
  {
    IndexInternals handle;
    ASSERT_TRUE(handle.open_index(index_config(path, kSmallPage)).ok());
    std::mt19937 rng(11);
    for (uint32_t i = 0; i < 400; ++i) {
      const uint32_t n = rng() % 1000;
      if (testing::insert_number(handle, n, n + 1)) before[n] = n + 1;
    }
    ASSERT_TRUE(handle.close_index().ok());
  }
  const std::string original = testing::read_file(path);
  std::mt19937 rng(12);
  const RunKeys keys = random_run(rng, 300, 1000);
  uint32_t fired = 0;
  for (uint64_t n = 1;; ++n) {
    testing::write_file(path, original);
    IndexInternals handle;
    ASSERT_TRUE(handle.open_index(index_config(path, kSmallPage, false, 7)).ok());
    NumberRun run(keys.numbers, keys.values);
    uint32_t settled = 0;
    CountingFaultHook hook(n, FaultAction::Fail);
    Status status;
    {
      ScopedFileFaults faults(&hook);
      status = handle.merge_run(run, RunMode::Count, &settled);
    }
    if (!hook.fired()) {
      EXPECT_TRUE(status.ok());
      break;
    }
    ++fired;
    EXPECT_EQ(index_error(status), IndexError::IoError) << "n = " << n;
    EXPECT_LT(settled, run.size()) << "n = " << n;
    for (uint32_t i = 0; i < run.size(); ++i) {
      const uint32_t number = keys.numbers[i];
      ASSERT_EQ(run.added(i) != -1, i < settled) << "n = " << n << ", key " << i;
      const bool known = before.count(number) == 1;
      uint32_t value = 0;
      bool found = false;
      ASSERT_TRUE(handle.find_value(number_key(number).data(), &value, &found).ok()) << "n = " << n;
      if (i < settled) {
        EXPECT_EQ(run.added(i), known ? 0 : 1) << "n = " << n << ", key " << i;
        EXPECT_TRUE(found);
        EXPECT_EQ(value, known ? saturating_add(before[number], keys.values[i]) : keys.values[i]) << "n = " << n;
      } else {
        EXPECT_EQ(found, known) << "n = " << n << ", key " << i;
        if (known) {
          EXPECT_EQ(value, before[number]) << "n = " << n << ", key " << i;
        }
      }
    }
    EXPECT_TRUE(handle.close_index().ok());
  }
  EXPECT_GT(fired, 10u);
}

}  // namespace
}  // namespace vocabulor
