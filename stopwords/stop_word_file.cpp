#include "stopwords/stop_word_file.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "scan/open_for_reading.h"
#include "scan/memory_blocks.h"
#include "scan/scanned_words.h"
#include "stopwords/comment_lines.h"
#include "support/file_helpers.h"
#include "support/process_streams.h"

namespace vocabulor {
namespace {

// What the tree stores with each word; it is never read, only told from null.
constexpr char kFromFile[] = "stop-word file";

constexpr uint32_t kChunk = 64 * 1024;
constexpr uint64_t kMiBytes = uint64_t{1} << 20;

// Adds each word of a scan to the tree, lower-cased as the run looks words up.
template <class Words>
void insert_words(Words words, StopWordTree& tree) {
  char lower[kWordBufferSize];
  for (uint32_t length; (length = words.next()) != 0;) {
    words.lower(length, lower);
    tree.insert_value = kFromFile;
    (void)tree.insert(lower);  // the nodes' allocator tells why one failed
  }
}

// Adds the words of bytes[0..size) read in `encoding`, with the scanners a
// source is read with.
Status insert_file_words(const uint8_t* bytes, uint32_t size, TextEncoding encoding, const WordRules& rules,
                         StopWordTree& tree) {
  WordScanner byte_scanner;
  std::unique_ptr<UnicodeWordScanner> decoder;
  if (encoding != TextEncoding::Ascii) {
    decoder.reset(new (std::nothrow) UnicodeWordScanner);
    if (!decoder) return Status::failure(StatusCode::NoMemory, "Out of memory");
  }
  MemoryBlocks blocks(bytes, size);
  read_words(rules, WordScanners{byte_scanner, decoder.get()}, blocks, encoding, 0, nullptr,
             [&tree](auto words) { insert_words(words, tree); });
  return Status();
}

bool has_byte_past_ascii(const uint8_t* bytes, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) {
    if (bytes[i] >= 0x80) return true;
  }
  return false;
}

// Reads the whole file's words, in the encoding its bytes resolve to;
// comment lines are blanked first. Under auto a file left to the byte rules
// that holds bytes past ASCII (the joiners of Windows-1252) is read a second
// time as Windows-1252: a source that is decoded looks its words up in that
// form, one read by the byte rules in the first, and neither form matches a
// word of the other kind of source.
Status split_stop_words(std::vector<uint8_t>& file, const StopWordReading& reading, StopWordTree& tree) {
  uint8_t* bytes = file.data();
  const auto size = static_cast<uint32_t>(file.size() < 0xFFFFFFFFu ? file.size() : 0xFFFFFFFFu);
  const TextEncoding encoding = resolve_encoding(reading.encoding, bytes, size);
  blank_comment_lines(bytes, size, encoding);
  const Status read = insert_file_words(bytes, size, encoding, reading.rules, tree);
  if (!read.ok() || reading.encoding != SourceEncoding::Auto || encoding != TextEncoding::Ascii ||
      !has_byte_past_ascii(bytes, size)) {
    return read;
  }
  return insert_file_words(bytes, size, TextEncoding::Windows1252, reading.rules, tree);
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
  UniqueFile file;
  uint64_t size = UINT64_MAX;  // unknown for a stream
  Status status = open_for_reading(path, cancel, &file, &size);
  if (!status.ok()) return status;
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
  status = split_stop_words(file_bytes, reading, tree);
  if (!status.ok()) return status;
  if (nodes.out_of_memory()) return Status::failure(StatusCode::NoMemory, "Out of memory");
  if (nodes.over_limit()) return do_not_fit(true);
  return Status();
}

}  // namespace vocabulor
