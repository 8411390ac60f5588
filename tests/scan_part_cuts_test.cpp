// Where a source is cut into parts for several threads: only at separators
// (whole UTF-16 code units), a part growing past stretches without one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/part_cuts.h"

namespace vocabulor {
namespace {

// One row of the cut table; `bounds` starts at 0 and ends at the source's size, so each part is
// the span between two neighbours. In the first row, "aaa bbb\nccc" with 2-byte parts cuts at the
// space (3), then at the newline (7), then runs to the end (11).
struct CutCase {
  const char* name;
  std::string bytes;
  TextEncoding encoding;
  uint64_t part_bytes;
  std::vector<uint64_t> bounds;
};

std::vector<CutCase> cut_cases() {
  // Ten bytes longer than kCutSearchBytes, so the only separator lies past that distance, yet the
  // expected cut is still that space at run.size().
  const std::string run(kCutSearchBytes + 10, 'a');
  return {
      {"at the separator after each part", "aaa bbb\nccc", TextEncoding::Ascii, 2, {0, 3, 7, 11}},
      {"tabs, carriage returns and NULs", std::string("ab\tcd\refg\0h", 11), TextEncoding::Utf8, 1, {0, 2, 5, 9, 11}},
      {"no separator: one part", "abcdef", TextEncoding::Ascii, 2, {0, 6}},
      {"a part longer than the source", "ab cd", TextEncoding::Ascii, 100, {0, 5}},
      {"UTF-8 bytes are never cut", "\xC3\xA9\xC3\xA9 \xE2\x80\x99x", TextEncoding::Utf8, 1, {0, 4, 9}},
      {"UTF-16LE: whole units only", std::string("a\0 \0b\0", 6), TextEncoding::Utf16LE, 1, {0, 2, 6}},
      {"UTF-16BE: whole units only", std::string("\0a\0 \0b", 6), TextEncoding::Utf16BE, 1, {0, 2, 6}},
      {"UTF-16LE: a space byte inside U+2000 is no cut", std::string("\0 \0 ", 4), TextEncoding::Utf16LE, 1, {0, 4}},
      {"past a long stretch without a separator", run + " b", TextEncoding::Ascii, 1, {0, run.size(), run.size() + 2}},
  };
}

TEST(PartCutsTest, CutsOnlyAtSeparators) {
  for (const CutCase& c : cut_cases()) {
    std::vector<uint64_t> bounds;
    cut_into_parts(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), 0, c.encoding, c.part_bytes,
                   &bounds);
    // The rows share one test, so the row's name marks which one failed.
    EXPECT_EQ(bounds, c.bounds) << c.name;
  }
}

}  // namespace
}  // namespace vocabulor
