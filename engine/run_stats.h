#pragma once

#include <cstdint>

namespace vocabulor {

// The most memory a run held at once, by part: what it touched of its memory
// budget, and the source bytes its scans held (the windows of a mapping not
// yet let go, a stream's buffer, gzip's buffers), on every thread together.
struct PeakMemory {
  uint64_t index_pages = 0;     // the page cache's slots that held a page
  uint64_t known_keys = 0;      // the known keys' table in use
  uint64_t batches = 0;         // the batches of words waiting for the index
  uint64_t chunks = 0;          // the chunks of a parallel pass's threads
  uint64_t stop_words = 0;      // a stop-word file's words
  uint64_t source_windows = 0;  // source bytes and reading buffers held

  uint64_t bytes() const { return index_pages + known_keys + batches + chunks + stop_words + source_windows; }
  // Keeps `now` when it holds more than this.
  void take_larger(const PeakMemory& now) {
    if (now.bytes() > bytes()) *this = now;
  }
};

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
  PeakMemory peak_memory;
  // Runs of the scripts written without spaces were cut by Unicode's
  // default word boundaries: ICU could not be loaded.
  bool dictionary_missing = false;
};

}  // namespace vocabulor
