#pragma once

// An independent reference for the run's output: a regular expression finds
// the word runs, an unordered_set remembers what was written.

#include <cstdio>
#include <regex>
#include <string>
#include <unordered_set>

#include "app/run_settings.h"
#include "stopwords/internal_stop_list.h"

namespace vocabulor::testing {

inline std::string reference_output(const std::string& text, const RunSettings& s) {
  std::string word_class = "A-Za-z";
  if (!s.break_apostrophe) word_class += "'\x92";
  if (!s.break_hyphen) word_class += "\\-\x96\x97\xad";
  if (!s.break_underscore) word_class += "_";
  const std::regex word_run("[" + word_class + "]+");
  std::unordered_set<std::string> stop(InternalStopList, InternalStopList + kInternalStopListCount);
  std::unordered_set<std::string> seen;
  std::string out;
  if (s.method != 0) return out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word_run);
       it != std::sregex_iterator(); ++it) {
    const std::string run = it->str();
    for (size_t at = 0; at < run.size(); at += 256) {  // runs come in pieces of 256
      std::string word = run.substr(at, 256);
      if (word.size() < s.min_length || word.size() > s.max_length) continue;
      std::string lower = word;
      for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      }
      if (s.stop_words == 1 && stop.count(lower)) continue;
      const std::string& text_out = s.case_insensitive ? lower : word;
      if (!seen.insert(text_out).second) continue;
      if (s.show_word_size) {
        char prefix[8];
        snprintf(prefix, sizeof prefix, "%3zu  ", word.size());
        out += prefix;
      }
      out += text_out + "\r\n";
    }
  }
  return out;
}

}  // namespace vocabulor::testing
