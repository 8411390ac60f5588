/*
 * Finds extended grapheme cluster boundaries one code point at a time. begins_cluster weighs the
 * new code point's break class against the last one, carrying the number of regional indicators in
 * a row and whether an emoji sequence has reached its ZWJ. The two counters add up its true
 * answers. The UTF-8 counter skips decoding for plain ASCII text without a CR.
 */
#include "scan/grapheme_clusters.h"

#include "scan/unicode_text.h"

namespace vocabulor {

bool GraphemeCounter::begins_cluster(UnicodeBreakProps next) {
  using enum GraphemeBreak;
  const GraphemeBreak c = next.grapheme();
  const GraphemeBreak last = last_;
  bool begins;
  // The first code point always begins a cluster, so non-empty text counts at least one.
  if (!started_) {
    begins = true;
  } else if (last == CR && c == LF) {
    begins = false;
  } else if (last == Control || last == CR || last == LF || c == Control || c == CR || c == LF) {
    begins = true;
  } else if (last == L && (c == L || c == V || c == LV || c == LVT)) {
    begins = false;
  } else if ((last == LV || last == V) && (c == V || c == T)) {
    begins = false;
  } else if ((last == LVT || last == T) && c == T) {
    begins = false;
  } else if (c == Extend || c == ZWJ || c == SpacingMark || last == Prepend) {
    begins = false;
  } else if (pictographic_zwj_ && next.pictographic()) {
    begins = false;
  } else if (last == RegionalIndicator && c == RegionalIndicator) {
    // regional_ counts the indicators before this one: after 1, the second joins; after 2, the
    // third begins; so they pair as flags.
    begins = regional_ % 2 == 0;
  } else {
    begins = true;
  }
  started_ = true;
  // An emoji sequence: Extended_Pictographic Extend* ZWJ, then a pictograph.
  if (next.pictographic()) {
    pictographic_run_ = true;
    pictographic_zwj_ = false;
  } else if (c == Extend && pictographic_run_ && !pictographic_zwj_) {
    // the run goes on
  } else if (c == ZWJ && pictographic_run_ && !pictographic_zwj_) {
    pictographic_zwj_ = true;
  } else {
    pictographic_run_ = pictographic_zwj_ = false;
  }
  // Any other code point resets the count, so only an unbroken row is paired.
  regional_ = c == RegionalIndicator ? regional_ + 1 : 0;
  last_ = c;
  return begins;
}

uint32_t count_grapheme_clusters(std::span<const char32_t> text) {
  GraphemeCounter counter;
  uint32_t clusters = 0;
  for (const char32_t c : text) clusters += counter.begins_cluster(unicode_break_props(c)) ? 1 : 0;
  return clusters;
}

uint32_t count_utf8_grapheme_clusters(const char* text, uint32_t length) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  // ASCII without a CR: each byte is a cluster.
  uint32_t plain = 0;
  while (plain < length && bytes[plain] < 0x80 && bytes[plain] != '\r') ++plain;
  // "abc", for example, returns 3 without decoding; a CR is excluded because CR LF counts as one.
  if (plain == length) return length;
  GraphemeCounter counter;
  uint32_t clusters = 0;
  for (uint32_t at = 0; at < length;) {
    const DecodedCodePoint step = decode_utf8(bytes + at, length - at);
    at += step.length;
    if (!step.valid) {
      // Stands alone: a control breaks on both sides.
      counter.begins_cluster(unicode_break_props(0));
      ++clusters;
      continue;
    }
    clusters += counter.begins_cluster(unicode_break_props(step.code_point)) ? 1 : 0;
  }
  return clusters;
}

}  // namespace vocabulor
