// Writes text for the counting benches to standard output: words of 7 to 10
// lowercase letters, eight to a line, drawn from a vocabulary of N words.
//   counted_words zipf BYTES N      word ranks follow Zipf's law (s = 1)
//   counted_words uniform BYTES N   every word of the vocabulary as likely
// Word r spells a scramble of r in base 26, so the N words are distinct; the
// draws come from a fixed seed, so the same arguments write the same text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint64_t next_random(uint64_t* state) {  // splitmix64
  uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Word `rank`: 7 to 10 letters; the first seven spell a scramble of the rank
// (a bijection of 26^7 numbers), so no two ranks share a word.
size_t spell(uint64_t rank, char* out) {
  uint64_t x = (rank * 4294967291ull + 12345) % 8031810176ull;
  const size_t length = 7 + (rank * 2654435761u >> 7) % 4;
  for (size_t k = 0; k < 7; ++k) {
    out[k] = static_cast<char>('a' + x % 26);
    x /= 26;
  }
  for (size_t k = 7; k < length; ++k) out[k] = static_cast<char>('a' + (rank >> (k * 3)) % 26);
  return length;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "zipf") != 0 && std::strcmp(argv[1], "uniform") != 0)) {
    std::fprintf(stderr, "usage: counted_words zipf|uniform BYTES N\n");
    return 2;
  }
  const bool zipf = std::strcmp(argv[1], "zipf") == 0;
  const uint64_t bytes = std::strtoull(argv[2], nullptr, 10);
  const uint64_t words = std::strtoull(argv[3], nullptr, 10);
  if (words == 0 || words > 8031810176ull) return 2;
  std::vector<double> cumulative;
  if (zipf) {
    cumulative.resize(words);
    double sum = 0;
    for (uint64_t r = 0; r < words; ++r) cumulative[r] = sum += 1.0 / static_cast<double>(r + 1);
    for (double& c : cumulative) c /= sum;
  }
  uint64_t state = 42;
  static char buffer[1 << 16];
  size_t used = 0;
  uint64_t written = 0;
  for (uint64_t n = 1; written + used < bytes; ++n) {
    uint64_t rank;
    if (zipf) {
      const double u = static_cast<double>(next_random(&state) >> 11) * 0x1.0p-53;
      rank = static_cast<uint64_t>(std::lower_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin());
      if (rank >= words) rank = words - 1;
    } else {
      rank = next_random(&state) % words;
    }
    used += spell(rank, buffer + used);
    buffer[used++] = n % 8 == 0 ? '\n' : ' ';
    if (used + 16 > sizeof buffer) {
      std::fwrite(buffer, 1, used, stdout);
      written += used;
      used = 0;
    }
  }
  std::fwrite(buffer, 1, used, stdout);
  return 0;
}
