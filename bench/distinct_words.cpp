// Writes N distinct 7-letter lowercase words, one per line, in a scrambled
// order: word i spells (i * kStep + kStart) mod 26^7 in base 26, and kStep is
// prime to 26^7, so no word repeats. Usage: distinct_words N
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: distinct_words N\n");
    return 2;
  }
  constexpr uint64_t kSpace = 8031810176ull;  // 26^7
  constexpr uint64_t kStep = 4294967291ull;   // a prime, not 2 or 13
  constexpr uint64_t kStart = 12345;
  const uint64_t count = std::strtoull(argv[1], nullptr, 10);
  static char buffer[1 << 16];
  size_t used = 0;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t x = (i * kStep + kStart) % kSpace;  // i * kStep < 2^64 for i < 2^32
    for (int k = 6; k >= 0; --k) {
      buffer[used + k] = static_cast<char>('a' + x % 26);
      x /= 26;
    }
    buffer[used + 7] = '\n';
    used += 8;
    if (used + 8 > sizeof buffer) {
      std::fwrite(buffer, 1, used, stdout);
      used = 0;
    }
  }
  std::fwrite(buffer, 1, used, stdout);
  return 0;
}
