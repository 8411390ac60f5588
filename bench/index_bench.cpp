// The unique-word index with the run's configuration (20-byte WordKeys, 64 KiB
// pages): one million new random keys, then ten million inserts of keys that
// are already there (the lookups of words met before). Counters: page reads
// and writes of the timed part; items_per_second is the operation rate.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "index/btree_handle.h"
#include "key/word_key.h"

namespace {

using vocabulor::BTreeHandle;
using vocabulor::IndexConfig;
using vocabulor::WordKey;

// The keys are built once; the lookups are indices into them, drawn with repeats.
constexpr uint32_t kNewKeys = 1'000'000;
constexpr uint32_t kLookups = 10'000'000;

std::vector<WordKey> random_keys(uint32_t count, uint32_t seed) {
  std::mt19937 random(seed);
  auto word = [&random] { return static_cast<uint32_t>(random()); };
  std::vector<WordKey> keys(count);
  // Each key takes five successive mt19937 draws, so the same seed and count always give the same
  // keys.
  for (WordKey& key : keys) key = WordKey{word(), word(), word(), word(), word()};
  return keys;
}

const std::vector<WordKey>& bench_keys() {
  // Built on first use and shared, so the lookup bench queries the same keys the insert bench
  // stores.
  static const std::vector<WordKey> keys = random_keys(kNewKeys, 2024);
  return keys;
}

// A private directory with one index file, removed at the end.
class IndexFile {
 public:
  IndexFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vocabulor-index-bench-XXXXXX").string();
    // mkdtemp fills in the XXXXXX and creates the directory; on failure directory_ stays empty.
    if (mkdtemp(pattern.data()) != nullptr) directory_ = pattern;
  }
  ~IndexFile() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;

  IndexConfig config(uint32_t cache_slots) const {
    IndexConfig config{};
    std::string path = directory_ + "/@IX";
    // Copying at most size - 1 bytes leaves the zeroed last byte as terminator and shortens paths
    // that are too long.
    std::strncpy(config.file_name, path.c_str(), sizeof config.file_name - 1);
    config.key_size = sizeof(WordKey);
    config.page_size = 65536;
    config.compare = vocabulor::compare_word_keys;
    // The benchmark argument, 7 or 256, sets the page cache size.
    config.cache_slots = cache_slots;
    return config;
  }

 private:
  std::string directory_;
};

void report_io(benchmark::State& state, const BTreeHandle& handle, uint32_t reads_before, uint32_t writes_before) {
  // Differences from the counts taken before timing, so opening and filling the index are left
  // out; depth is the value at the end.
  state.counters["page_reads"] = handle.page_reads - reads_before;
  state.counters["page_writes"] = handle.page_writes - writes_before;
  state.counters["depth"] = handle.max_depth;
}

void BM_InsertNewKeys(benchmark::State& state) {
  const std::vector<WordKey>& keys = bench_keys();
  const uint32_t slots = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    // Each iteration opens a new index in a fresh directory without timing, so only inserts into
    // an empty index are measured.
    state.PauseTiming();
    IndexFile file;
    BTreeHandle handle;
    if (!handle.open_index(file.config(slots)).ok()) {
      state.SkipWithError("open_index failed");
      break;
    }
    uint32_t reads = handle.page_reads;
    uint32_t writes = handle.page_writes;
    state.ResumeTiming();
    uint32_t failed = 0;
    for (const WordKey& key : keys) {
      bool inserted = false;
      // Counts an error, or a key reported as already present, as a failure.
      failed += handle.insert_key(&key, 0, &inserted).ok() && inserted ? 0 : 1;
    }
    if (failed != 0) state.SkipWithError("an insert failed");
    state.PauseTiming();
    report_io(state, handle, reads, writes);
    (void)handle.close_index();  // open above: cannot fail
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t{state.iterations()} * kNewKeys);
}

void BM_LookupKnownKeys(benchmark::State& state) {
  const std::vector<WordKey>& keys = bench_keys();
  const uint32_t slots = static_cast<uint32_t>(state.range(0));
  IndexFile file;
  BTreeHandle handle;
  if (!handle.open_index(file.config(slots)).ok()) {
    state.SkipWithError("open_index failed");
    return;
  }
  // Filling the index happens before timing.
  for (const WordKey& key : keys) {
    bool inserted = false;
    if (!handle.insert_key(&key, 0, &inserted).ok()) {
      state.SkipWithError("an insert failed");
      return;
    }
  }
  std::mt19937 random(7);
  std::vector<uint32_t> order(kLookups);
  // Drawing the indices up front keeps random number generation out of the timed loop.
  for (uint32_t& i : order) i = static_cast<uint32_t>(random() % kNewKeys);
  uint32_t reads = handle.page_reads;
  uint32_t writes = handle.page_writes;
  for (auto _ : state) {
    uint32_t taken = 0;
    for (uint32_t i : order) {
      bool inserted = false;
      // Each lookup is an insert of a present key: it must succeed and report nothing inserted.
      taken += !handle.insert_key(&keys[i], 0, &inserted).ok() || inserted ? 1 : 0;
    }
    if (taken != 0) state.SkipWithError("a known key was taken as new");
  }
  report_io(state, handle, reads, writes);
  state.SetItemsProcessed(int64_t{state.iterations()} * kLookups);
  (void)handle.close_index();  // open above: cannot fail
}

// Compares a 7-slot cache with a 256-slot one, one long iteration each, timed by wall clock.
BENCHMARK(BM_InsertNewKeys)->Arg(7)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LookupKnownKeys)->Arg(7)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
