/*
 * Adjusts each code point's Word_Break class to the run's joiner settings and tests whether a span
 * of code points scans as exactly one word.
 */
#include "scan/word_boundaries.h"

namespace vocabulor {

BreakStep tailored_break_step(char32_t c, UnicodeBreakProps props, UnicodeRoleSet roles, uint32_t length) {
  WordBreak cls = props.word();
  if (may_be_tailored(c)) {
    if (c == U':' || c == 0xFE55 || c == 0xFF1A) cls = WordBreak::Other;
    // The apostrophes and the underscore keep their own classes when they join.
    const UnicodeCharRole role = joiner_role(c);
    // A Separator role leaves the class as Unicode gives it.
    if (role != UnicodeCharRole::Separator) {
      if (!joins_under(role, roles)) {
        cls = WordBreak::Other;
      } else if (role == UnicodeCharRole::Hyphen) {
        cls = WordBreak::MidLetter;
      }
    }
  }
  return BreakStep{cls, props, length};
}

bool is_one_word(std::span<const char32_t> text, UnicodeRoleSet roles) {
  if (text.empty()) return false;
  auto step_at = [&](std::size_t i) {
    return tailored_break_step(text[i], unicode_break_props(text[i]), roles, 1);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (step_at(i).props.dropped()) return false;
  }
  // A connector at either edge would join with neighbouring text, so it cannot count as one word.
  if (step_at(0).word == WordBreak::ExtendNumLet || step_at(text.size() - 1).word == WordBreak::ExtendNumLet) {
    return false;
  }
  auto read = [&](uint32_t offset) {
    // Past the end the reader returns length 0, which ends the segment there.
    return offset < text.size() ? step_at(offset) : BreakStep{WordBreak::Other, UnicodeBreakProps{0}, 0};
  };
  const WordSegment segment = next_word_segment(read);
  // For "a b", the space breaks after 'a', so the segment ends at 1, not 3, and the result is
  // false.
  return segment.end == text.size() && segment.has_letter;
}

}  // namespace vocabulor
