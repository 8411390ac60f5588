#pragma once

// Splits a decoded source into words, one per call, in file order: the
// Unicode counterpart of WordScanner, with the same calls, progress and
// release of passed pages. The text is cut into segments at Unicode's word
// boundaries (scan/word_boundaries.h), with the joiners of `word_roles`
// joining only between letters; a segment that holds a letter is a word. A
// word is written without its soft hyphens and tatweels and without
// connectors (the underscore) at its edges, cut into pieces of at most
// kMaxWordLength bytes of UTF-8, and handed out in NFC as UTF-8. A run of
// the scripts written without spaces (scan/dictionary_scripts.h) is cut by
// ICU's dictionaries instead (scan/dictionary_words.h), where ICU loads.

#include <cstdint>
#include <span>

#include "scan/dictionary_words.h"
#include "scan/progress_sink.h"
#include "scan/scan_progress.h"
#include "scan/source_blocks.h"
#include "scan/source_encoding.h"
#include "scan/source_view.h"
#include "scan/view_blocks.h"
#include "scan/unicode_text.h"
#include "scan/word_boundaries.h"
#include "scan/word_chars.h"
#include "scan/word_scanner.h"

namespace vocabulor {

namespace detail {
struct ScannerBmpBits;
}  // namespace detail

class UnicodeWordScanner {
 public:
  // The joiners of the current scan (unicode_word_roles). Set them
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
  // A segment longer than 256 bytes in UTF-8, as scanned, is cut before the
  // character that would pass 256 bytes; the rest is read as the next
  // segment. A piece whose NFC would pass 256 bytes (a composition
  // exclusion can grow) is handed out as scanned, unnormalised, so that a
  // word always fits the buffer and its pieces always cover the run.
  uint32_t next_word();

  // Code points in the last word (0 after a call that returned 0).
  uint32_t code_points() const { return code_points_; }
  // Extended grapheme clusters in the last word when the scan counted them
  // on the way (words whose code points are each a cluster); 0 when it did
  // not, and after a call that returned 0.
  uint32_t grapheme_clusters() const { return clusters_; }
  // Invalid sequences passed so far: bytes that are not UTF-8 (stray bytes,
  // overlong forms, surrogates, sequences cut short), unpaired UTF-16
  // surrogates and the odd last byte of UTF-16. Each separates words.
  uint64_t invalid_sequences() const { return invalid_; }
  TextEncoding encoding() const { return encoding_; }

  // Source position of the next byte to examine; the bytes before it are
  // done with.
  uint64_t position() const { return progress_.source_position(); }
  // The last word's first byte in its window, or null before the first word
  // and for a word cut from a run by ICU.
  const uint8_t* word_start() const { return word_start_; }

  // The libraries tried for ICU (default_icu_libraries()), before the first
  // run that needs it.
  void set_dictionary_libraries(std::span<const char* const> libraries) { dictionary_.libraries = libraries; }
  // True once a run of the scripts without spaces met no ICU and was read
  // by Unicode's default word boundaries instead.
  bool dictionary_missing() const { return dictionary_.missing(); }

 private:

  // Letters at a segment's start that the scan reads without the rules:
  // ASCII letters, and in UTF-8 the plain letters of the Basic Multilingual
  // Plane (stable in NFC, of grapheme class Other), with the plain digits
  // after the first letter and the joiners between two letters. The run
  // ends before window position `end`, holds `count` code points, its last
  // (a letter or a digit) of class `last`.
  struct LetterRun {
    uint32_t end;
    uint32_t count;
    WordBreak last;
  };

  template <TextEncoding Encoding>
  uint32_t scan_word();
  // Reads on the run of letters, which starts out empty at window position
  // run.end, up to `reach` at most.
  template <TextEncoding Encoding>
  void read_letters(uint32_t reach, LetterRun& run) const;
  // Reads on one letter of UTF-8 where read_letters stopped, or a joiner
  // and the letter after it; false when none comes there.
  bool read_letter_slowly(uint32_t reach, LetterRun& run) const;
  // Decodes the one- to three-byte UTF-8 sequence at window position `at`
  // when it ends before `reach`; false for anything else.
  bool decode_short(uint32_t at, uint32_t reach, char32_t& c, uint32_t& length) const;
  // The segment's class of `c`: its Word_Break class, with the joiners of
  // the break settings tailored.
  BreakStep break_step(char32_t c, uint32_t length) const;
  void prepare_classes();
  // Copies the segment [start, end) of the window, which opens with `run`,
  // into `word` as written and returns its byte length, 0 when it holds no
  // letter; `end` moves back when the segment does not fit a word. Sets
  // clusters_ when each code point is a cluster.
  template <TextEncoding Encoding>
  uint32_t take_segment(uint32_t start, const LetterRun& run, uint32_t& end, bool& normal, uint32_t& count);
  // Replaces the piece of `count` code points in word[0..length) by its NFC
  // when that fits, updating length and code_points_.
  void normalize_word(uint32_t count, uint32_t& length);
  uint32_t end_of_scan();
  // Whether a run of the scripts without spaces starts at `at` and ICU is
  // there to cut it.
  template <TextEncoding Encoding>
  bool starts_dictionary_run(uint32_t at);
  // Gathers the run from `at` on, across windows, and hands it to ICU;
  // the position moves past it.
  template <TextEncoding Encoding>
  void read_dictionary_run(uint32_t at);
  // The next word of the run, as next_word returns it; 0 when none is left.
  uint32_t dictionary_word();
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
  uint32_t clusters_ = 0;
  uint64_t invalid_ = 0;

  // word_roles as taken at the first next_word, and the ASCII classes under
  // them, so that ASCII text takes no table walk.
  bool roles_ready_ = false;
  UnicodeRoleSet roles_ = 0;
  BreakStep ascii_steps_[128] = {};
  // ASCII bytes that start no word: a segment they begin never holds a letter.
  bool ascii_skip_[128] = {};
  // The properties of the Basic Multilingual Plane, shared by all scanners
  // (scan/unicode_word_scanner.cpp); set by begin.
  const detail::ScannerBmpBits* bmp_ = nullptr;
  // The piece as scanned and its NFC, as code points.
  char32_t scanned_[kMaxWordLength] = {};
  char32_t normal_[UnicodeWordNfcCapacity] = {};
  DictionaryWords dictionary_;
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
