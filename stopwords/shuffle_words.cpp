#include "stopwords/shuffle_words.h"

#include <ctime>
#include <utility>

#include "stopwords/mt19937.h"

namespace vocabulor {

void shuffle_words(const char** words, int32_t count) {
  shuffle_words(words, count, static_cast<uint32_t>(std::time(nullptr)));
}

// Every step draws j from the whole array, not from 0..i, so this is not a
// Fisher-Yates shuffle; the result is still a permutation.
void shuffle_words(const char** words, int32_t count, uint32_t clock_seconds) {
  Mt19937& generator = process_generator();
  generator.seed(clock_seconds);
  if (count <= 0) {
    return;
  }
  const auto n = static_cast<uint32_t>(count);
  for (int32_t i = count - 1; i >= 0; --i) {
    const uint32_t j = generator.next() % n;
    std::swap(words[i], words[j]);
  }
}

}  // namespace vocabulor
