#pragma once

// What a word is under a run's word-break settings, in both readings of a
// source: the byte table of a byte scan and the word roles of a decoded one.
// Built once per run and lent to every scan, the stop-word file and the
// merge's check of a listed word, so that all of them read words alike.

#include "scan/unicode_text.h"
#include "scan/word_chars.h"

namespace vocabulor {

class WordRules {
 public:
  // The rules with every joiner kept in words, as with no break set.
  WordRules() : WordRules(from(false, false, false)) {}
  // A break that is on makes its joiners separate words in both readings.
  static WordRules from(bool break_apostrophe, bool break_hyphen, bool break_underscore);

  // The word bytes of a byte scan (scan/word_chars.h).
  const WordCharTable& table() const { return table_; }
  // The word characters of a decoded scan (scan/unicode_text.h).
  UnicodeRoleSet roles() const { return roles_; }

 private:
  WordRules(const WordCharTable& table, UnicodeRoleSet roles) : table_(table), roles_(roles) {}

  WordCharTable table_;
  UnicodeRoleSet roles_;
};

}  // namespace vocabulor
