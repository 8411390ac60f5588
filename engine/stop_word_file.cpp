/*
 * Loads a user's stop-word file into the stop-word tree, reading it in 64 KiB chunks through a
 * splitter that carries a half-read word across chunk edges, skips comment lines and lower-cases
 * ASCII letters. Tree nodes come from StopWordNodes, which hands them out block by block until a
 * byte limit or an allocation failure sets a flag. The loader checks the file's size first, then
 * the bytes read and those flags after each chunk, and turns any overflow into a TooLarge status
 * whose text gives sizes in bytes, KiB or MiB. A cancel request is polled before every read.
 */
#include "engine/stop_word_file.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "scan/word_scanner.h"
#include "support/ascii_case.h"
#include "support/file_helpers.h"
#include "support/platform_files.h"
#include "support/process_streams.h"

namespace vocabulor {
namespace {

// What the tree stores with each word; it is never read, only told from null.
constexpr char kFromFile[] = "stop-word file";

constexpr uint32_t kChunk = 64 * 1024;
constexpr uint64_t kMiBytes = uint64_t{1} << 20;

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
    // A line end closes the word and any comment and starts a new line, so '#' opens a comment
    // only as a line's first non-blank byte.
    if (c == '\n' || c == '\r') {
      end_word();
      in_comment_ = false;
      line_start_ = true;
      return;
    }
    if (in_comment_) return;
    // Leading blanks keep line_start_ set, so "  # note" is still a comment.
    if (line_start_ && (c == ' ' || c == '\t')) return;
    if (line_start_ && c == '#') {
      in_comment_ = true;
      return;
    }
    line_start_ = false;
    // A byte the table marks 0 is no word character and closes the current word.
    if (table_[c] == 0) {
      end_word();
      return;
    }
    // A word that reaches kMaxWordLength bytes is stored, and the next byte starts a new piece, as
    // the scanner cuts long words.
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

std::string size_text(uint64_t bytes) {
  char text[32];
  // For example, 1572864 bytes give "1.5 MiB" and 1536 give "1.5 KiB"; below 1024 the exact count
  // is shown.
  if (bytes >= kMiBytes) {
    snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / kMiBytes);
  } else if (bytes >= 1024) {
    snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
  } else {
    snprintf(text, sizeof text, "%u bytes", static_cast<unsigned>(bytes));
  }
  return text;
}

// Opens a regular file through the platform layer (its share rules apply),
// and anything else as a stream, whose writer the reads wait for.
Status open_stop_word_file(const char* path, FileHandle* file, uint64_t* size) {
  *size = UINT64_MAX;
  if (is_stream_path(path)) {
    bool interrupted = false;
    return open_stream(path, file, &interrupted);
  }
  OpenOptions options;
  options.access = FileAccess::Read;
  Status status = platform_open(path, options, file);
  if (status.ok()) status = platform_size(*file, size);
  return status;
}

}  // namespace

TstNode* StopWordNodes::allocate() {
  // Once either flag is set, every later call returns null, so the loader can check the flags once
  // per chunk instead of after each insert.
  if (over_limit_ || out_of_memory_) return nullptr;
  if (used_in_last_ == kBlockNodes) {
    // The limit is tested before a block is allocated, so the blocks' bytes never pass limit_.
    if (bytes() + sizeof(TstNode) * kBlockNodes > limit_) {
      over_limit_ = true;
      return nullptr;
    }
    std::unique_ptr<TstNode[]> block(new (std::nothrow) TstNode[kBlockNodes]);
    if (!block) {
      out_of_memory_ = true;
      return nullptr;
    }
    blocks_.push_back(std::move(block));
    used_in_last_ = 0;
  }
  return &blocks_.back()[used_in_last_++];
}

Status stop_words_do_not_fit(uint64_t size, bool whole_file, uint64_t budget) {
  const std::string text = (whole_file ? "" : "more than ") + size_text(size) +
                           " of stop words do not fit in the memory budget of " + size_text(budget);
  return Status::failure(StatusCode::TooLarge, text.c_str());
}

Status load_stop_word_file(const char* path, const WordCharTable& table, StopWordTree& tree,
                           const StopWordNodes& nodes, const StopWordRoom& room,
                           const CancelRequest* cancel, bool* cancelled) {
  *cancelled = false;
  FileHandle handle = kInvalidFile;
  uint64_t size = UINT64_MAX;  // unknown for a stream
  Status status = open_stop_word_file(path, &handle, &size);
  if (!status.ok()) return status;
  UniqueFile file(handle);
  // A file whose known size exceeds the limit fails before any byte is read.
  if (size != UINT64_MAX && size > room.limit) return stop_words_do_not_fit(size, true, room.budget);
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kChunk]);
  if (!buffer) return Status::failure(StatusCode::NoMemory, "Out of memory");
  StopWordSplitter splitter(table, tree);
  uint64_t total = 0;
  // Words that do not fit: the message gives the file's size, or for a
  // stream what had been read.
  const auto do_not_fit = [&](bool at_end) {
    // A stream stopped midway reports "more than" what it had read; a file or a finished stream
    // reports the exact size.
    return stop_words_do_not_fit(size != UINT64_MAX ? size : total, size != UINT64_MAX || at_end,
                                 room.budget);
  };
  for (;;) {
    if (cancel != nullptr && cancel->requested()) {
      *cancelled = true;
      return Status::failure(StatusCode::Failed, "Stopped");
    }
    uint32_t got = 0;
    bool waiting = false;
    status = read_interruptible(file.get(), buffer.get(), kChunk, &got, &waiting);
    if (!status.ok()) return status;
    // The read gave no data yet, so the loop checks for a cancel request before trying again.
    if (waiting) continue;
    if (got == 0) break;
    total += got;
    // The bytes read are checked as well, since a stream has no size to check up front.
    if (total > room.limit) return do_not_fit(false);
    splitter.feed(buffer.get(), got);
    if (nodes.out_of_memory()) return Status::failure(StatusCode::NoMemory, "Out of memory");
    if (nodes.over_limit()) return do_not_fit(false);
  }
  // Stores a last word that has no separator after it.
  splitter.finish();
  if (nodes.out_of_memory()) return Status::failure(StatusCode::NoMemory, "Out of memory");
  if (nodes.over_limit()) return do_not_fit(true);
  return Status();
}

}  // namespace vocabulor
