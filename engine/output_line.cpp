/*
 * Writes one line of a word list: an optional count, an optional word size, the word, then LF or
 * CR LF. It returns false at the first write that fails.
 */
#include "engine/output_line.h"

#include <cstdio>

namespace vocabulor {

bool write_word_line(OutputStream& output, const LineFormat& format, const char* text,
                     uint32_t length, uint32_t count) {
  char prefix[32];
  int used = 0;
  if (format.counts) used += snprintf(prefix, sizeof prefix, "%7u  ", count);
  // With a count of 42 and a length of 5, the prefix is "     42    5  ", 14 bytes.
  if (format.word_size) used += snprintf(prefix + used, sizeof prefix - used, "%3u  ", length);
  if (used > 0 && !output.write(prefix, static_cast<size_t>(used))) return false;
  if (!output.write(text, length)) return false;
  return format.lf ? output.write("\n", 1) : output.write("\r\n", 2);
}

}  // namespace vocabulor
