#pragma once

// Names the dialog works out from a path the user gave, split at the
// platform's separators.

#include <string>

namespace vocabulor {

// The folder of a path; "" when it names none. The root keeps its separator.
std::string folder_of(const std::string& path);
// The output proposed for a source: "dir/book.txt" gives
// "dir/book-words.txt", "notes" gives "notes-words.txt".
std::string proposed_output(const std::string& source);

}  // namespace vocabulor
