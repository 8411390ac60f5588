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
#include "scan/unicode_text.h"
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

// The same for decoded text, over the code points of valid UTF-8 made only of
// the characters below: the letters and marks it knows, the joiners, and
// anything else as a separator. Words are compared in NFC (the primitive
// nfc(), itself checked against NormalizationTest.txt); lengths are code
// points; case folding is the simple lowercase of the letters listed.
namespace unicode_reference {

// Letters and marks of the generated texts, with their simple lowercase
// (themselves when they have none).
inline const std::map<char32_t, char32_t>& letters() {
  static const std::map<char32_t, char32_t> table = [] {
    std::map<char32_t, char32_t> t;
    for (char32_t c = U'a'; c <= U'z'; ++c) t[c] = c;
    for (char32_t c = U'A'; c <= U'Z'; ++c) t[c] = c + 32;
    const std::pair<char32_t, char32_t> more[] = {
        {0x00E9, 0x00E9}, {0x00C9, 0x00E9},  // é É
        {0x00DF, 0x00DF},                    // ß (its uppercase is no simple mapping)
        {0x00D6, 0x00F6}, {0x00F6, 0x00F6},  // Ö ö
        {0x00C5, 0x00E5}, {0x00E5, 0x00E5}, {0x212B, 0x00E5},  // Å å, the Angstrom sign
        {0x0416, 0x0436}, {0x0436, 0x0436}, {0x043B, 0x043B},  // Ж ж л
        {0x03A3, 0x03C3}, {0x03C3, 0x03C3}, {0x03C2, 0x03C2},  // Σ σ ς
        {0x0130, 0x0069},                    // İ lowercases to plain i
        {0x01C5, 0x01C6},                    // ǅ, titlecase
        {0x65E5, 0x65E5}, {0x672C, 0x672C},  // 日 本
        {0xD55C, 0xD55C},                    // 한
        {0x0627, 0x0627}, {0x0644, 0x0644},  // ا ل
        {0x0301, 0x0301}, {0x0308, 0x0308},  // combining acute, diaeresis
        {0x10400, 0x10428},                  // Deseret long I, outside the BMP
        {0x10428, 0x10428},
    };
    for (auto [c, lower] : more) t[c] = lower;
    return t;
  }();
  return table;
}

inline bool is_word_char(char32_t c, const RunSettings& s) {
  if (letters().count(c) != 0) return true;
  if (c == 0x27 || c == 0x2019) return !s.break_apostrophe;
  if (c == 0x2D || c == 0xAD || c == 0x2010 || c == 0x2011 || c == 0x2013 || c == 0x2014) {
    return !s.break_hyphen;
  }
  if (c == 0x5F) return !s.break_underscore;
  return false;
}

inline std::u32string decode(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out += c;
    i += n;
  }
  return out;
}

inline std::string encode(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// UTF-16 with a byte-order mark, in either byte order.
inline std::string utf16(const std::string& utf8, bool big_endian) {
  std::string out;
  const auto unit = [&](char32_t u) {
    const auto high = static_cast<char>(u >> 8);
    const auto low = static_cast<char>(u & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  };
  unit(0xFEFF);
  for (char32_t c : decode(utf8)) {
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

inline std::u32string normal(const std::u32string& text) {
  std::u32string out(nfc_capacity(text.size()), U'\0');
  size_t length = 0;
  nfc(text, out, length);
  out.resize(length);
  return out;
}

inline std::u32string folded(const std::u32string& word) {
  std::u32string lower;
  for (char32_t c : word) {
    const auto found = letters().find(c);
    lower += found != letters().end() ? found->second : c;
  }
  return normal(lower);
}

// The words of `text` in NFC, runs cut into pieces of at most 256 bytes of
// UTF-8 as they stand in the text.
inline std::vector<std::u32string> words(const std::string& text, const RunSettings& s) {
  std::vector<std::u32string> out;
  std::u32string piece;
  size_t piece_bytes = 0;
  const auto end_piece = [&] {
    if (!piece.empty()) out.push_back(normal(piece));
    piece.clear();
    piece_bytes = 0;
  };
  for (char32_t c : decode(text)) {
    if (!is_word_char(c, s)) {
      end_piece();
      continue;
    }
    const size_t bytes = encode(std::u32string(1, c)).size();
    if (piece_bytes + bytes > 256) end_piece();
    piece += c;
    piece_bytes += bytes;
  }
  end_piece();
  return out;
}

// The output for UTF-8 sources, as reference_output for ASCII ones.
inline std::string output(const std::vector<std::string>& texts, const RunSettings& s) {
  const std::unordered_set<std::string> stop(InternalStopList, InternalStopList + kInternalStopListCount);
  std::vector<std::string> order;
  std::map<std::string, std::pair<uint64_t, size_t>> seen;  // count, code points
  if (s.method != 0) return "";
  for (const std::string& text : texts) {
    for (const std::u32string& word : words(text, s)) {
      if (word.size() < s.min_length || word.size() > s.max_length) continue;
      const std::u32string lower = folded(word);
      if (s.stop_words == 1 && stop.count(encode(lower)) != 0) continue;
      const std::u32string& out = s.case_insensitive ? lower : word;
      auto& entry = seen[encode(out)];
      if (entry.first++ == 0) {
        order.push_back(encode(out));
        entry.second = out.size();
      }
    }
  }
  std::string result;
  for (const std::string& word : order) {
    char prefix[32] = "";
    if (s.list_counts) {
      snprintf(prefix, sizeof prefix, "%7llu  ", static_cast<unsigned long long>(seen[word].first));
      result += prefix;
    }
    if (s.show_word_size) {
      snprintf(prefix, sizeof prefix, "%3zu  ", seen[word].second);
      result += prefix;
    }
    result += word + (s.lf_line_ends ? "\n" : "\r\n");
  }
  return result;
}

}  // namespace unicode_reference

}  // namespace vocabulor::testing
