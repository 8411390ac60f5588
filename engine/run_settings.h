#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/source_encoding.h"
#include "support/path_limit.h"

namespace vocabulor {

// The option values of one run, as the dialog binds them to its controls (in
// the order it exchanges them) and as the CLI parses them.
struct RunSettings {
  uint32_t min_length = 4;
  uint32_t max_length = 10;
  bool break_apostrophe = false;
  bool break_hyphen = false;
  int32_t method = 0;  // kMethodUnconcern, kMethodStrong or kMethodRigorously
  bool show_word_size = false;
  bool word_count = false;  // not used by the run
  std::string source_path;
  std::string output_path;
  std::string stop_list_path;  // not used by the run
  bool case_insensitive = false;
  bool break_underscore = false;
  int32_t stop_words = 0;  // kStopWordsNone, kStopWordsInternal or kStopWordsExternal

  // Command-line extras; the dialog leaves them at their defaults.
  std::vector<std::string> more_sources;  // read after source_path, in order
  bool dash_is_standard_stream = false;   // "-" names standard input or output
  bool lf_line_ends = false;              // LF instead of CR LF
  bool list_counts = false;               // each word with its number of occurrences
  std::string stop_word_file;             // stop words read from it, besides stop_words
  bool empty_source_adds_nothing = false; // an empty source is no failure, as with sort
  // How the sources and the stop-word file are read; Auto decides for each
  // from its own bytes (scan/source_encoding.h, which also spells the choice).
  SourceEncoding encoding = SourceEncoding::Auto;
  // The sources are word lists that runs with these word settings wrote
  // (with or without counts and word sizes, LF or CR LF): the output is the
  // list of all their sources, counts added up when counting.
  bool merge_lists = false;
  // Threads that share the scan of a source held whole in memory; 0: one per
  // processor, up to kMaxDefaultThreads. The list is the same for any number.
  uint32_t threads = 0;
};

inline constexpr uint32_t kMaxDefaultThreads = 16;
inline constexpr uint32_t kMaxThreads = 256;

// The word lengths Min and Max may take: bytes under the byte rules,
// characters in decoded text. A word is never longer than the scanner's
// piece of 256 bytes, so 255 leaves a longest word to drop.
inline constexpr uint32_t kMinWordLimit = 1;
inline constexpr uint32_t kMaxWordLimit = 255;

// The listing methods. Only Unconcern lists anything; the others leave the
// output empty.
inline constexpr int32_t kMethodUnconcern = 0;
inline constexpr int32_t kMethodStrong = 1;
inline constexpr int32_t kMethodRigorously = 2;

// Where stop words come from. The external file is a choice without behaviour.
inline constexpr int32_t kStopWordsNone = 0;
inline constexpr int32_t kStopWordsInternal = 1;
inline constexpr int32_t kStopWordsExternal = 2;

}  // namespace vocabulor
