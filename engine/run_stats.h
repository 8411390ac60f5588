#pragma once

#include <cstdint>

namespace vocabulor {

// What a run did, for a summary (the CLI's --stats).
struct RunStats {
  uint64_t bytes_read = 0;      // bytes of all sources
  uint64_t words_seen = 0;      // words the scanner found
  uint64_t words_kept = 0;      // after the length and stop-word rules
  uint64_t distinct_words = 0;  // words the index took as new
  uint64_t cache_bytes = 0;     // memory the index's pages, the known keys and the stop words used
  uint64_t invalid_sequences = 0;  // bytes of decoded sources that were no character
  // How the sources were read: the encoding's name when all were read alike,
  // "mixed" when not, empty when no source was read.
  const char* encoding = "";
};

}  // namespace vocabulor
