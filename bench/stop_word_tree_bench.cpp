/*
 * Measures StopWordTree lookups. The internal stop list is shuffled with a fixed seed and
 * inserted. Each benchmark iteration then looks up the next of 4096 prepared lower-case words,
 * cycling through them.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "stopwords/internal_stop_list.h"
#include "stopwords/shuffle_words.h"
#include "stopwords/stop_word_tree.h"

namespace {

// Lower-cased words as the run looks them up: every fourth a stop word, the
// rest random words of 4 to 10 letters (mostly misses that share prefixes).
std::vector<std::string> make_lookups(std::size_t count) {
  std::mt19937 random(7);
  std::vector<std::string> words(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 4 == 0) {
      // Every fourth word is a stop list entry picked at random, so about a quarter of lookups
      // hit.
      words[i] = vocabulor::InternalStopList[random() % vocabulor::kInternalStopListCount];
    } else {
      words[i].resize(4 + random() % 7);
      for (char& c : words[i]) c = static_cast<char>('a' + random() % 26);
    }
  }
  return words;
}

void BM_StopWordTreeFind(benchmark::State& state) {
  vocabulor::StopWordTree tree;
  const char* block[vocabulor::kInternalStopListCount];
  for (int i = 0; i < vocabulor::kInternalStopListCount; ++i) {
    block[i] = vocabulor::InternalStopList[i];
  }
  vocabulor::shuffle_words(block, vocabulor::kInternalStopListCount, 1700000000u);
  for (const char* word : block) {
    // Each word is stored as its own value.
    tree.insert_value = word;
    benchmark::DoNotOptimize(tree.insert(word));
  }
  const std::vector<std::string> lookups = make_lookups(4096);
  std::size_t i = 0;
  for (auto _ : state) {
    const void* value = tree.find(lookups[i].c_str());
    // The mask wraps i to 0 after 4095; this relies on the lookup count, 4096, being a power of
    // two.
    i = (i + 1) & (lookups.size() - 1);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StopWordTreeFind);

}  // namespace
