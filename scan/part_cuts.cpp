#include "scan/part_cuts.h"

namespace vocabulor {
namespace {

// Bytes that separate words under every setting and in every encoding.
bool is_cut_byte(uint8_t byte) { return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t' || byte == 0; }

// The first separator in the stretch [from, from + length) at `bytes`, or
// from + length when there is none.
uint64_t separator_in(const uint8_t* bytes, uint64_t from, uint64_t length, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
    const uint64_t low = encoding == TextEncoding::Utf16LE ? 0 : 1;  // where the unit's low byte is
    for (uint64_t at = from & 1; at + 1 < length; at += 2) {
      if (bytes[at + 1 - low] == 0 && is_cut_byte(bytes[at + low])) return from + at;
    }
    return from + length;
  }
  for (uint64_t at = 0; at < length; ++at) {
    if (is_cut_byte(bytes[at])) return from + at;
  }
  return from + length;
}

// Bytes already in memory.
class BytesInMemory final : public CutBytes {
 public:
  explicit BytesInMemory(const uint8_t* bytes) : bytes_(bytes) {}
  const uint8_t* stretch(uint64_t from, uint64_t) override { return bytes_ + from; }

 private:
  const uint8_t* bytes_;
};

}  // namespace

const uint8_t* MappedCutBytes::stretch(uint64_t from, uint64_t length) {
  const bool held = view_.is_mapped() && from >= view_.offset() &&
                    from + length <= view_.offset() + view_.length();
  if (!held) {
    // Cuts close together (small parts) are looked for in one view.
    const uint64_t left = source_.size() - from;
    const uint64_t wanted = length > kCutViewBytes ? length : kCutViewBytes;
    status_ = source_.map(from, wanted < left ? wanted : left, view_);
    if (!status_.ok()) return nullptr;
  }
  return view_.bytes() + (from - view_.offset());
}

bool cut_into_parts(CutBytes& source, uint64_t size, uint64_t start, TextEncoding encoding, uint64_t part_bytes,
                    std::vector<uint64_t>* bounds) {
  if (part_bytes == 0) part_bytes = 1;
  bounds->push_back(start);
  for (uint64_t from = start + part_bytes; from < size;) {
    const uint64_t end = size - from > kCutSearchBytes ? from + kCutSearchBytes : size;
    const uint8_t* bytes = source.stretch(from, end - from);
    if (bytes == nullptr) return false;
    const uint64_t cut = separator_in(bytes, from, end - from, encoding);
    if (cut == end) {  // the part grows past a stretch without a separator
      from = end - from > part_bytes ? end : from + part_bytes;
      continue;
    }
    bounds->push_back(cut);
    from = cut + part_bytes;
  }
  bounds->push_back(size);
  return true;
}

void cut_into_parts(const uint8_t* bytes, uint64_t size, uint64_t start, TextEncoding encoding, uint64_t part_bytes,
                    std::vector<uint64_t>* bounds) {
  BytesInMemory memory(bytes);
  (void)cut_into_parts(memory, size, start, encoding, part_bytes, bounds);
}

}  // namespace vocabulor
