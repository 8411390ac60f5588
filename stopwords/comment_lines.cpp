/*
 * Blanks comment lines in place: from a '#' that opens a line up to the line break, every unit is
 * overwritten with a space. Lines are read in one-byte units, or in two-byte UTF-16 units in the
 * encoding's byte order, starting after any byte-order mark.
 */
#include "stopwords/comment_lines.h"

namespace vocabulor {
namespace {

// How the code units of one encoding are read and written.
struct UnitCoding {
  uint32_t size;  // bytes in a unit: 2 for UTF-16, 1 otherwise
  bool big_endian;

  char32_t read(const uint8_t* at) const {
    if (size == 1) return at[0];
    // UTF-16 units are compared as they stand, with no surrogate pairing; only ASCII values are
    // tested.
    return big_endian ? char32_t{at[0]} << 8 | at[1] : char32_t{at[1]} << 8 | at[0];
  }
  void write_space(uint8_t* at) const {
    if (size == 1) {
      at[0] = ' ';
      return;
    }
    // A space is written as the unit 0x0020 in the encoding's byte order.
    at[big_endian ? 0 : 1] = 0;
    at[big_endian ? 1 : 0] = ' ';
  }
};

UnitCoding unit_coding(TextEncoding encoding) {
  const bool utf16 = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
  return UnitCoding{utf16 ? 2u : 1u, encoding == TextEncoding::Utf16BE};
}

}  // namespace

void blank_comment_lines(uint8_t* bytes, uint32_t size, TextEncoding encoding) {
  const UnitCoding coding = unit_coding(encoding);
  bool line_start = true;
  bool in_comment = false;
  // The loop stops when a whole unit no longer fits, so a trailing odd byte in UTF-16 is left as
  // it is.
  for (uint32_t at = byte_order_mark_length(encoding, bytes, size); at + coding.size <= size; at += coding.size) {
    const char32_t unit = coding.read(bytes + at);
    if (unit == '\n' || unit == '\r') {
      line_start = true;
      in_comment = false;
    } else if (line_start && unit == '#') {
      in_comment = true;
      line_start = false;
    } else if (line_start && unit != ' ' && unit != '\t') {
      line_start = false;
    }
    // A line break clears `in_comment` before this check, so the break itself is never blanked.
    if (in_comment) coding.write_space(bytes + at);
  }
}

}  // namespace vocabulor
