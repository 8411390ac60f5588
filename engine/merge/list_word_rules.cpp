/*
 * Checks a listed word in one of two ways: by the byte rules (check_bytes), counting bytes, or
 * decoded (decode, then check_decoded), counting grapheme clusters. check chooses the way from the
 * encoding setting and the word's bytes. On None it leaves text_, text_length_ and listed_length_
 * for the merge. met_unicode_ carries across lists; once it is set, a word that is not UTF-8 under
 * auto is converted from Windows-1252 into converted_ and checked decoded. The buffers are reused
 * by each call, so a text() that points into converted_ lasts only until the next check.
 */
#include "engine/merge/list_word_rules.h"

#include <algorithm>
#include <cstring>

#include "scan/grapheme_clusters.h"
#include "scan/unicode_word_scanner.h"
#include "scan/word_boundaries.h"
#include "support/ascii_case.h"

namespace vocabulor {

ListWordRules::ListWordRules(const RunSettings& settings, const WordRules& rules, const StopWordTree* stop_tree,
                             bool met_unicode)
    : settings_(settings), rules_(rules), stop_tree_(stop_tree), met_unicode_(met_unicode) {}

ListProblem ListWordRules::check(const char* word, uint32_t length) {
  // This bound keeps decode within code_points_, since it writes at most one code point per byte,
  // and keeps convert_windows1252 within converted_.
  if (length > kMaxWordLength) return ListProblem::TooLong;
  const auto* bytes = reinterpret_cast<const uint8_t*>(word);
  uint32_t ascii = 0;
  while (ascii < length && bytes[ascii] < 0x80) ++ascii;
  if (settings_.encoding == SourceEncoding::Ascii) return check_bytes(word, length);
  uint32_t count = 0;
  if (ascii == length) {
    // ASCII alone: a word of the byte rules, or of a decoded source, whose
    // words may also hold digits and the joiners of Unicode's rules
    // ("e.g", "abc123").
    const ListProblem problem = check_bytes(word, length);
    // Only Split gets a second try: pure ASCII always decodes, so decode's result is not needed
    // here.
    if (problem != ListProblem::Split) return problem;
    decode(word, length, &count);
    return check_decoded(word, length, count);
  }
  if (decode(word, length, &count)) {
    // Both flags are set only by a word past ASCII that is valid UTF-8.
    met_unicode_ = list_had_unicode_ = true;
    return check_decoded(word, length, count);
  }
  // Not UTF-8: a word of the byte rules, which only auto reads alongside
  // decoded ones.
  if (settings_.encoding != SourceEncoding::Auto) return ListProblem::InvalidUtf8;
  const ListProblem problem = check_bytes(word, length);
  // Before any UTF-8 word has been met, the byte rules' verdict stands as it is.
  if (problem != ListProblem::None || !met_unicode_) return problem;
  const uint32_t converted = convert_windows1252(word, length);
  // The run cuts decoded words at kMaxWordLength bytes of UTF-8: a longer
  // one is none it writes.
  if (converted > kMaxWordLength) return ListProblem::TooLong;
  decode(converted_, converted, &count);
  return check_decoded(converted_, converted, count);
}

bool ListWordRules::decode(const char* word, uint32_t length, uint32_t* count) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(word);
  *count = 0;
  for (uint32_t at = 0; at < length; ++*count) {
    const DecodedCodePoint step = decode_utf8(bytes + at, length - at);
    if (!step.valid) return false;
    code_points_[*count] = step.code_point;
    at += step.length;
  }
  return true;
}

ListProblem ListWordRules::check_bytes(const char* word, uint32_t length) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(word);
  for (uint32_t i = 0; i < length; ++i) {
    if (rules_.table()[bytes[i]] == 0) return ListProblem::Split;
  }
  // Under the byte rules the length limits count bytes.
  if (length < settings_.min_length) return ListProblem::TooShort;
  if (length > settings_.max_length) return ListProblem::TooLong;
  for (uint32_t i = 0; i < length; ++i) lower_[i] = ascii_lower(word[i]);
  lower_[length] = '\0';
  // A word such as "Word" lowers to "word", which differs, so it is NotFolded.
  if (settings_.case_insensitive && std::memcmp(lower_, word, length) != 0) return ListProblem::NotFolded;
  // The stop words are looked up in the lowered form even without case folding.
  if (stop_tree_ != nullptr && stop_tree_->find(lower_) != nullptr) return ListProblem::StopWord;
  text_ = word;
  text_length_ = listed_length_ = length;
  return ListProblem::None;
}

// code_points_[0..count) holds word[0..length) decoded.
ListProblem ListWordRules::check_decoded(const char* word, uint32_t length, uint32_t count) {
  const std::span<const char32_t> text(code_points_, count);
  if (!is_one_word(text, rules_.roles())) return ListProblem::Split;
  // The run measures a word as it writes it, folded or not: in grapheme
  // clusters.
  const uint32_t clusters = count_grapheme_clusters(text);
  // For example, "e" plus a combining acute accent is two code points but one cluster, so its
  // listed length is 1.
  if (clusters > settings_.max_length) return ListProblem::TooLong;
  if (clusters < settings_.min_length) return ListProblem::TooShort;
  if (!settings_.case_insensitive) {
    std::size_t normal_count = 0;
    // A word must already be its own NFC form, with the same count and the same code points.
    if (!nfc(text, normal_, normal_count) || normal_count != count ||
        !std::equal(text.begin(), text.end(), normal_)) {
      return ListProblem::NotNormalized;
    }
  }
  if (settings_.case_insensitive || stop_tree_ != nullptr) {
    const FoldedWord folded = fold_utf8_word(word, length, lower_);
    if (settings_.case_insensitive &&
        (folded.length != length || std::memcmp(lower_, word, length) != 0)) {
      return ListProblem::NotFolded;
    }
    // lower_ holds the folded form, so the lookup matches stop words whatever the case.
    if (stop_tree_ != nullptr && stop_tree_->find(lower_) != nullptr) return ListProblem::StopWord;
  }
  text_ = word;
  text_length_ = length;
  // The key uses the UTF-8 bytes, while --word-size reports clusters.
  listed_length_ = clusters;
  return ListProblem::None;
}

uint32_t ListWordRules::convert_windows1252(const char* word, uint32_t length) {
  uint32_t used = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const char32_t c = windows1252_to_unicode(static_cast<uint8_t>(word[i]));
    used += static_cast<uint32_t>(encode_utf8(c, reinterpret_cast<uint8_t*>(converted_) + used));
  }
  converted_[used] = '\0';
  return used;
}

}  // namespace vocabulor
