/*
 * Measures two word-key operations: hashing a word into a WordKey with the default seed, and
 * comparing two keys. Both benchmarks use the same 4096 fixed-seed random words and step through
 * them, so each iteration works on a different word or pair.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "key/word_key.h"

namespace {

// Words of 4 to 10 letters, the extraction run's default length range.
std::vector<std::string> make_words(std::size_t count) {
  // A fixed seed yields the same words on every run, so timings stay comparable between runs.
  std::mt19937 random(2024);
  std::vector<std::string> words(count);
  for (std::string& word : words) {
    // random() % 7 is 0..6, so lengths run from 4 to 10.
    word.resize(4 + random() % 7);
    for (char& c : word) c = static_cast<char>('a' + random() % 26);
  }
  return words;
}

void BM_WordKeyHash(benchmark::State& state) {
  const std::vector<std::string> words = make_words(4096);
  std::size_t i = 0;
  vocabulor::WordKey key{};
  for (auto _ : state) {
    const std::string& word = words[i];
    // The mask wraps i back to 0 after 4095; it stands in for a modulo only because the count,
    // 4096, is a power of two.
    i = (i + 1) & (words.size() - 1);
    vocabulor::word_key_hash(word.data(), static_cast<int32_t>(word.size()),
                             vocabulor::kWordKeySeed, &key);
    benchmark::DoNotOptimize(key);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WordKeyHash);

void BM_CompareWordKeys(benchmark::State& state) {
  const std::vector<std::string> words = make_words(4096);
  std::vector<vocabulor::WordKey> keys(words.size());
  for (std::size_t k = 0; k < words.size(); ++k) {
    vocabulor::word_key_hash(words[k].data(), static_cast<int32_t>(words[k].size()),
                             vocabulor::kWordKeySeed, &keys[k]);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    // Each key is compared with the next one, and the last key with the first.
    const int r = vocabulor::compare_word_keys(&keys[i], &keys[(i + 1) & (keys.size() - 1)]);
    i = (i + 1) & (keys.size() - 1);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompareWordKeys);

}  // namespace
