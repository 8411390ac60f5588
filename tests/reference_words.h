#pragma once

// An independent reference for the run's output: a regular expression finds
// the word runs, a map remembers what was written and how often it was met.

#include <algorithm>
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
// the characters below. Words are the segments of Unicode's default word
// boundaries (UAX #29, its rules WB1 to WB999 written out for the classes of
// these characters) that hold a letter, with this tool's joiners: the
// hyphens join letters only (as MidLetter does) and each joiner group
// separates under its break; soft hyphens are left out of a word and
// underscores off its edges. A segment is read at most 256 bytes of UTF-8
// from its start and a word cut before the character that would pass 256
// bytes; the rest is read again as the next segment. Words are compared in
// NFC (the primitive nfc(), itself checked against NormalizationTest.txt);
// lengths are grapheme clusters (here: the code points that are no mark);
// case folding is the simple lowercase of the letters listed, a final capital
// sigma after a letter becoming the final small sigma.
namespace unicode_reference {

// Letters of the generated texts, with their simple lowercase (themselves
// when they have none).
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
        {0x10400, 0x10428},                  // Deseret long I, outside the BMP
        {0x10428, 0x10428},
    };
    for (auto [c, lower] : more) t[c] = lower;
    return t;
  }();
  return table;
}

inline bool is_letter(char32_t c) { return letters().count(c) != 0; }
inline bool is_mark(char32_t c) { return c == 0x0301 || c == 0x0308; }

// Word_Break classes of the characters, with the joiners as the break
// settings make them.
enum class Wb { Other, CR, LF, Extend, Format, ALetter, SingleQuote, MidNumLet, MidLetter, MidNum, Numeric,
                ExtendNumLet, WSegSpace };

inline Wb word_break(char32_t c, const RunSettings& s) {
  if (c == U'\r') return Wb::CR;
  if (c == U'\n') return Wb::LF;
  if (is_mark(c)) return Wb::Extend;
  if (c == 0x00AD) return Wb::Format;
  if (c == U' ') return Wb::WSegSpace;
  if (c == U',') return Wb::MidNum;
  if ((c >= U'0' && c <= U'9') || c == 0x0663) return Wb::Numeric;
  if (c == 0x27) return s.break_apostrophe ? Wb::Other : Wb::SingleQuote;
  if (c == 0x2019) return s.break_apostrophe ? Wb::Other : Wb::MidNumLet;
  if (c == 0x2D || c == 0x2010 || c == 0x2011) return s.break_hyphen ? Wb::Other : Wb::MidLetter;
  if (c == 0x5F) return s.break_underscore ? Wb::Other : Wb::ExtendNumLet;
  // Ideographs are letters of no Word_Break class.
  if (is_letter(c) && c != 0x65E5 && c != 0x672C) return Wb::ALetter;
  return Wb::Other;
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
  for (size_t i = 0; i < word.size(); ++i) {
    const char32_t c = word[i];
    const bool after_letter = std::any_of(word.begin(), word.begin() + i, is_letter);
    const bool before_letter = std::any_of(word.begin() + i + 1, word.end(), is_letter);
    const auto found = letters().find(c);
    if (c == 0x03A3 && after_letter && !before_letter) {
      lower += 0x03C2;
    } else {
      lower += found != letters().end() ? found->second : c;
    }
  }
  return normal(lower);
}

inline size_t utf8_bytes(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Where the segment that starts at `start` ends: the first boundary after it
// among the code points up to `end`.
inline size_t segment_end(const std::vector<Wb>& wb, size_t start, size_t end) {
  const auto ah = [](Wb c) { return c == Wb::ALetter; };
  const auto mid_letter = [](Wb c) { return c == Wb::MidLetter || c == Wb::MidNumLet || c == Wb::SingleQuote; };
  const auto mid_num = [](Wb c) { return c == Wb::MidNum || c == Wb::MidNumLet || c == Wb::SingleQuote; };
  const auto ignored = [](Wb c) { return c == Wb::Extend || c == Wb::Format; };
  // WB3, WB3a, WB3b: line ends stand alone, CR LF together.
  if (wb[start] == Wb::CR) return start + 1 < end && wb[start + 1] == Wb::LF ? start + 2 : start + 1;
  if (wb[start] == Wb::LF) return start + 1;
  // The classes that the rules see (WB4: marks and formats belong to what
  // they follow, except at the segment's start).
  std::vector<std::pair<Wb, size_t>> seen{{wb[start], start}};
  for (size_t i = start + 1; i < end; ++i) {
    if (wb[i] == Wb::CR || wb[i] == Wb::LF) { end = i; break; }
    if (!ignored(wb[i])) seen.push_back({wb[i], i});
  }
  const auto at = [&](size_t k) { return k < seen.size() ? seen[k].first : Wb::Other; };
  for (size_t k = 1; k < seen.size(); ++k) {
    const Wb a = at(k - 1), b = at(k), before_a = k >= 2 ? at(k - 2) : Wb::Other, after_b = at(k + 1);
    // WB3d: runs of spaces, only when nothing lies between them.
    bool keep = a == Wb::WSegSpace && b == Wb::WSegSpace && seen[k].second == seen[k - 1].second + 1;
    keep = keep || (ah(a) && ah(b));                                       // WB5
    keep = keep || (ah(a) && mid_letter(b) && ah(after_b));                // WB6
    keep = keep || (ah(before_a) && mid_letter(a) && ah(b));               // WB7
    keep = keep || (a == Wb::Numeric && b == Wb::Numeric);                 // WB8
    keep = keep || (ah(a) && b == Wb::Numeric);                            // WB9
    keep = keep || (a == Wb::Numeric && ah(b));                            // WB10
    keep = keep || (before_a == Wb::Numeric && mid_num(a) && b == Wb::Numeric);  // WB11
    keep = keep || (a == Wb::Numeric && mid_num(b) && after_b == Wb::Numeric);  // WB12
    keep = keep || ((ah(a) || a == Wb::Numeric || a == Wb::ExtendNumLet) && b == Wb::ExtendNumLet);  // WB13a
    keep = keep || (a == Wb::ExtendNumLet && (ah(b) || b == Wb::Numeric));                          // WB13b
    if (!keep) return seen[k].second;                                      // WB999
  }
  return end;
}

// The words of `text`, in NFC.
inline std::vector<std::u32string> words(const std::string& text, const RunSettings& s) {
  const std::u32string cps = decode(text);
  std::vector<Wb> wb;
  for (char32_t c : cps) wb.push_back(word_break(c, s));
  std::vector<std::u32string> out;
  size_t start = 0;
  while (start < cps.size()) {
    // A segment is read no further than 256 bytes from its start.
    size_t reach = start, bytes = 0;
    while (reach < cps.size() && bytes + utf8_bytes(cps[reach]) <= 256) bytes += utf8_bytes(cps[reach++]);
    size_t end = segment_end(wb, start, reach);
    std::u32string word;
    size_t written_bytes = 0, kept = 0;
    bool letter = false;
    size_t i = start;
    for (; i < end; ++i) {
      const char32_t c = cps[i];
      if (written_bytes + utf8_bytes(c) > 256) break;  // the rest is read again
      if (c == 0x00AD) continue;
      if (wb[i] == Wb::ExtendNumLet && word.empty()) continue;
      word += c;
      written_bytes += utf8_bytes(c);
      letter = letter || is_letter(c);
      if (wb[i] != Wb::ExtendNumLet) kept = word.size();
    }
    if (letter) out.push_back(normal(word.substr(0, kept)));
    // A cut segment goes on at the cut, even when the piece held no letter.
    const bool segment_letter = std::any_of(cps.begin() + start, cps.begin() + end, is_letter);
    start = segment_letter ? i : end;
  }
  return out;
}

inline size_t clusters(const std::u32string& word) {
  size_t n = 0;
  for (char32_t c : word) n += is_mark(c) ? 0 : 1;
  return n;
}

// The output for UTF-8 sources, as reference_output for ASCII ones.
inline std::string output(const std::vector<std::string>& texts, const RunSettings& s) {
  const std::unordered_set<std::string> stop(InternalStopList, InternalStopList + kInternalStopListCount);
  std::vector<std::string> order;
  std::map<std::string, std::pair<uint64_t, size_t>> seen;  // count, grapheme clusters
  if (s.method != 0) return "";
  for (const std::string& text : texts) {
    for (const std::u32string& word : words(text, s)) {
      const std::u32string lower = folded(word);
      const std::u32string& out = s.case_insensitive ? lower : word;
      if (clusters(out) < s.min_length || clusters(out) > s.max_length) continue;
      if (s.stop_words == 1 && stop.count(encode(lower)) != 0) continue;
      auto& entry = seen[encode(out)];
      if (entry.first++ == 0) {
        order.push_back(encode(out));
        entry.second = clusters(out);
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
