#pragma once

// An independent reference for the run's output: a regular expression finds
// the word runs, a map remembers what was written and how often it was met.

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/run_settings.h"
#include "stopwords/internal_stop_list.h"

namespace vocabulor::testing {

inline std::regex reference_word_run(const RunSettings& s) {
  std::string word_class = "A-Za-z";
  if (!s.break_apostrophe) word_class += "'\x92";
  if (!s.break_hyphen) word_class += "\\-\x96\x97\xad";
  if (!s.break_underscore) word_class += "_";
  return std::regex("[" + word_class + "]+");
}

inline std::string reference_lower(std::string word) {
  for (char& c : word) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return word;
}

// The words of `text` in order, runs cut into pieces of 256 bytes.
inline std::vector<std::string> reference_words(const std::string& text, const RunSettings& s) {
  const std::regex word_run = reference_word_run(s);
  std::vector<std::string> words;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word_run);
       it != std::sregex_iterator(); ++it) {
    const std::string run = it->str();
    for (size_t at = 0; at < run.size(); at += 256) words.push_back(run.substr(at, 256));
  }
  return words;
}

// The stop words of a stop-word file: every line not starting (after blanks)
// with '#', split as the sources are, lower-cased.
inline std::unordered_set<std::string> reference_stop_file(const std::string& file, const RunSettings& s) {
  std::unordered_set<std::string> stop;
  const std::regex line_re("[^\r\n]+");
  for (auto it = std::sregex_iterator(file.begin(), file.end(), line_re);
       it != std::sregex_iterator(); ++it) {
    const std::string line = it->str();
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] == '#') continue;
    for (const std::string& word : reference_words(line, s)) stop.insert(reference_lower(word));
  }
  return stop;
}

// The output for the sources `texts` read in turn; `stop_file` is the text of
// the stop-word file when the settings name one.
inline std::string reference_output(const std::vector<std::string>& texts, const RunSettings& s,
                                    const std::string& stop_file = "") {
  std::unordered_set<std::string> stop;
  if (s.stop_words == 1) stop.insert(InternalStopList, InternalStopList + kInternalStopListCount);
  if (!s.stop_word_file.empty()) {
    for (const std::string& word : reference_stop_file(stop_file, s)) stop.insert(word);
  }
  const bool stopping = s.stop_words == 1 || !s.stop_word_file.empty();
  std::vector<std::string> order;
  std::map<std::string, uint64_t> counts;
  if (s.method != 0) return "";
  for (const std::string& text : texts) {
    for (const std::string& word : reference_words(text, s)) {
      if (word.size() < s.min_length || word.size() > s.max_length) continue;
      const std::string lower = reference_lower(word);
      if (stopping && stop.count(lower)) continue;
      const std::string& text_out = s.case_insensitive ? lower : word;
      if (counts[text_out]++ == 0) order.push_back(text_out);
    }
  }
  std::string out;
  for (const std::string& word : order) {
    char prefix[32] = "";
    if (s.list_counts) snprintf(prefix, sizeof prefix, "%7llu  ", static_cast<unsigned long long>(counts[word]));
    out += prefix;
    if (s.show_word_size) {
      snprintf(prefix, sizeof prefix, "%3zu  ", word.size());
      out += prefix;
    }
    out += word + (s.lf_line_ends ? "\n" : "\r\n");
  }
  return out;
}

inline std::string reference_output(const std::string& text, const RunSettings& s) {
  return reference_output(std::vector<std::string>{text}, s);
}

}  // namespace vocabulor::testing
