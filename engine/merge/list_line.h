#pragma once

// One line of a word list that a run wrote, read back for a merge: an
// optional count ("%7u  "), an optional word size ("%3u  "), then the word;
// the line end (LF or CR LF) is already cut off. What a word may hold under
// the run's settings is ListWordRules' to say (engine/list_word_rules.h).

#include <cstdint>
#include <string>

#include "engine/run_settings.h"

namespace vocabulor {

// Why a line is not one that a run with these settings would have written.
enum class ListProblem : uint8_t {
  None,
  EmptyLine,
  NoLineEnd,        // the list ends inside its last line
  BadPrefix,        // a count or word size not as a run writes them
  NoWord,           // prefixes and nothing after them
  NoCount,          // the merge counts, or the list's first line has one
  UnexpectedCount,  // the list's first line has none
  NoSize,
  UnexpectedSize,
  WrongSize,        // a word size other than the word's length
  InvalidUtf8,      // in a list of decoded sources
  Split,            // a character that is no word character under the settings
  TooShort,
  TooLong,
  NotFolded,        // not lower case, under case folding
  NotNormalized,    // not in NFC
  StopWord,
};

// The problem in words, for a message: "no count before the word", "a word
// longer than 10 characters".
std::string describe_list_problem(ListProblem problem, const RunSettings& settings);

struct ListLine {
  bool has_count = false;
  bool has_size = false;
  uint32_t count = 0;
  uint32_t size = 0;
  const char* word = nullptr;  // within the line
  uint32_t length = 0;
};

// Reads the prefixes of line[0..length) (length > 0) and finds its word.
// A prefix is exactly what printf writes: no leading zero, a count of at
// least 1 and at most 4294967295, the count before the size.
ListProblem parse_list_line(const char* line, uint32_t length, ListLine* out);

}  // namespace vocabulor
