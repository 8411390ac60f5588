#include "engine/stop_word_file.h"

#include <cstdint>
#include <memory>
#include <new>

#include "scan/word_scanner.h"
#include "support/ascii_case.h"
#include "support/file_helpers.h"
#include "support/platform_files.h"

namespace vocabulor {
namespace {

// What the tree stores with each word; it is never read, only told from null.
constexpr char kFromFile[] = "stop-word file";

constexpr uint32_t kChunk = 64 * 1024;

// Splits the bytes into words as they arrive, whatever the chunk edges.
class StopWordSplitter {
 public:
  StopWordSplitter(const WordCharTable& table, StopWordTree& tree) : table_(table), tree_(tree) {}

  void feed(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) take(bytes[i]);
  }
  void finish() { end_word(); }

 private:
  void take(uint8_t c) {
    if (c == '\n' || c == '\r') {
      end_word();
      in_comment_ = false;
      line_start_ = true;
      return;
    }
    if (in_comment_) return;
    if (line_start_ && (c == ' ' || c == '\t')) return;
    if (line_start_ && c == '#') {
      in_comment_ = true;
      return;
    }
    line_start_ = false;
    if (table_[c] == 0) {
      end_word();
      return;
    }
    if (length_ == kMaxWordLength) end_word();
    word_[length_++] = ascii_lower(static_cast<char>(c));
  }

  void end_word() {
    if (length_ == 0) return;
    word_[length_] = '\0';
    tree_.insert_value = kFromFile;
    tree_.insert(word_);
    length_ = 0;
  }

  const WordCharTable& table_;
  StopWordTree& tree_;
  char word_[kMaxWordLength + 1] = {};
  uint32_t length_ = 0;
  bool line_start_ = true;
  bool in_comment_ = false;
};

}  // namespace

Status load_stop_word_file(const char* path, const WordCharTable& table, StopWordTree& tree) {
  OpenOptions options;
  options.access = FileAccess::Read;
  FileHandle handle = kInvalidFile;
  Status status = platform_open(path, options, &handle);
  if (!status.ok()) return status;
  UniqueFile file(handle);
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kChunk]);
  if (!buffer) return Status::failure(StatusCode::NoMemory, "Out of memory");
  StopWordSplitter splitter(table, tree);
  for (;;) {
    uint32_t got = 0;
    status = platform_read(file.get(), buffer.get(), kChunk, &got);
    if (!status.ok()) return status;
    if (got == 0) break;
    splitter.feed(buffer.get(), got);
  }
  splitter.finish();
  return Status();
}

}  // namespace vocabulor
