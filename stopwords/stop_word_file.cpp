#include "stopwords/stop_word_file.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "scan/unicode_word_scanner.h"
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

// What both readings of the file share: line ends, comment lines, and where
// a character that is not a word character ends a word.
template <class Reader>
class LineSplitter {
 public:
  // `c` is a byte or a code point; `invalid` marks bytes that decoded to no
  // character, which separate words.
  void take(char32_t c, bool invalid = false) {
    if (c == '\n' || c == '\r') {
      reader().end_word();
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
    if (invalid || !reader().is_word_char(c)) {
      reader().end_word();
      return;
    }
    reader().append(c);
  }

 private:
  Reader& reader() { return static_cast<Reader&>(*this); }
  bool line_start_ = true;
  bool in_comment_ = false;
};

// The words of a file read as bytes, lower-cased in ASCII.
class ByteStopWords : public LineSplitter<ByteStopWords> {
 public:
  ByteStopWords(const WordCharTable& table, StopWordTree& tree) : table_(table), tree_(tree) {}

  bool is_word_char(char32_t c) const { return table_[c] != 0; }
  void append(char32_t c) {
    if (length_ == kMaxWordLength) end_word();
    word_[length_++] = ascii_lower(static_cast<char>(c));
  }
  void end_word() {
    if (length_ == 0) return;
    word_[length_] = '\0';
    tree_.insert_value = kFromFile;
    (void)tree_.insert(word_);  // the nodes' allocator tells why one failed
    length_ = 0;
  }

 private:
  const WordCharTable& table_;
  StopWordTree& tree_;
  char word_[kMaxWordLength + 1] = {};
  uint32_t length_ = 0;
};

// The words of a decoded file, in UTF-8, folded to lowercase NFC.
class DecodedStopWords : public LineSplitter<DecodedStopWords> {
 public:
  DecodedStopWords(UnicodeRoleSet roles, StopWordTree& tree) : roles_(roles), tree_(tree) {}

  bool is_word_char(char32_t c) const { return is_unicode_word_char(c, roles_); }
  void append(char32_t c) {
    uint8_t bytes[Utf8MaxLength];
    const auto count = static_cast<uint32_t>(encode_utf8(c, bytes));
    if (length_ + count > kMaxWordLength) end_word();
    for (uint32_t i = 0; i < count; ++i) word_[length_++] = static_cast<char>(bytes[i]);
  }
  void end_word() {
    if (length_ == 0) return;
    fold_utf8_word(word_, length_, folded_);
    tree_.insert_value = kFromFile;
    (void)tree_.insert(folded_);  // the nodes' allocator tells why one failed
    length_ = 0;
  }

 private:
  UnicodeRoleSet roles_;
  StopWordTree& tree_;
  char word_[kMaxWordLength] = {};
  char folded_[kWordBufferSize] = {};
  uint32_t length_ = 0;
};

// Splits the whole file, read in the encoding its bytes resolve to.
void split_stop_words(const std::vector<uint8_t>& file, const StopWordReading& reading,
                      StopWordTree& tree) {
  const uint8_t* bytes = file.data();
  const auto size = static_cast<uint32_t>(file.size() < 0xFFFFFFFFu ? file.size() : 0xFFFFFFFFu);
  const TextEncoding encoding = resolve_encoding(reading.encoding, bytes, size);
  if (encoding == TextEncoding::Ascii) {
    ByteStopWords words(reading.rules.table(), tree);
    for (uint32_t i = 0; i < size; ++i) words.take(bytes[i]);
    words.end_word();
    return;
  }
  DecodedStopWords words(reading.rules.roles(), tree);
  for (uint32_t at = byte_order_mark_length(encoding, bytes, size); at < size;) {
    DecodedCodePoint step{bytes[at], 1, true};
    if (encoding == TextEncoding::Utf8) {
      step = decode_utf8(bytes + at, size - at);
    } else if (encoding == TextEncoding::Windows1252) {
      step.code_point = windows1252_to_unicode(bytes[at]);
    } else {
      step = decode_utf16(bytes + at, size - at,
                          encoding == TextEncoding::Utf16LE ? Utf16ByteOrder::LittleEndian
                                                            : Utf16ByteOrder::BigEndian);
    }
    words.take(step.code_point, !step.valid);
    at += step.length;
  }
  words.end_word();
}

std::string size_text(uint64_t bytes) {
  char text[32];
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
  if (over_limit_ || out_of_memory_) return nullptr;
  if (used_in_last_ == kBlockNodes) {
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

Status load_stop_word_file(const char* path, const StopWordReading& reading, StopWordTree& tree,
                           const StopWordNodes& nodes, const StopWordRoom& room,
                           const CancelRequest* cancel) {
  FileHandle handle = kInvalidFile;
  uint64_t size = UINT64_MAX;  // unknown for a stream
  Status status = open_stop_word_file(path, &handle, &size);
  if (!status.ok()) return status;
  UniqueFile file(handle);
  if (size != UINT64_MAX && size > room.limit) return stop_words_do_not_fit(size, true, room.budget);
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kChunk]);
  if (!buffer) return Status::failure(StatusCode::NoMemory, "Out of memory");
  // The whole file is read before a word is taken: its encoding is decided
  // from all of its bytes, as a source's is.
  std::vector<uint8_t> file_bytes;
  uint64_t total = 0;
  // Words that do not fit: the message gives the file's size, or for a
  // stream what had been read.
  const auto do_not_fit = [&](bool at_end) {
    return stop_words_do_not_fit(size != UINT64_MAX ? size : total, size != UINT64_MAX || at_end,
                                 room.budget);
  };
  for (;;) {
    if (cancel != nullptr && cancel->requested()) return Status::failure(StatusCode::Cancelled, "Stopped");
    uint32_t got = 0;
    bool waiting = false;
    status = read_interruptible(file.get(), buffer.get(), kChunk, &got, &waiting);
    if (!status.ok()) return status;
    if (waiting) continue;
    if (got == 0) break;
    total += got;
    if (total > room.limit) return do_not_fit(false);
    file_bytes.insert(file_bytes.end(), buffer.get(), buffer.get() + got);
  }
  split_stop_words(file_bytes, reading, tree);
  if (nodes.out_of_memory()) return Status::failure(StatusCode::NoMemory, "Out of memory");
  if (nodes.over_limit()) return do_not_fit(true);
  return Status();
}

}  // namespace vocabulor
