// The lower bound of the comparison script: the words vocabulor-cli writes
// with its default settings (word bytes: letters, apostrophes, hyphen and
// dashes, underscore; runs cut into pieces of 256 bytes; lengths 4 to 10;
// lines ending in CR LF), found by remembering the words themselves in an
// in-memory hash set. Memory grows with the vocabulary.
//
// usage: hash_set_words SOURCE OUTPUT

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

constexpr size_t kMaxPiece = 256;
constexpr size_t kMinLength = 4;
constexpr size_t kMaxLength = 10;

struct WordBytes {
  bool table[256] = {};
  WordBytes() {
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = table[c + 32] = true;
    for (int c : {39, 146, 45, 150, 151, 173, 95}) table[c] = true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: hash_set_words SOURCE OUTPUT\n");
    return 2;
  }
  FILE* source = fopen(argv[1], "rb");
  if (source == nullptr) return 1;
  std::string text;
  char chunk[1 << 16];
  for (size_t got; (got = fread(chunk, 1, sizeof chunk, source)) > 0;) text.append(chunk, got);
  fclose(source);
  static const WordBytes word;
  std::unordered_set<std::string_view> seen;
  std::string out;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    while (i < n && !word.table[static_cast<unsigned char>(text[i])]) ++i;
    size_t start = i;
    while (i < n && word.table[static_cast<unsigned char>(text[i])] && i - start < kMaxPiece) ++i;
    const size_t length = i - start;
    if (length < kMinLength || length > kMaxLength) continue;
    std::string_view piece(text.data() + start, length);
    if (seen.insert(piece).second) {
      out.append(piece);
      out.append("\r\n");
    }
  }
  FILE* file = fopen(argv[2], "wb");
  if (file == nullptr) return 1;
  bool ok = fwrite(out.data(), 1, out.size(), file) == out.size();
  return fclose(file) == 0 && ok ? 0 : 1;
}
