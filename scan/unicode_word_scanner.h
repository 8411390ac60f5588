#pragma once

// Splits a decoded source into words, one per call, in file order: the
// Unicode counterpart of WordScanner, with the same calls, progress and
// release of passed pages. A word is a maximal run of code points that
// is_unicode_word_char accepts under `word_roles`, cut into pieces of at most
// kMaxWordLength bytes of UTF-8, and is handed out in NFC as UTF-8.

#include <cstdint>

#include "scan/progress_sink.h"
#include "scan/scan_progress.h"
#include "scan/source_blocks.h"
#include "scan/source_encoding.h"
#include "scan/source_view.h"
#include "scan/view_blocks.h"
#include "scan/unicode_text.h"
#include "scan/word_chars.h"
#include "scan/word_scanner.h"

namespace vocabulor {

namespace detail {
struct ScannerBmpBits;
}  // namespace detail

class UnicodeWordScanner {
 public:
  // The word characters of the current scan (unicode_word_roles). Set them
  // before the first next_word after begin: the scan takes them then.
  UnicodeRoleSet word_roles = unicode_word_roles(false, false, false);
  // The last word in UTF-8 and NFC, followed by zeros up to the end of the
  // buffer; all zeros after a call that returned 0.
  char word[kWordBufferSize] = {};

  // Starts a scan of `view` (which must stay open and mapped while scanning)
  // read in `encoding`, past its byte-order mark, and ranges `progress` (may
  // be null) over 0..size as WordScanner does. Under Ascii every byte of
  // 0x80 or more separates; under Windows1252 each byte is its code point.
  void begin(const SourceView& view, TextEncoding encoding, ProgressSink* progress);
  // Starts a scan of `blocks` at source position `from`, which lies in its
  // current window, read in `encoding` (past the byte-order mark when `from`
  // is 0); progress as above over blocks.size(). A word or a character that
  // crosses from one window into the next is read as one pass over the
  // whole source reads it.
  void begin(SourceBlocks& blocks, TextEncoding encoding, uint64_t from, ProgressSink* progress);

  // Byte length (1..256) of the next word, now in `word`; 0 when no word is
  // left or the view is closed. Repeats 0 until the next begin.
  //
  // A run of word characters longer than 256 bytes in UTF-8, as scanned, is
  // cut before the character that would pass 256 bytes; the rest of the run
  // is the next word. A piece whose NFC would pass 256 bytes (a composition
  // exclusion can grow) is handed out as scanned, unnormalised, so that a
  // word always fits the buffer and its pieces always cover the run.
  uint32_t next_word();

  // Code points in the last word (0 after a call that returned 0).
  uint32_t code_points() const { return code_points_; }
  // Invalid sequences passed so far: bytes that are not UTF-8 (stray bytes,
  // overlong forms, surrogates, sequences cut short), unpaired UTF-16
  // surrogates and the odd last byte of UTF-16. Each separates words.
  uint64_t invalid_sequences() const { return invalid_; }
  TextEncoding encoding() const { return encoding_; }

  // Source position of the next byte to examine; the bytes before it are
  // done with.
  uint64_t position() const { return progress_.source_position(); }
  // The last word's first byte in its window, or null before the first word.
  const uint8_t* word_start() const { return word_start_; }

 private:

  static constexpr uint32_t kBlock = 64;

  template <TextEncoding Encoding>
  uint32_t scan_word();
  // The fast path of the encodings whose ASCII bytes stand for themselves:
  // finds the next word through 64-byte blocks and hands it out when it is
  // ASCII alone and ends inside its block (true, `length` set; also true at
  // the end of the source). False leaves the position at the next byte that may
  // start a word, for the decoding loop.
  bool next_ascii_word(uint32_t& length);
  void load_block(uint32_t from);
  // Takes the run of candidates that starts at bit `first` of the block out of
  // candidates_ and returns the bit after it, or kNotAscii (taking nothing)
  // when the run holds a byte past ASCII.
  uint32_t take_ascii_run(uint32_t first);
  static constexpr uint32_t kNotAscii = ~uint32_t{0};
  void prepare_classifiers();
  bool is_word_char(char32_t c) const;
  // Replaces the piece of `count` code points in word[0..length) by its NFC
  // when that fits, updating length and code_points_.
  void normalize_word(uint32_t count, uint32_t& length);
  uint32_t end_of_scan();
  bool source_gone() const { return blocks_ == nullptr || (view_ != nullptr && !view_->is_open()); }
  void take_window();
  // Moves to the window that holds the source from `at` (a window position)
  // on; false at the source's end.
  bool move_on(uint32_t at);

  ViewBlocks view_blocks_;  // the windows of a view given to begin
  SourceBlocks* blocks_ = nullptr;
  const SourceView* view_ = nullptr;
  ScanWindow window_;  // the current window
  TextEncoding encoding_ = TextEncoding::Utf8;
  ScanProgress progress_;
  const uint8_t* word_start_ = nullptr;
  uint32_t word_length_ = 0;
  uint32_t code_points_ = 0;
  uint64_t invalid_ = 0;

  // word_roles as taken at the first next_word, and the same for ASCII as a
  // table, so that ASCII text takes no call.
  bool roles_ready_ = false;
  UnicodeRoleSet roles_ = 0;
  uint8_t ascii_word_[128] = {};
  // Block state of next_ascii_word: `candidates_` marks the bytes of the
  // block at `block_`, at or past the position, that are ASCII word bytes or not
  // ASCII at all; `high_` the bytes that are not ASCII.
  WordByteClassifier candidate_bytes_;
  bool block_ready_ = false;
  uint32_t block_ = 0;
  uint64_t candidates_ = 0;
  uint64_t high_ = 0;
  // Bit tables of the Basic Multilingual Plane shared by all scanners
  // (scan/unicode_word_scanner.cpp); set by begin.
  const detail::ScannerBmpBits* bmp_ = nullptr;
  // The piece as scanned and its NFC, as code points.
  char32_t scanned_[kMaxWordLength] = {};
  char32_t normal_[UnicodeWordNfcCapacity] = {};
};

// A word as fold_utf8_word leaves it.
struct FoldedWord {
  uint32_t length;       // bytes
  uint32_t code_points;
  // False when the word was copied as it was: it was not UTF-8, or its folded
  // form would pass kMaxWordLength bytes.
  bool folded;
};

// Writes the case fold of the UTF-8 word[0..length) (length at most
// kMaxWordLength) to out[0..kWordBufferSize): each code point replaced by its
// simple lowercase mapping, then NFC, followed by one zero. A word it cannot
// fold is copied unchanged; see FoldedWord. `out` may not overlap `word`.
FoldedWord fold_utf8_word(const char* word, uint32_t length, char* out);

}  // namespace vocabulor
