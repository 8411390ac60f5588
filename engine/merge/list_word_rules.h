#pragma once

// Whether a word read from a list is one that a run with these settings
// writes: one whole word under its word characters, within its length
// limits, no stop word, folded or normalized as the run leaves its words.
// The word is taken as the bytes it is written as, since the run's key is
// made of those: UTF-8 for a word of a decoded source, its own bytes for a
// word read by the byte rules (ASCII letters and joiners, and the joiners'
// Windows-1252 bytes, which are never UTF-8).

#include <cstdint>

#include "engine/merge/list_line.h"
#include "engine/run_settings.h"
#include "scan/unicode_text.h"
#include "scan/word_rules.h"
#include "scan/word_scanner.h"
#include "stopwords/stop_word_tree.h"

namespace vocabulor {

class ListWordRules {
 public:
  // `rules` are the run's word rules; `stop_tree` is null without stop words. `met_unicode` carries over from the lists
  // before: once a word past ASCII was read as UTF-8, a later word that is
  // not UTF-8 is read as Windows-1252 under auto, as a run reads a later source.
  ListWordRules(const RunSettings& settings, const WordRules& rules, const StopWordTree* stop_tree,
                bool met_unicode);
  ListWordRules(const ListWordRules&) = delete;
  ListWordRules& operator=(const ListWordRules&) = delete;

  // Checks word[0..length), length >= 1. On None, text() holds what the
  // merge keys and writes, and listed_length() the length --word-size gives it.
  ListProblem check(const char* word, uint32_t length);

  const char* text() const { return text_; }
  uint32_t text_length() const { return text_length_; }
  uint32_t listed_length() const { return listed_length_; }
  // Whether a word past ASCII has been read as UTF-8, in this list or before.
  bool met_unicode() const { return met_unicode_; }
  // Whether this list held one.
  bool list_had_unicode() const { return list_had_unicode_; }

 private:
  // Decodes the UTF-8 word[0..length) into code_points_; false when it is not UTF-8.
  bool decode(const char* word, uint32_t length, uint32_t* count);
  ListProblem check_bytes(const char* word, uint32_t length);
  ListProblem check_decoded(const char* word, uint32_t length, uint32_t code_points);
  // Writes the Windows-1252 bytes of word[0..length) as UTF-8 into converted_.
  uint32_t convert_windows1252(const char* word, uint32_t length);

  const RunSettings& settings_;
  const WordRules& rules_;
  const StopWordTree* stop_tree_;
  bool met_unicode_;
  bool list_had_unicode_ = false;
  const char* text_ = nullptr;
  uint32_t text_length_ = 0;
  uint32_t listed_length_ = 0;
  char lower_[kWordBufferSize] = {};
  // Up to three bytes of UTF-8 for each byte of a word of the byte rules.
  char converted_[3 * kMaxWordLength + 1] = {};
  char32_t code_points_[kMaxWordLength] = {};
  char32_t normal_[UnicodeWordNfcCapacity] = {};
};

}  // namespace vocabulor
