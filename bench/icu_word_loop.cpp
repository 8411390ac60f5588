// ICU's own word iterator over a UTF-8 file, as a peer for the decoded rules
// on Thai and Chinese text (bench/unicode_compare.sh): reads the file,
// converts it to UTF-16 and walks the boundaries, counting the segments whose
// rule status is a word. Prints the count.
// Build: c++ -O2 -std=c++20 bench/icu_word_loop.cpp -licuuc -o icu_word_loop
#include <unicode/ubrk.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icu_word_loop FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  std::vector<UChar> units(static_cast<size_t>(length) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8(units.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
  UBreakIterator* words = ubrk_open(UBRK_WORD, "", units.data(), length, &status);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "icu_word_loop: %s\n", u_errorName(status));
    return 1;
  }
  unsigned long long count = 0;
  ubrk_first(words);
  while (ubrk_next(words) != UBRK_DONE) {
    const int32_t rule = ubrk_getRuleStatus(words);
    if (rule >= UBRK_WORD_LETTER && rule < UBRK_WORD_IDEO_LIMIT) ++count;
  }
  ubrk_close(words);
  std::printf("%llu\n", count);
  return 0;
}
