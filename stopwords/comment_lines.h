#pragma once

// Comment lines of a stop-word file: a line whose first character that is
// not a space or a tab is '#'. Blanking them lets the run's own scanners read
// the rest of the file, since a blank separates words.

#include <cstdint>

#include "scan/source_encoding.h"

namespace vocabulor {

// Overwrites every character of each comment line in bytes[0..size), read in
// `encoding` past its byte-order mark, with a space in that encoding; line
// ends (CR, LF) stay. In UTF-16 the file is walked by code units, which is
// enough: a surrogate or a lone last byte is never a blank, '#' or a line end.
void blank_comment_lines(uint8_t* bytes, uint32_t size, TextEncoding encoding);

}  // namespace vocabulor
