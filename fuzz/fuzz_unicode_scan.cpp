// The Unicode word scanner on arbitrary bytes, encodings and break settings:
// every word it hands out is valid UTF-8 of word characters, at most 256
// bytes, measured right, in NFC (unless NFC would not fit), and the scan
// reaches the end of the source.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scan/dictionary_scripts.h"
#include "scan/grapheme_clusters.h"
#include "scan/unicode_word_scanner.h"
#include "scan/word_boundaries.h"
#include "temp_dir.h"

using namespace vocabulor;

namespace {

void check(bool condition) {
  if (!condition) abort();
}

void check_word(const UnicodeWordScanner& scanner, uint32_t length, UnicodeRoleSet roles) {
  check(length >= 1 && length <= kMaxWordLength);
  for (uint32_t i = length; i < kWordBufferSize; ++i) check(scanner.word[i] == 0);
  const auto* bytes = reinterpret_cast<const uint8_t*>(scanner.word);
  char32_t text[kMaxWordLength];
  uint32_t count = 0;
  for (uint32_t at = 0; at < length; ++count) {
    const DecodedCodePoint step = decode_utf8(bytes + at, length - at);
    check(step.valid);
    text[count] = step.code_point;
    at += step.length;
  }
  check(count == scanner.code_points());
  // Clusters the scan counted on the way are the word's own.
  const uint32_t clusters = scanner.grapheme_clusters();
  check(clusters == 0 || clusters == count_utf8_grapheme_clusters(scanner.word, length));
  // One word under the rules, unless it is a piece of a longer segment cut
  // to fit the buffer, or a word the dictionary cut from a run of a script
  // written without spaces (the rules would cut it apart).
  bool dictionary = true;
  for (uint32_t i = 0; i < count; ++i) {
    const WordBreak word_break = unicode_break_props(text[i]).word();
    dictionary = dictionary && (in_dictionary_script(text[i]) || word_break == WordBreak::Extend ||
                                word_break == WordBreak::Format || word_break == WordBreak::ZWJ);
  }
  check(length > kMaxWordLength - 8 || dictionary || is_one_word(std::span<const char32_t>(text, count), roles));
  char32_t normal[UnicodeWordNfcCapacity];
  std::size_t normal_count = 0;
  check(nfc(std::span<const char32_t>(text, count), normal, normal_count));
  if (normal_count == count && std::memcmp(normal, text, count * sizeof(char32_t)) == 0) return;
  // Not in NFC: only when the NFC would pass the limit.
  uint32_t normal_bytes = 0;
  uint8_t scratch[Utf8MaxLength];
  for (std::size_t i = 0; i < normal_count; ++i) normal_bytes += encode_utf8(normal[i], scratch);
  check(normal_bytes > kMaxWordLength);
}

}  // namespace

// First byte: bits 0..2 the breaks (apostrophe, hyphen, underscore), bits
// 3..7 the encoding; the rest is the source.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static testing::TempDir dir;
  const std::string path = dir.file("source");
  testing::write_file(path, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const auto encoding = static_cast<TextEncoding>((data[0] >> 3) % 5);

  SourceView view;
  check(view.open(path.c_str()));
  UnicodeWordScanner scanner;
  scanner.begin(view, encoding, nullptr);
  const UnicodeRoleSet roles = unicode_word_roles(data[0] & 1, data[0] & 2, data[0] & 4);
  scanner.word_roles = roles;
  uint32_t last_position = 0;
  while (uint32_t length = scanner.next_word()) {
    check_word(scanner, length, roles);
    // Words the dictionary cut from one run all stand at the run's end.
    check(scanner.position() >= last_position);
    last_position = scanner.position();
  }
  check(scanner.position() == view.size());
  check(scanner.invalid_sequences() <= view.size());
  return 0;
}
