/*
 * Builds a run's word rules by widening the default byte table and deriving matching Unicode roles
 * from the same three break settings.
 */
#include "scan/word_rules.h"

namespace vocabulor {

WordRules WordRules::from(bool break_apostrophe, bool break_hyphen, bool break_underscore) {
  WordCharTable table = DefaultWordChars;
  apply_word_breaks(table, break_apostrophe, break_hyphen, break_underscore);
  return WordRules(table, unicode_word_roles(break_apostrophe, break_hyphen, break_underscore));
}

}  // namespace vocabulor
