#include "scan/part_cuts.h"

#include "support/platform_files.h"

namespace vocabulor {
namespace {

// Bytes that separate words under every setting and in every encoding.
bool is_cut_byte(uint8_t byte) { return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t' || byte == 0; }

// How far the cut moves on between two releases of what it has passed.
constexpr uint64_t kCutReleaseStep = uint64_t{8} << 20;

// The first separator in [from, end), or `end` when there is none.
uint64_t separator_in(const uint8_t* bytes, uint64_t from, uint64_t end, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
    const uint64_t low = encoding == TextEncoding::Utf16LE ? 0 : 1;  // where the unit's low byte is
    for (uint64_t at = from + (from & 1); at + 1 < end; at += 2) {
      if (bytes[at + 1 - low] == 0 && is_cut_byte(bytes[at + low])) return at;
    }
    return end;
  }
  for (uint64_t at = from; at < end; ++at) {
    if (is_cut_byte(bytes[at])) return at;
  }
  return end;
}

}  // namespace

void cut_into_parts(const uint8_t* bytes, uint64_t size, uint64_t start, TextEncoding encoding, uint64_t part_bytes,
                    std::vector<uint64_t>* bounds, bool release_behind) {
  if (part_bytes == 0) part_bytes = 1;
  bounds->push_back(start);
  uint64_t released = start;
  for (uint64_t from = start + part_bytes; from < size;) {
    const uint64_t through = from - from % kCutReleaseStep;
    if (release_behind && through > released) {
      platform_release_range(bytes, released, through - released);
      released = through;
    }
    const uint64_t end = size - from > kCutSearchBytes ? from + kCutSearchBytes : size;
    const uint64_t cut = separator_in(bytes, from, end, encoding);
    if (cut == end) {  // the part grows past a stretch without a separator
      from = end - from > part_bytes ? end : from + part_bytes;
      continue;
    }
    bounds->push_back(cut);
    from = cut + part_bytes;
  }
  bounds->push_back(size);
}

}  // namespace vocabulor
