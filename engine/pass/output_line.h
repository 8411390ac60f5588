#pragma once

// One line of the output file: optionally the word's number of occurrences
// ("%7u  "), optionally its length ("%3u  ": code points when the word is
// UTF-8, else bytes), the word, and the line end (CR LF, or LF on request).

#include <cstdint>

#include "engine/run_settings.h"
#include "support/output_stream.h"

namespace vocabulor {

struct LineFormat {
  bool counts = false;
  bool word_size = false;
  bool lf = false;

  static LineFormat from(const RunSettings& s) { return {s.list_counts, s.show_word_size, s.lf_line_ends}; }
};

// Writes one line; false once the stream has failed. `count` is written only
// when the format has counts.
bool write_word_line(OutputStream& output, const LineFormat& format, const char* text,
                     uint32_t length, uint32_t count);

}  // namespace vocabulor
