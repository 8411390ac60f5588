#pragma once

#include <cstdint>
#include <string>

namespace vocabulor {

// The option values of one run, as the dialog binds them to its controls (in
// the order it exchanges them) and as the CLI parses them.
struct RunSettings {
  uint32_t min_length = 4;
  uint32_t max_length = 10;
  bool break_apostrophe = false;
  bool break_hyphen = false;
  int32_t method = 0;  // 0 Unconcern, 1 Strong, 2 Rigorously
  bool show_word_size = false;
  bool word_count = false;  // not used by the run
  std::string source_path;
  std::string output_path;
  std::string stop_list_path;  // not used by the run
  bool case_insensitive = false;
  bool break_underscore = false;
  int32_t stop_words = 0;  // 0 None, 1 Internal list, 2 External file
};

inline constexpr uint32_t kMinWordLimit = 4;
inline constexpr uint32_t kMaxWordLimit = 10;
inline constexpr size_t kMaxPathChars = 260;

}  // namespace vocabulor
