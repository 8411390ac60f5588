#pragma once

// Unicode's default word boundaries, found one segment at a time, front to
// back: the segment that starts at a boundary and where the next boundary
// falls. The text is read through a reader that knows how its code points
// are stored, so the same rules serve a scanner's window of bytes and a
// plain array of code points. Nothing here allocates.

#include <cstdint>
#include <span>

#include "scan/unicode_tables.h"
#include "scan/unicode_text.h"

namespace vocabulor {

// One code point as a reader gives it: its Word_Break class (which a reader
// may tailor), its other properties and the units it takes. A length of 0
// means there is nothing more to read. An invalid sequence is given as
// WordBreak::Newline, which stands alone as a segment of its own.
struct BreakStep {
  WordBreak word;
  UnicodeBreakProps props;
  uint32_t length;
};

// The segment from offset 0 of a reader: it ends at `end` (in the reader's
// units, past at least one code point unless the reader was empty) and
// holds a letter when `has_letter`.
struct WordSegment {
  uint32_t end;
  bool has_letter;
};

namespace detail {

constexpr bool ignored_in_words(WordBreak c) {
  return c == WordBreak::Extend || c == WordBreak::Format || c == WordBreak::ZWJ;
}
constexpr bool hard_break(WordBreak c) {
  return c == WordBreak::CR || c == WordBreak::LF || c == WordBreak::Newline;
}
constexpr bool ah_letter(WordBreak c) { return c == WordBreak::ALetter || c == WordBreak::HebrewLetter; }
constexpr bool mid_num_let_q(WordBreak c) { return c == WordBreak::MidNumLet || c == WordBreak::SingleQuote; }

// The class of the first code point at or past `at` that words do not
// ignore, or Other when there is none.
template <class Reader>
WordBreak next_significant(Reader& read, uint32_t at) {
  for (;;) {
    const BreakStep step = read(at);
    if (step.length == 0) return WordBreak::Other;
    if (!ignored_in_words(step.word)) return step.word;
    at += step.length;
  }
}

// Whether `before` (with `earlier` before it, Other at the segment's start)
// and `c` stay together; `at_next` is where the code point after `c` starts,
// for the rules that look one further.
template <class Reader>
bool joins(Reader& read, WordBreak earlier, WordBreak before, WordBreak c, uint32_t at_next) {
  using enum WordBreak;
  if (ah_letter(before)) {
    if (ah_letter(c) || c == Numeric || c == ExtendNumLet) return true;
    if (c == MidLetter || mid_num_let_q(c)) {
      if (ah_letter(next_significant(read, at_next))) return true;
    }
    if (before == HebrewLetter) {
      if (c == SingleQuote) return true;
      if (c == DoubleQuote && next_significant(read, at_next) == HebrewLetter) return true;
    }
    return false;
  }
  if (before == Numeric) {
    if (c == Numeric || ah_letter(c) || c == ExtendNumLet) return true;
    if (c == MidNum || mid_num_let_q(c)) return next_significant(read, at_next) == Numeric;
    return false;
  }
  if (before == MidLetter || mid_num_let_q(before)) {
    if (ah_letter(earlier) && ah_letter(c)) return true;
    return earlier == Numeric && c == Numeric && before != MidLetter;
  }
  if (before == MidNum) return earlier == Numeric && c == Numeric;
  if (before == DoubleQuote) return earlier == HebrewLetter && c == HebrewLetter;
  if (before == Katakana) return c == Katakana || c == ExtendNumLet;
  if (before == ExtendNumLet) return ah_letter(c) || c == Numeric || c == Katakana || c == ExtendNumLet;
  return false;
}

// Where a segment's scan stands: the significant class before `before`
// (Other at the segment's start), the last significant class, the last
// class with ignored ones included, the regional indicators met, and
// whether a letter was met.
struct SegmentState {
  WordBreak earlier;
  WordBreak before;
  WordBreak last;
  uint32_t regional;
  bool has_letter;
};

// Goes on with the segment whose code points before `at` left `state`, to
// the segment's end.
template <class Reader>
WordSegment finish_word_segment(Reader& read, uint32_t at, SegmentState state) {
  using enum WordBreak;
  for (;;) {
    const BreakStep step = read(at);
    if (step.length == 0 || hard_break(step.word)) return {at, state.has_letter};
    const WordBreak c = step.word;
    bool together;
    if (state.last == ZWJ && step.props.pictographic()) {
      together = true;
    } else if (state.last == WSegSpace && c == WSegSpace) {
      together = true;
    } else if (ignored_in_words(c)) {
      together = true;
    } else if (state.before == RegionalIndicator && c == RegionalIndicator) {
      together = state.regional % 2 == 1;
    } else {
      together = joins(read, state.earlier, state.before, c, at + step.length);
    }
    if (!together) return {at, state.has_letter};
    if (!ignored_in_words(c)) {
      state.earlier = state.before;
      state.before = c;
      if (c == RegionalIndicator) ++state.regional;
    }
    state.last = c;
    state.has_letter = state.has_letter || step.props.letter();
    at += step.length;
  }
}

}  // namespace detail

// The segment that starts at offset 0 of `read`, a callable giving the
// BreakStep at an offset. The reader may end early (a length limit): the
// segment then ends there too.
template <class Reader>
WordSegment next_word_segment(Reader& read) {
  using enum WordBreak;
  const BreakStep first = read(0);
  if (first.length == 0) return {0, false};
  const uint32_t at = first.length;
  if (first.word == CR) {
    const BreakStep next = read(at);
    return {next.length != 0 && next.word == LF ? at + next.length : at, false};
  }
  if (detail::hard_break(first.word)) return {at, false};
  const uint32_t regional = first.word == RegionalIndicator ? 1 : 0;
  return detail::finish_word_segment(read, at, {Other, first.word, first.word, regional, first.props.letter()});
}

// The segment that starts at offset 0 of `read` when the caller has read
// its code points up to `at` itself and found them joined, a letter among
// them, nothing ignored, the last a letter (ALetter or HebrewLetter) or a
// digit of class `letter`: the segment holds them all and goes on from
// there as next_word_segment would.
template <class Reader>
WordSegment word_segment_after_letters(Reader& read, uint32_t at, WordBreak letter) {
  // The class before the last letter or digit is only looked at once a
  // class that is neither follows it, and then it is that letter or digit:
  // Other stands in.
  return detail::finish_word_segment(read, at, {WordBreak::Other, letter, letter, 0, true});
}

// Whether tailored_break_step may give `c` another class than its own: ASCII,
// the joiners past it (U+05BE, U+2010, U+2011 and U+2019, in U+2010..U+2019)
// and two colons.
constexpr bool may_be_tailored(char32_t c) {
  return c < 0x80 || c == 0x05BE || c - 0x2010u < 10u || c == 0xFE55 || c == 0xFF1A;
}

// The class a scan gives `c`, whose properties are `props`, under the
// joiners `roles` (unicode_word_roles): its Word_Break class, except that
// the colons end words, as in most writing, and each joiner group joins
// only letters (the hyphens as MidLetter) or, under its break, nothing.
BreakStep tailored_break_step(char32_t c, UnicodeBreakProps props, UnicodeRoleSet roles, uint32_t length);

// Whether a scan under `roles` reads `text` (whole code points) as exactly
// one word, as written: one segment that holds a letter, with nothing
// left out (no soft hyphen or tatweel, no connector at either edge).
bool is_one_word(std::span<const char32_t> text, UnicodeRoleSet roles);

}  // namespace vocabulor
