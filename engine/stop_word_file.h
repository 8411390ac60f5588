#pragma once

// Stop words from a file of the user's: words separated by spaces or line
// ends, a line whose first non-blank byte is '#' a comment. A word is what the
// run's word-character table makes of the text, cut into pieces of at most 256
// bytes as the scanner cuts, and stored lower-cased, as the run looks words up.

#include "scan/word_chars.h"
#include "stopwords/stop_word_tree.h"
#include "support/status.h"

namespace vocabulor {

// Adds the file's words to `tree`. Fails when the file cannot be read to its
// end.
Status load_stop_word_file(const char* path, const WordCharTable& table, StopWordTree& tree);

}  // namespace vocabulor
