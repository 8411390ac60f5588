/*
 * Exercises `WordScanner` on real files opened through `SourceView`. `ScanFixture` writes the
 * bytes to a temporary file, opens the view, sets the table and calls `begin` with a recording
 * progress sink. Tests then call `next_word` until it returns 0, checking the words, the
 * NUL-padded buffer, the position, the end, memory use and progress reports. `ReferenceScanner`
 * restates the scan one byte at a time, and random inputs are compared with it call by call.
 */
#include "scan/word_scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "resident_memory.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

// A temporary file holding the given bytes, removed at the end of its scope.
class TempSource {
 public:
  // `dir_` is declared before `path_`, so it is built first and the initializer can ask it for a
  // file name.
  explicit TempSource(const std::string& bytes) : path_(dir_.file("scan")) {
    testing::write_file(path_, bytes);
  }
  TempSource(const TempSource&) = delete;
  TempSource& operator=(const TempSource&) = delete;
  const char* path() const { return path_.c_str(); }

 private:
  testing::TempDir dir_;
  std::string path_;
};

// Keeps every call in order so tests can compare whole sequences.
class ProgressRecorder : public ProgressSink {
 public:
  void set_range(uint64_t low, uint64_t high) override { ranges.emplace_back(low, high); }
  void set_position(uint64_t position) override { positions.push_back(position); }
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  std::vector<uint64_t> positions;
};

WordCharTable table_with_breaks(bool apostrophe, bool hyphen, bool underscore) {
  WordCharTable table = DefaultWordChars;
  apply_word_breaks(table, apostrophe, hyphen, underscore);
  return table;
}

std::vector<std::string> scan_all(WordScanner& scanner) {
  std::vector<std::string> words;
  // The loop ends at the first 0 length, which also marks the end of the scan.
  while (uint32_t length = scanner.next_word()) {
    words.emplace_back(scanner.word, length);
    // Equal lengths show there is no NUL inside the word and that one follows right after it.
    EXPECT_EQ(std::strlen(scanner.word), length) << "word must be NUL-terminated";
  }
  return words;
}

// Checks from `from` to the end of the buffer, so a caller can skip the bytes of the current word.
bool buffer_is_zero(const char* buffer, uint32_t from = 0) {
  for (uint32_t i = from; i < kWordBufferSize; ++i) {
    if (buffer[i] != 0) return false;
  }
  return true;
}

// The scan as it reads on paper, one byte and one progress test at a time.
class ReferenceScanner {
 public:
  // The step is size / 128 + 1; a 1000-byte input gives 8, so progress is reported about every 9
  // bytes.
  ReferenceScanner(const std::string& bytes, const WordCharTable& table)
      : bytes_(bytes), table_(table), size_(static_cast<uint32_t>(bytes.size())),
        step_(size_ / 128 + 1) {}

  uint32_t next_word() {
    // Zeroing on every call keeps bytes of a longer earlier word from staying behind a shorter
    // one.
    std::memset(word, 0, sizeof word);
    // Once the end is reached, every later call returns 0 with an empty buffer.
    if (position_ >= size_) return 0;
    while (entry(position_) == 0) {
      advance();
      if (position_ >= size_) return 0;
    }
    uint32_t start = position_;
    uint32_t length = 0;
    for (;;) {
      advance();
      ++length;
      // The length test follows the increment, so a run stops at 256 bytes. The next call starts
      // on the 257th byte, which, being a word byte, begins a new word at once.
      if (position_ >= size_ || length > 255 || entry(position_) == 0) break;
    }
    // The rest of the buffer was zeroed above, so this leaves the word NUL-terminated.
    std::memcpy(word, bytes_.data() + start, length);
    return length;
  }

  char word[kWordBufferSize] = {};
  // Mirrors `position_` after each step so it can be compared with the scanner's `position()`.
  uint32_t position = 0;
  std::vector<uint64_t> reports;

 private:
  // The cast makes bytes above 127 index entries 128 to 255 instead of going negative.
  uint8_t entry(uint32_t at) const { return table_[static_cast<uint8_t>(bytes_[at])]; }
  void advance() {
    position = ++position_;
    // A report goes out once the position is more than a step past the last one. With a step of 1
    // that means positions 2, 4, 6 and so on.
    if (position_ - last_reported_ > step_) {
      reports.push_back(position_);
      last_reported_ = position_;
    }
  }

  // Held by reference, so the string must outlive the reference scanner.
  const std::string& bytes_;
  WordCharTable table_;
  uint32_t size_;
  uint32_t step_;
  uint32_t position_ = 0;
  uint32_t last_reported_ = 0;
};

// Opens a view on `bytes` and begins a scan with `table`.
class ScanFixture {
 public:
  // The table is set before `begin`, and `begin` receives the sink that will collect progress
  // calls.
  ScanFixture(const std::string& bytes, const WordCharTable& table) : source_(bytes) {
    EXPECT_TRUE(view.open(source_.path()));
    scanner.table = table;
    scanner.begin(view, &progress);
  }
  // Declared first so the file exists before the view opens. Members are destroyed in reverse
  // order, so the view and scanner go before the temporary file.
  TempSource source_;
  SourceView view;
  WordScanner scanner;
  ProgressRecorder progress;
};

struct SplitCase {
  const char* name;
  std::string bytes;
  bool break_apostrophe, break_hyphen, break_underscore;
  std::vector<std::string> words;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, YieldsWordsInOrderThenZero) {
  const SplitCase& c = GetParam();
  ScanFixture f(c.bytes, table_with_breaks(c.break_apostrophe, c.break_hyphen, c.break_underscore));
  EXPECT_EQ(scan_all(f.scanner), c.words);
  EXPECT_TRUE(buffer_is_zero(f.scanner.word));
  // Even after trailing separators, the final position must equal the input size.
  EXPECT_EQ(f.scanner.position(), c.bytes.size());
  // The end is sticky.
  EXPECT_EQ(f.scanner.next_word(), 0u);
  EXPECT_TRUE(buffer_is_zero(f.scanner.word));
}

// One word per joiner class, so each break flag splits exactly one of them.
const std::string kJoiners = "don't well-known snake_case";

// Long runs are cut every 256 bytes. 600 bytes give 256 'a', then the other 44 'a' with 212 'b',
// then 88 'b'. Bytes above 127, digits and NUL split words under the default table. The NUL case
// is built with an explicit length so its zero bytes stay in the input.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(
        SplitCase{"HelloWorld", "hello world", false, false, false, {"hello", "world"}},
        SplitCase{"OneLetter", "x", false, false, false, {"x"}},
        SplitCase{"NoLetters", "123 ,.;\n\t!?", false, false, false, {}},
        SplitCase{"WordAtLastByte", "..,end", false, false, false, {"end"}},
        SplitCase{"JoinersJoin", kJoiners, false, false, false, {"don't", "well-known", "snake_case"}},
        SplitCase{"ApostropheBreaks", kJoiners, true, false, false, {"don", "t", "well-known", "snake_case"}},
        SplitCase{"HyphenBreaks", kJoiners, false, true, false, {"don't", "well", "known", "snake_case"}},
        SplitCase{"UnderscoreBreaks", kJoiners, false, false, true, {"don't", "well-known", "snake", "case"}},
        SplitCase{"AllBreak", kJoiners, true, true, true, {"don", "t", "well", "known", "snake", "case"}},
        SplitCase{"Cp1252JoinersJoin", "a\x92" "b c\x96" "d e\x97" "f g\xAD" "h", false, false, false,
                  {"a\x92" "b", "c\x96" "d", "e\x97" "f", "g\xAD" "h"}},
        SplitCase{"Cp1252JoinersBreak", "a\x92" "b c\x96" "d e\x97" "f g\xAD" "h", true, true, true,
                  {"a", "b", "c", "d", "e", "f", "g", "h"}},
        SplitCase{"DigitsSplit", "abc123def", false, false, false, {"abc", "def"}},
        SplitCase{"HighBytesSplit", "caf\xE9s \xC0\xFF\x80 na\xEFve", false, false, false,
                  {"caf", "s", "na", "ve"}},
        SplitCase{"NulSplits", std::string("ab\0cd\0", 6), false, false, false, {"ab", "cd"}},
        SplitCase{"Exactly256", std::string(256, 'q') + " z", false, false, false,
                  {std::string(256, 'q'), "z"}},
        SplitCase{"Run257", std::string(257, 'q'), false, false, false, {std::string(256, 'q'), "q"}},
        SplitCase{"Run600InPieces", std::string(300, 'a') + std::string(300, 'b'), false, false, false,
                  {std::string(256, 'a'), std::string(44, 'a') + std::string(212, 'b'),
                   std::string(88, 'b')}}),
    [](const ::testing::TestParamInfo<SplitCase>& param) { return param.param.name; });

TEST(WordScannerTest, ShorterWordAfterLongOneLeavesZerosBehindIt) {
  // After a 256-byte word, the two-byte word must have zeros behind it. `word_start()` must point
  // to the same two bytes.
  ScanFixture f(std::string(256, 'L') + " ab", DefaultWordChars);
  ASSERT_EQ(f.scanner.next_word(), 256u);
  ASSERT_EQ(f.scanner.next_word(), 2u);
  EXPECT_STREQ(f.scanner.word, "ab");
  EXPECT_TRUE(buffer_is_zero(f.scanner.word, 2));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.scanner.word_start()), 2), "ab");
}

TEST(WordScannerTest, PassedSourceLeavesMemoryInsideWordsAndSeparatorsAlike) {
  // 48 MiB with a word only at the end or only at the start: either way the
  // scan must not keep what it has passed.
  const size_t size = size_t{48} << 20;
  // One word near the end of 48 MiB of spaces, and 48 MiB of one run, cut into 256-byte words,
  // ending in a space.
  std::string only_spaces(size, ' ');
  only_spaces.replace(size - 6, 5, "alone");
  std::string only_letters(size, 'w');
  only_letters[size - 1] = ' ';
  for (const std::string* bytes : {&only_spaces, &only_letters}) {
    ScanFixture f(*bytes, DefaultWordChars);
    uint32_t words = 0;
    while (f.scanner.next_word() != 0) ++words;
    EXPECT_GE(words, 1u);
    const int64_t resident = testing::resident_bytes_of_file(f.source_.path());
    // A negative result means residency cannot be measured, and the skip ends the whole test.
    if (resident < 0) GTEST_SKIP() << "no /proc/self/smaps";
    // Resident pages of the file must stay at or below 16 MiB, a third of its size.
    EXPECT_LE(resident, int64_t{16} << 20);
  }
}

TEST(WordScannerTest, TableEditedAfterBeginTakesEffect) {
  // The run widens the table only after begin.
  ScanFixture f("don't stop", DefaultWordChars);
  // The apostrophe box stays clear here, so the change made after `begin` joins "don't" into one
  // word.
  apply_word_breaks(f.scanner.table, false, true, true);
  EXPECT_EQ(scan_all(f.scanner), (std::vector<std::string>{"don't", "stop"}));
}

TEST(WordScannerTest, ClosedViewOrNoBeginYieldsZero) {
  // A scanner never begun yields 0.
  WordScanner idle;
  EXPECT_EQ(idle.next_word(), 0u);

  ScanFixture f("first second", DefaultWordChars);
  ASSERT_EQ(f.scanner.next_word(), 5u);
  ASSERT_TRUE(f.view.close());
  // Once the view is closed, the scan must stop and clear its buffer.
  EXPECT_EQ(f.scanner.next_word(), 0u);
  EXPECT_TRUE(buffer_is_zero(f.scanner.word));
}

// Random bytes under random tables, compared call by call with the reference:
// length, the whole buffer, the position and every progress report.
TEST(WordScannerTest, MatchesReferenceOnRandomInput) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    std::uniform_int_distribution<int> percent(0, 100);
    // Every third table is mostly word bytes, for runs past 256 bytes.
    const int word_share = round % 3 == 0 ? 97 + percent(random) % 4 : percent(random);
    WordCharTable table{};
    for (int b = 0; b < 256; ++b) {
      if (percent(random) < word_share) table[b] = static_cast<uint8_t>(b);
    }
    // Every tenth round allows up to 40000 bytes, giving longer scans with many progress reports.
    const uint32_t size = std::uniform_int_distribution<uint32_t>(1, round % 10 == 0 ? 40000 : 1500)(random);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());

    ScanFixture f(bytes, table);
    ReferenceScanner reference(bytes, table);
    for (;;) {
      uint32_t expected = reference.next_word();
      ASSERT_EQ(f.scanner.next_word(), expected) << "round " << round;
      // The whole buffer is compared, so stale bytes after the word would fail too.
      ASSERT_EQ(std::memcmp(f.scanner.word, reference.word, kWordBufferSize), 0) << "round " << round;
      ASSERT_EQ(f.scanner.position(), reference.position) << "round " << round;
      if (expected == 0) break;
    }
    // Report positions must match the reference exactly, not just in number.
    ASSERT_EQ(f.progress.positions, reference.reports) << "round " << round;
  }
}

// The step must equal size / 128 + 1: 127 gives 1, 128 gives 2, and 1048576 gives 8193.
struct ProgressCase {
  uint32_t size;
  uint32_t step;
};

class ProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTest, ReportsEveryStepPlusOneBytes) {
  const ProgressCase& c = GetParam();
  std::string bytes;
  static const char kText[] = "The quick brown fox, 42 times; don't stop--ever. ";
  while (bytes.size() < c.size) bytes += kText;
  bytes.resize(c.size);
  ScanFixture f(bytes, table_with_breaks(false, false, false));
  scan_all(f.scanner);

  // `begin` sets the range once, from 0 to the input size.
  ASSERT_EQ(f.progress.ranges.size(), 1u);
  EXPECT_EQ(f.progress.ranges[0], std::make_pair(uint64_t{0}, uint64_t{c.size}));
  std::vector<uint64_t> expected;
  // Reports fall on multiples of step + 1 up to the size; for 128 bytes that is 3, 6, …, 126.
  for (uint32_t at = c.step + 1; at <= c.size; at += c.step + 1) expected.push_back(at);
  EXPECT_EQ(f.progress.positions, expected);

  ReferenceScanner reference(bytes, f.scanner.table);
  while (reference.next_word() != 0) {
  }
  EXPECT_EQ(f.progress.positions, reference.reports);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProgressTest,
                         ::testing::Values(ProgressCase{127, 1}, ProgressCase{128, 2},
                                           ProgressCase{1048576, 8193}),
                         [](const ::testing::TestParamInfo<ProgressCase>& param) {
                           return "Size" + std::to_string(param.param.size);
                         });

}  // namespace
}  // namespace vocabulor
