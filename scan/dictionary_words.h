#pragma once

// The words of one run of text in the scripts written without spaces
// (scan/dictionary_scripts.h), cut by ICU's dictionaries
// (scan/icu_word_break.h): the scanner gathers the run whole, then takes its
// words one at a time. A segment that ICU calls a word and that holds a
// letter is a word, written as the scanner writes every word: without soft
// hyphens or tatweels, in pieces of at most kMaxWordLength bytes of UTF-8,
// in NFC.

#include <cstdint>
#include <memory>
#include <span>

#include "scan/icu_word_break.h"

namespace vocabulor {

// The longest run cut as one, in UTF-16 code units; a longer run (a
// megabyte of Thai without a space, digit or punctuation mark) is cut there
// and its rest read as the next run, so that a run's buffer stays small.
inline constexpr uint32_t kMaxDictionaryRun = 16384;

class DictionaryWords {
 public:
  // The libraries tried for ICU; a test names one that is not there.
  std::span<const char* const> libraries = default_icu_libraries();

  // Whether runs are cut by ICU: loads it (and the run's buffer) the first
  // time it is asked. After false, the scanner reads runs by its own rules.
  bool available();
  // True once available() has answered false.
  bool missing() const { return state_ == State::Missing; }

  // Starts gathering a run, dropping what is left of the one before.
  void start_run();
  // Adds `c` to the run; false, adding nothing, when the run is full.
  bool add(char32_t c);
  // Hands the run gathered to ICU; its words follow.
  void finish_run();
  // Writes the next word of the run to out[0..kMaxWordLength) and returns
  // its byte length, with its code points in `code_points`; 0 when the run
  // holds no more.
  uint32_t next_word(char* out, uint32_t& code_points);
  // Whether the run may hold more words.
  bool pending() const { return pending_; }
  // Forgets the run (a new scan).
  void clear() { pending_ = false; }

 private:
  enum class State : uint8_t { Untried, Ready, Missing };

  // The next segment that ICU calls a word, into [piece_, segment_end_);
  // false past the last.
  bool next_segment();
  // Writes the piece of the segment from piece_ on; 0 when it holds no letter.
  uint32_t take_piece(char* out, uint32_t& code_points);

  State state_ = State::Untried;
  IcuWordBreak icu_;
  std::unique_ptr<char16_t[]> text_;  // the run, kMaxDictionaryRun units
  uint32_t length_ = 0;
  bool pending_ = false;  // the run may hold more words
  // The part of the current word segment not yet handed out.
  uint32_t piece_ = 0;
  uint32_t segment_end_ = 0;
  // A segment as written and its NFC, as code points.
  std::unique_ptr<char32_t[]> scanned_;
  std::unique_ptr<char32_t[]> normal_;
};

}  // namespace vocabulor
