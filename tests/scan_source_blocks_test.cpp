// Windows of a source as the scanners read them: positions past 4 GiB, and
// streams whose reads end anywhere, inside words, long runs and characters.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scan/gzip_reader.h"
#include "scan/stream_blocks.h"
#include "scan/unicode_word_scanner.h"
#include "scan/word_scanner.h"

namespace vocabulor {
namespace {

// A source whose bytes lie far into it: `text` stands at source position
// `origin`, handed out in windows of at most `window` bytes, as a source of
// that many gigabytes would hand out its last stretch.
class FarBlocks final : public SourceBlocks {
 public:
  FarBlocks(const std::string& text, uint64_t origin, uint32_t window)
      : text_(text), origin_(origin), window_size_(window) {
    place(origin);
  }
  uint64_t size() const override { return origin_ + text_.size(); }
  SourceEncodingStart start_encoding(SourceEncoding) override { return {}; }
  void release_before(uint64_t offset) override { released.push_back(offset); }
  std::vector<uint64_t> released;

 protected:
  bool advance(uint64_t from) override {
    place(from);
    return true;
  }

 private:
  void place(uint64_t from) {
    const uint64_t at = from - origin_;
    const uint64_t left = text_.size() - at;
    window_.base = reinterpret_cast<const uint8_t*>(text_.data()) + at;
    window_.offset = from;
    window_.length = static_cast<uint32_t>(left < window_size_ ? left : window_size_);
    window_.last = left <= window_size_;
  }

  const std::string& text_;
  uint64_t origin_;
  uint32_t window_size_;
};

// Bytes from a string, at most `block` per read.
class StringReader final : public BlockReader {
 public:
  StringReader(const std::string& text, uint32_t block) : text_(text), block_(block) {}
  Status read(uint8_t* buffer, uint32_t count, uint32_t* got) override {
    const size_t left = text_.size() - done_;
    *got = static_cast<uint32_t>(std::min<size_t>({left, count, block_}));
    std::memcpy(buffer, text_.data() + done_, *got);
    done_ += *got;
    return Status();
  }

 private:
  const std::string& text_;
  uint32_t block_;
  size_t done_ = 0;
};

class ProgressRecorder : public ProgressSink {
 public:
  void set_range(uint64_t, uint64_t high) override { range_high = high; }
  void set_position(uint64_t position) override { positions.push_back(position); }
  uint64_t range_high = 0;
  std::vector<uint64_t> positions;
};

template <class Scanner>
std::vector<std::string> words_of(Scanner& scanner) {
  std::vector<std::string> words;
  while (uint32_t length = scanner.next_word()) words.emplace_back(scanner.word, length);
  return words;
}

std::string text_with_long_runs() {
  std::string text;
  for (int i = 0; i < 400; ++i) {
    text += "word" + std::to_string(i % 13) + " ";
    if (i % 50 == 7) text += std::string(300 + i, static_cast<char>('a' + i % 26)) + " ";
  }
  return text;
}

// Past 4 GiB the words, the cuts of long runs, the progress reports and the
// release of passed bytes are those of a scan near the start, moved by the
// offset.
TEST(SourceBlocksTest, PositionsPastFourGiBAreExact) {
  // Longer than a progress step (a 128th of 5 GiB), so that one falls inside.
  const std::string text = text_with_long_runs() + std::string(45u << 20, ' ') + "last";
  const uint64_t origin = (uint64_t{5} << 30) - 3000;  // the text crosses 2^32 + 2^30
  WordScanner near;
  near.table = DefaultWordChars;
  FarBlocks near_blocks(text, 0, 1u << 30);
  near.begin(near_blocks, 0, nullptr);
  const std::vector<std::string> expected = words_of(near);
  for (uint32_t window : {2048u, 4099u, 1u << 20}) {
    WordScanner scanner;
    scanner.table = DefaultWordChars;
    FarBlocks blocks(text, origin, window);
    ProgressRecorder progress;
    scanner.begin(blocks, origin, &progress);
    EXPECT_EQ(words_of(scanner), expected) << window;
    EXPECT_EQ(scanner.position(), origin + text.size());
    EXPECT_EQ(progress.range_high, origin + text.size());
    const uint64_t period = (origin + text.size()) / 128 + 2;
    ASSERT_FALSE(progress.positions.empty());
    for (uint64_t at : progress.positions) {
      EXPECT_EQ(at % period, 0u) << at;
      EXPECT_GT(at, origin);
    }
    ASSERT_FALSE(blocks.released.empty());
    for (uint64_t at : blocks.released) EXPECT_EQ(at % ScanProgress::kReleaseStep, 0u) << at;
  }
}

// Reads that end inside a word, a run past 256 bytes or a UTF-8 character
// give the words of the whole text, under both scanners.
TEST(SourceBlocksTest, ReadsEndingAnywhereGiveTheWordsOfTheWholeText) {
  std::string utf8;
  for (int i = 0; i < 60; ++i) utf8 += std::string(i, 'x') + "\u00E9\u00E9\U0001F600 \u0436\u0436\u0436 ";
  for (int i = 0; i < 300; ++i) utf8 += "\u00E9";
  const std::string bytes = text_with_long_runs();
  for (uint32_t block : {1u, 2u, 3u, 255u, 256u, 257u, 1000u}) {
    StringReader byte_reader(bytes, block);
    StreamBlocks byte_blocks(byte_reader, block, 0);
    ASSERT_TRUE(byte_blocks.start());
    WordScanner byte_scanner;
    byte_scanner.table = DefaultWordChars;
    byte_scanner.begin(byte_blocks, 0, nullptr);
    WordScanner whole;
    whole.table = DefaultWordChars;
    FarBlocks whole_blocks(bytes, 0, 1u << 30);
    whole.begin(whole_blocks, 0, nullptr);
    EXPECT_EQ(words_of(byte_scanner), words_of(whole)) << block;

    StringReader utf8_reader(utf8, block);
    StreamBlocks utf8_blocks(utf8_reader, block, 0);
    ASSERT_TRUE(utf8_blocks.start());
    UnicodeWordScanner decoder;
    decoder.begin(utf8_blocks, TextEncoding::Utf8, 0, nullptr);
    UnicodeWordScanner whole_decoder;
    FarBlocks whole_utf8(utf8, 0, 1u << 30);
    whole_decoder.begin(whole_utf8, TextEncoding::Utf8, 0, nullptr);
    EXPECT_EQ(words_of(decoder), words_of(whole_decoder)) << block;
    EXPECT_EQ(decoder.invalid_sequences(), 0u) << block;
  }
}

}  // namespace
}  // namespace vocabulor
