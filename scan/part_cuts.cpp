#include "scan/part_cuts.h"

namespace vocabulor {
namespace {

bool is_cut_byte(uint8_t byte) { return byte == ' ' || byte == '\n'; }

// The first separator at or after `from`, or `size` when there is none.
uint64_t separator_from(const uint8_t* bytes, uint64_t size, uint64_t from, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
    const uint64_t low = encoding == TextEncoding::Utf16LE ? 0 : 1;  // where the unit's low byte is
    for (uint64_t at = from + (from & 1); at + 1 < size; at += 2) {
      if (bytes[at + 1 - low] == 0 && is_cut_byte(bytes[at + low])) return at;
    }
    return size;
  }
  for (uint64_t at = from; at < size; ++at) {
    if (is_cut_byte(bytes[at])) return at;
  }
  return size;
}

}  // namespace

void cut_into_parts(const uint8_t* bytes, uint64_t size, uint64_t start, TextEncoding encoding, uint64_t part_bytes,
                    std::vector<uint64_t>* bounds) {
  if (part_bytes == 0) part_bytes = 1;
  bounds->push_back(start);
  for (uint64_t from = start; size - from > part_bytes;) {
    from = separator_from(bytes, size, from + part_bytes, encoding);
    if (from >= size) break;
    bounds->push_back(from);
  }
  bounds->push_back(size);
}

}  // namespace vocabulor
