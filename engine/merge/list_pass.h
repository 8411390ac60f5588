#pragma once

// The pass of a merge: reads the open source view as a word list that a run
// wrote, line by line, and offers its words to the index as the word pass
// offers the words it scans, through the batch, with their listed counts
// (none for a list without counts), so that the merged list is the one a run
// over the lists' sources writes.

#include <string>

#include "engine/pass/word_pass.h"

namespace vocabulor {

// Checks every line (engine/list_line.h, engine/list_word_rules.h) before
// its word goes on. A line that does not parse stops the pass with
// RunStep::ReadList, its cause the line's number and problem and its subject
// `name`. Other failures as run_word_pass returns them.
[[nodiscard]] RunFailure run_list_pass(WordPass& pass, const std::string& name);

}  // namespace vocabulor
